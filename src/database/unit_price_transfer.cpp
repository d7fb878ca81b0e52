#include "database/unit_price_transfer.h"

#include <algorithm>

#include "common/user_interaction.h"
#include "core/records.h"
#include "core/session.h"

namespace quorvel {

namespace {

void notice(Session& session, const std::string& message) {
    ShowNotice(session.user(), session.title(), "確認", message);
}

}  // namespace

std::string DirectRecord(const UnitPrice& p, Money quantity, int section, TransferSource source) {
    const bool picker = source == TransferSource::Picker;
    const std::string q = quantity.toPlainText();
    std::string record = "WM_DATAWRITE;";
    for (const std::string& field : {p.name,
                                     p.specification,
                                     p.unit,
                                     p.costPrice.toPlainText(),
                                     p.submittedPrice.toPlainText(),
                                     p.costExtra.toPlainText(),
                                     p.submittedExtra.toPlainText(),
                                     q,
                                     q,
                                     std::string("0"),
                                     std::string("0"),
                                     std::to_string(p.flag),
                                     std::string("0"),
                                     std::string(),
                                     std::string(picker ? "0" : ""),
                                     p.labourFactor.toPlainText(),
                                     std::to_string(section),
                                     std::string("0"),
                                     std::string("0"),
                                     picker ? p.amountText : std::string()}) {
        record += field;
        record += ';';
    }
    return record;
}

std::string CodeRecord(const UnitPrice& p) {
    return "[code];" + p.name + ";" + p.specification + ";" + p.unit + ";" +
           p.costPrice.toPlainText() + ";" + p.submittedPrice.toPlainText() + ";0;0;" +
           p.costExtra.toPlainText() + ";" + p.submittedExtra.toPlainText() + ";" +
           p.labourFactor.toPlainText() + ";" + std::to_string(KindIndexOfFlag(p.flag)) + ";" +
           p.amountText + ";";
}

bool TransferUnitPrice(Session& session, const UnitPriceMaster& master, int group,
                       const std::string& id, Money quantity, TransferSource source) {
    const auto price = master.Find(group, id);
    if (!price) {
        notice(session, "見つかりませんでした");
        return false;
    }
    return session.Intake(DirectRecord(*price, quantity, session.sheet(), source))
        .starts_with("OK;");
}

SearchOutcome SearchAndTransfer(Session& session, const UnitPriceMaster& master, int group,
                                const UnitPriceFilter& filter) {
    UnitPriceFilter search;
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
        notice(session, "見つかりませんでした");
        return SearchOutcome::NotFound;
    }
    if (hits.size() > 1) return SearchOutcome::Several;
    TransferUnitPrice(session, master, group, hits[0].id, Money::fromInteger(1),
                      TransferSource::Search);
    return SearchOutcome::Transferred;
}

int RegisterSelectedLines(Session& session, const UnitPriceMaster& master, int group,
                          const std::string& today) {
    if (!session.lineMode()) {
        session.user().beep();
        notice(session, "現在は内訳モードです。");
        return 0;
    }
    const EstimateDocument& document = session.document();
    const Selection selection = session.selection();
    const int last = std::min(selection.bottom, document.lineCount());
    int added = 0;
    for (int r = std::max(selection.top, 1); r <= last; ++r) {
        const LineRecord& l = document.lines[r];
        LineName joined = SplitLineName(l.get(line::Name));
        UnitPrice p;
        p.group = group;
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
        if (master.Add(p, today)) ++added;
    }
    notice(session, "取り込みました。\r\n");
    return added;
}

}  // namespace quorvel
