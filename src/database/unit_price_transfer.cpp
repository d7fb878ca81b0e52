/*
 * Moves unit prices between the price master and the estimate sheet. DirectLine and PresetOf copy
 * a UnitPrice into the sheet's line input and preset shapes. TransferUnitPrice looks up one price,
 * checks its kind and writes it as a line through a session command. SearchAndTransfer narrows the
 * filter and transfers only when exactly one price matches. RegisterSelectedLines goes the other
 * way: it adds the selected sheet lines to the master and lists the ones it could not add.
 */
#include "database/unit_price_transfer.h"

#include <algorithm>

#include "common/user_interaction.h"
#include "core/records.h"
#include "core/session.h"

namespace quorvel {

namespace {

// Shows an informational message with the session's title and the caption 確認.
void notice(Session& session, const std::string& message) {
    ShowNotice(session.user(), session.title(), "確認", message);
}

// Shows a refusal with the same title and caption.
void refuse(Session& session, const std::string& message) {
    ShowRefusal(session.user(), session.title(), "確認", message);
}

}  // namespace

LineInput DirectLine(const UnitPrice& p, Money quantity, int section, TransferSource source) {
    LineInput line;
    line.name = p.name;
    line.specification = p.specification;
    line.unit = p.unit;
    line.costUnitPrice = p.costPrice;
    line.submittedUnitPrice = p.submittedPrice;
    line.costExtraPrice = p.costExtra;
    line.submittedExtraPrice = p.submittedExtra;
    // Cost and submitted quantities both start out as the one given quantity.
    line.costQuantity = line.submittedQuantity = quantity;
    line.kind = p.flag;
    line.labourFactor = p.labourFactor;
    line.sectionNumber = section;
    // The search sends no amount-column note.
    if (source == TransferSource::Picker) line.amountText = p.amountText;
    return line;
}

LinePreset PresetOf(const UnitPrice& p) {
    LinePreset preset;
    preset.name = p.name;
    preset.specification = p.specification;
    preset.unit = p.unit;
    preset.costPrice = p.costPrice;
    preset.price = p.submittedPrice;
    preset.costExtra = p.costExtra;
    preset.extra = p.submittedExtra;
    preset.labourFactor = p.labourFactor;
    // The preset holds the kind as an index into the kind choices, not as the stored flag.
    preset.choice = KindIndexOfFlag(p.flag);
    preset.amountText = p.amountText;
    return preset;
}

bool TransferUnitPrice(Session& session, const UnitPriceMaster& master, int group,
                       const std::string& id, Money quantity, TransferSource source) {
    const auto price = master.Find(group, id);
    if (!price) {
        refuse(session, "見つかりませんでした");
        return false;
    }
    // A kind stored by an older program or by hand would write a line the sheet cannot take.
    if (!IsUnitPriceKind(price->flag)) {
        notice(session, price->name + " は転記できません。\r\n" + UnitPriceKindNotice(price->flag));
        return false;
    }
    // The line goes into the section the sheet currently shows. The transfer succeeds only when
    // the command's reply text starts with "OK;".
    return session
        .Execute(Command::Write(CommandName::DataWrite,
                                DirectLine(*price, quantity, session.sheet(), source)))
        .starts_with("OK;");
}

SearchOutcome SearchAndTransfer(Session& session, const UnitPriceMaster& master, int group,
                                const UnitPriceFilter& filter) {
    UnitPriceFilter search;
    // The registered group is searched by its one free-text field and every other group by name
    // and specification. Fields of the other kind in the filter are ignored.
    if (group == kRegisteredPrices) {
        search.text = filter.text;
    } else {
        search.nameText = filter.nameText;
        search.specText = filter.specText;
    }
    if (search.text.empty() && search.nameText.empty() && search.specText.empty())
        return SearchOutcome::NothingTyped;
    // Two rows are enough to know there are several.
    const auto hits = master.Rows(group, search, 2);
    if (hits.empty()) {
        refuse(session, "見つかりませんでした");
        return SearchOutcome::NotFound;
    }
    if (hits.size() > 1) return SearchOutcome::Several;
    // A single hit is transferred with a quantity of 1. Any refusal from the transfer is shown to
    // the user there, and the outcome is still Transferred.
    TransferUnitPrice(session, master, group, hits[0].id, Money::fromInteger(1),
                      TransferSource::Search);
    return SearchOutcome::Transferred;
}

int RegisterSelectedLines(Session& session, const UnitPriceMaster& master, int group,
                          const std::string& today) {
    // Registering works only in line mode; otherwise the user hears a beep and is refused.
    if (!session.lineMode()) {
        session.user().beep();
        refuse(session, "現在は内訳モードです。");
        return 0;
    }
    const EstimateDocument& document = session.document();
    const Selection selection = session.selection();
    // Rows are numbered from 1, so the range is clamped at both ends. A selection from 0 to 10 on
    // a 6-line sheet visits rows 1 to 6.
    const int last = std::min(selection.bottom, document.lineCount());
    int added = 0;
    std::string refused;
    for (int r = std::max(selection.top, 1); r <= last; ++r) {
        const LineRecord& l = document.lines[r];
        // The sheet keeps name and specification in one column, and SplitLineName separates them
        // for the master's two fields.
        LineName joined = SplitLineName(l.get(line::Name));
        UnitPrice p;
        p.group = group;
        // Every added line goes into the registered category of the given group, stamped with
        // today.
        p.category = kRegisteredCategory;
        p.name = std::move(joined.name);
        p.specification = std::move(joined.specification);
        p.labourFactor = l.get(line::LabourFactor);
        p.unit = l.get(line::Unit);
        p.flag = l.get(line::Kind);
        p.costPrice = l.get(line::CostUnitPrice);
        p.submittedPrice = l.get(line::SubmittedUnitPrice);
        p.costExtra = l.get(line::CostExtraPrice);
        p.submittedExtra = l.get(line::SubmittedExtraPrice);
        p.amountText = l.get(line::AmountText);
        // A line the master cannot keep (a sum line, an amount it would round) is left out and
        // named.
        if (auto stored = master.Add(p, today))
            ++added;
        else
            refused += std::to_string(r) + "行目: " + stored.notice() + "\r\n";
    }
    // One notice is shown even when nothing was added; refused lines, when there are any, are
    // listed under it.
    notice(session, refused.empty()
                        ? "取り込みました。\r\n"
                        : "取り込みました。\r\n取り込めなかった行があります。\r\n" + refused);
    return added;
}

}  // namespace quorvel
