/*
 * Builds the legal welfare cost entries and places them either as lines of the open section's
 * detail sheet (line mode) or as rows of the breakdown. WelfareDialogLogic starts from the
 * settings file that ReadWelfareSettings reads, overlays values taken from an earlier entry, and
 * keeps the document totals from which the labour ratio is derived. Send first checks that a ratio
 * and a nonzero employer share are set. It then turns the chosen style into Entry values through
 * entriesOf, converts them with lineOf or rowOf, writes them, and on success saves the settings
 * through close. OpenWelfareDialog refuses the cases where no entry may go. ReenterLegalWelfare
 * collects the values of the existing welfare lines, selects those lines with their formula texts,
 * deletes them when the user agrees and reopens the dialog with what it found.
 */
#include "editing/welfare_dialog.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/amount_text.h"
#include "common/conf_file.h"
#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "core/calculation.h"
#include "core/command.h"
#include "core/session.h"
#include "editing/actions.h"
#include "editing/edit_frame.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

// A 128-bit integer, so that LabourRatio's product of a raw amount and 20000 cannot overflow 64
// bits.
__extension__ using Int128 = __int128;

// Every line this code writes carries this data group.
constexpr int kWelfareGroup = 99999;
// A line's name field holds the name and its ';'; a row's name is the whole field.
constexpr std::size_t kLineNameBytes = 99;
constexpr std::size_t kRowNameBytes = 100;
// Appended to the welfare name in the formula style; withoutFormulaMark removes it again on
// re-entry.
constexpr const char* kFormulaMark = "(A)";
constexpr const char* kPromptTitle = "QUORVEL";

constexpr const char* kAlreadyEntered = "すでに法定福利費が入力されています";
constexpr const char* kFirstRow = "先頭行に法定福利費を入れる事はできません。";
constexpr const char* kNoRates = "掛け率が入力されていません。";
constexpr const char* kReenterQuestion = "法定福利費を再入力しますか？";

// The texts of the formula style. The breakdown's first note goes without the full stop.
constexpr const char* kLeadText = "上記の金額には以下の法定福利費相当額を含んでいます。";
// ReenterLegalWelfare looks only for kLeadText above a welfare line, so only the detail sheet's
// lead line is taken back with the block.
constexpr const char* kLeadNote = "上記の金額には以下の法定福利費相当額を含んでいます";
constexpr const char* kFormulaWithR = "Ａ(法定福利費)=Ｙ×Ｕ×Ｚ×Ｒ";
constexpr const char* kFormulaWithoutR = "Ａ(法定福利費)=Ｙ×Ｕ×Ｚ";
constexpr const char* kTotalText = "Ｙ：合計";
// These three start a text that entriesOf completes with a rate and "%)"; isFormulaText matches
// all six formula texts as prefixes.
constexpr const char* kRatioText = "Ｕ：労務比率(";
constexpr const char* kShareText = "Ｚ：法定福利費事業主負担率(";
constexpr const char* kCoveredText = "Ｒ：適用労働者率(";

// The settings file's keys, in the order the file holds them.
constexpr const char* kNameKey = "[NAMAE]";
constexpr const char* kSumNameKey = "[SUMNAME]";
constexpr const char* kRatioKey = "[NAVR]";
constexpr const char* kOptionKey = "[NAME_OPT1]";

// Item keys are numbered from 1; number kWelfareItems + 1 holds the R rate's name and value.
std::string itemNameKey(int n) {
    return "[ITEMNAME" + std::to_string(n) + "]";
}
std::string itemValueKey(int n) {
    return "[ITEMVALUE" + std::to_string(n) + "]";
}

// A zero item rate is saved as empty text, while close writes the R rate as a number even when it
// is zero.
std::string rateText(Money rate) {
    return rate.isZero() ? std::string() : rate.toPlainText();
}

// One entry a style writes, before it becomes a line or a row.
struct Entry {
    // Welfare is the single legal welfare entry, Item one of the expanded style's items, Total the
    // expanded style's sum, and Text a note line without amounts.
    enum Role { Welfare, Item, Total, Text } role;
    std::string name;
    Money rate;  // Z for the legal welfare entry, the item's rate for an item
};

// The name is cut so that name and mark together fit the capacity in CP932 bytes; with capacity 99
// and the three-byte mark, the name keeps at most 96 bytes.
std::string markedName(const std::string& name, std::size_t capacity) {
    return CutToCp932Bytes(name, capacity - std::string_view(kFormulaMark).size()) + kFormulaMark;
}

// Item, total and welfare names are made field-safe and cut to the capacity of the target; the
// formula style's fixed texts are not cut.
std::vector<Entry> entriesOf(const WelfareValues& v, WelfareStyle style, bool lineMode) {
    const std::size_t capacity = lineMode ? kLineNameBytes : kRowNameBytes;
    const auto cut = [capacity](const std::string& text) {
        return CutToCp932Bytes(FieldSafeText(text), capacity);
    };
    // Z is the sum of all item rates, so the single and formula styles carry it even though they
    // write no item entries.
    const Money z = v.employerShare();
    std::vector<Entry> entries;
    switch (style) {
        case WelfareStyle::Single:
            entries.push_back({Entry::Welfare, cut(v.name), z});
            break;
        case WelfareStyle::Expanded:
            // The breakdown's total row counts its items by rows, so it always has all five.
            for (int i = 0; i < kWelfareItems; ++i) {
                // On the detail sheet, items whose rate is zero or negative are left out; for
                // example, rates 1, 0, 2, 0, 0 give two item lines and the total line.
                if (lineMode && v.itemRates[i] <= Money()) continue;
                entries.push_back({Entry::Item, cut(v.itemNames[i]), v.itemRates[i]});
            }
            entries.push_back({Entry::Total, cut(v.sumName), Money()});
            break;
        case WelfareStyle::Formula: {
            // R is written only when the covered rate is present; without it the shorter formula
            // text is used and no R line follows.
            const bool withR = v.coveredPresent();
            const std::string u = v.ratio.value_or(Money()).toPlainText();
            // The order is lead, welfare, formula, total, ratio, share and then R: seven entries
            // with R and six without. ReenterLegalWelfare relies on the lead standing just above
            // the welfare line and the rest standing just below it.
            entries.push_back({Entry::Text, lineMode ? kLeadText : kLeadNote, Money()});
            entries.push_back({Entry::Welfare, markedName(FieldSafeText(v.name), capacity), z});
            entries.push_back({Entry::Text, withR ? kFormulaWithR : kFormulaWithoutR, Money()});
            entries.push_back({Entry::Text, kTotalText, Money()});
            entries.push_back({Entry::Text, kRatioText + u + "%)", Money()});
            entries.push_back({Entry::Text, kShareText + z.toPlainText() + "%)", Money()});
            if (withR) {
                entries.push_back(
                    {Entry::Text, kCoveredText + v.covered.toPlainText() + "%)", Money()});
            }
            break;
        }
    }
    return entries;
}

LineInput lineOf(const WelfareValues& v, const Entry& entry) {
    LineInput line;
    line.name = entry.name;
    line.dataGroup = Money::fromInteger(kWelfareGroup);
    // Text entries carry only name, kind and data group; they have no unit, flag or rates.
    if (entry.role == Entry::Text) {
        line.kind = LineKind::TextOnly;
        return line;
    }
    line.unit = "式";
    // The formula-in-specification flag is stored as the text True or False; on re-entry, anything
    // other than False reads as true.
    line.amountText = v.formulaInSpecification ? "True" : "False";
    if (entry.role == Entry::Total) {
        line.kind = LineKind::LegalWelfareTotal;
        return line;
    }
    line.kind = LineKind::LegalWelfare;
    // The ratio goes into the cost quantity, the entry's own rate (Z or the item's rate) into the
    // submitted quantity and R into the submitted extra price; ReenterLegalWelfare reads them back
    // from these same fields.
    line.costQuantity = v.ratio.value_or(Money());
    line.submittedQuantity = entry.rate;
    line.submittedExtraPrice = v.covered;
    return line;
}

// firstItemRow is the breakdown row of the first entry; single tells whether the style is the
// single one, which is the only style whose welfare row gets a note.
SectionRecord rowOf(const WelfareValues& v, const Entry& entry, int firstItemRow, bool single) {
    SectionRecord row;
    row.set(section::Name, entry.name);
    row.set(section::Option, v.formulaInSpecification ? 1 : 0);
    switch (entry.role) {
        case Entry::Text:
            row.set(section::Kind, SectionKind::SpecialNote);
            row.set(section::WelfareRateR, v.covered);
            break;
        case Entry::Total:
            row.set(section::Kind, SectionKind::LegalWelfareTotal);
            // With the first entry at row 4, the five items occupy rows 4 to 8 and the total sits
            // at row 9, so the range reads 4 to 9.
            row.set(section::RangeFirst, Money::fromInteger(firstItemRow));
            row.set(section::RangeLast, Money::fromInteger(firstItemRow + kWelfareItems));
            break;
        case Entry::Welfare:
        case Entry::Item:
            row.set(section::Kind, SectionKind::LegalWelfare);
            row.set(section::WelfareRateY, v.ratio.value_or(Money()));
            row.set(section::WelfareRateU, entry.rate);
            row.set(section::WelfareRateR, v.covered);
            // Note is "0" only on the single style's welfare row and empty on every other welfare
            // or item row.
            row.set(section::Note, entry.role == Entry::Welfare && single ? "0" : "");
            break;
    }
    return row;
}

// A row of the detail sheet that nothing has been entered on.
bool isBlankLine(const LineRecord& line) {
    // Blank means an empty kind, a name that is empty once every ';' is removed and it is trimmed,
    // no unit or amount text, and zero cost and submitted amounts.
    return line.get(line::Kind) == LineKind::Empty &&
           Trim(ReplaceAll(line.get(line::Name), ";", "")).empty() &&
           line.get(line::Unit).empty() && line.get(line::AmountText).empty() &&
           line.get(line::CostAmount).isZero() && line.get(line::SubmittedAmount).isZero();
}

bool hasWelfareLine(const EstimateDocument& doc) {
    // Lines are counted from 1 to lineCount; only the LegalWelfare kind counts here, not the total
    // kind.
    for (int i = 1; i <= doc.lineCount(); ++i) {
        if (doc.lines[i].get(line::Kind) == LineKind::LegalWelfare) return true;
    }
    return false;
}

// A breakdown row the legal welfare may not replace: one with amounts that is no discount or
// expense row, or a section whose sheet holds lines.
bool holdsEstimate(Session& session, int r) {
    EstimateDocument& doc = session.document();
    // Rows past the last section are free, which lets sendRows append its rows.
    if (r > doc.sectionCount()) return false;
    const SectionRecord& row = doc.sections[r];
    if (RowHoldsEstimate(row)) return true;
    if (!SectionKind::HasDetailSheet(row.get(section::Kind))) return false;
    // The open section's lines are already in the document; the lines of any other section are
    // loaded from the workspace to see whether it holds any.
    return r == doc.openSection ? doc.lineCount() > 0
                                : !session.workspace().LoadSectionLines(r).empty();
}

WelfareTotals totalsOf(Session& session, bool lineMode) {
    const RunningTotals& t = session.document().totals;
    // Line mode takes the open section's totals and the breakdown takes the whole estimate's, each
    // in the order labour, total, tax.
    if (lineMode) return {t.labourSubmitted, t.sectionSubmitted, t.detailTaxSubmitted};
    return {t.breakdownLabour, t.grandSubmitted, t.breakdownTaxSubmitted};
}

// The texts the formula style writes around its legal welfare line.
bool isFormulaText(const LineRecord& line) {
    if (line.get(line::Kind) != LineKind::TextOnly) return false;
    const std::string name = SplitLineName(line.get(line::Name)).name;
    for (const char* start :
         {kFormulaWithR, kFormulaWithoutR, kTotalText, kRatioText, kShareText, kCoveredText}) {
        if (name.starts_with(start)) return true;
    }
    return false;
}

std::string withoutFormulaMark(std::string name) {
    // Only a mark at the very end of the name is removed.
    if (name.ends_with(kFormulaMark))
        name.resize(name.size() - std::string_view(kFormulaMark).size());
    return name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Money WelfareValues::employerShare() const {
    Money sum;
    for (Money rate : itemRates)
        sum += rate;
    return sum;
}

fs::path WelfareSettingsFile(const fs::path& workFolder) {
    return workFolder / "conf" / "houteifukuri.conf";
}

Money LabourRatio(const WelfareTotals& totals) {
    // A zero labour amount or a zero pre-tax total gives a zero ratio instead of a division.
    const Money withoutTax = totals.total - totals.tax;
    if (totals.labour.isZero() || withoutTax.isZero()) return Money();
    // Trunc(L ÷ (T − X) × 10000 + 0.5) = Trunc((2 · L · 10000 + (T − X)) ÷ (2 · (T − X))),
    // exactly; hundredths of a percent.
    const Int128 d = withoutTax.raw();
    // Example: labour 1 and a pre-tax total of 3 give (20000 + 3) ÷ 6, which truncates to 3333
    // hundredths, that is 33.33; the scale of the raw values cancels out.
    const Int128 hundredths = (static_cast<Int128>(totals.labour.raw()) * 20000 + d) / (2 * d);
    // The hundredths are turned into Money's raw units, so 3333 becomes 33.33.
    return Money::fromRaw(static_cast<std::int64_t>(hundredths * (Money::kScale / 100)));
}

// ---------------------------------------------------------------------------------------------

WelfareDialogLogic::WelfareDialogLogic(Session& session, const std::optional<StoredWelfare>& stored)
    : session_(session),
      lineMode_(session.lineMode()),
      caption_("法定福利費"),
      values_(ReadWelfareSettings(session, true)),
      totals_(totalsOf(session, lineMode_)) {
    // Without an earlier entry, the dialog shows the file as it was read. Each field present in
    // stored overrides it, and the item names and the sum name always come from the file.
    if (!stored) return;
    if (stored->name) values_.name = *stored->name;
    if (stored->ratio) values_.ratio = stored->ratio;
    if (stored->covered) values_.covered = *stored->covered;
    if (stored->formulaInSpecification)
        values_.formulaInSpecification = *stored->formulaInSpecification;
    if (stored->itemRates) values_.itemRates = *stored->itemRates;
}

WelfareValues ReadWelfareSettings(Session& session, bool tell) {
    WelfareValues values;
    const fs::path file = WelfareSettingsFile(session.folders().work);
    std::optional<ConfFile> conf;
    try {
        conf = ConfFile::read(file);
    } catch (const std::runtime_error& e) {
        // A read error is told only when tell is set, and the defaults come back.
        if (tell) Notice(session, e.what());
        return values;
    }
    // An empty result gives the defaults without any notice.
    if (!conf) return values;
    // A value that is no number is told and leaves its box at its default: the dialog stays
    // usable, and the next close writes the file right.
    const auto number = [&](const std::string& key,
                            const std::string& text) -> std::optional<Money> {
        try {
            return ParseAmount(text);
        } catch (const ConversionError&) {
            if (tell)
                Notice(session, PathText(file) + " の " + key + " の値 '" + text +
                                    "' は数値ではありません。既定の値を使います。");
            return std::nullopt;
        }
    };
    for (const ConfLine& line : conf->lines()) {
        const std::string& key = line.key;
        if (key == kNameKey) values.name = line.value;
        if (key == kSumNameKey) values.sumName = line.value;
        // The option is true only when the whole line reads exactly [NAME_OPT1]=TRUE; any other
        // spelling or spacing gives false.
        if (key == kOptionKey) values.formulaInSpecification = line.text == "[NAME_OPT1]=TRUE";
        if (key == kRatioKey) {
            // An empty ratio clears the stored one, so Send refuses until a ratio is taken or
            // entered.
            if (Trim(line.value).empty()) {
                values.ratio.reset();
            } else if (auto ratio = number(key, line.value)) {
                values.ratio = ratio;
            }
        }
        // Each line is checked against every key, so when a key appears twice the later line wins.
        for (int n = 1; n <= kWelfareItems + 1; ++n) {
            // n from 1 to kWelfareItems addresses an item; n = kWelfareItems + 1 addresses the R
            // rate and its name.
            std::string& name = n <= kWelfareItems ? values.itemNames[n - 1] : values.coveredName;
            Money& value = n <= kWelfareItems ? values.itemRates[n - 1] : values.covered;
            if (key == itemNameKey(n)) name = line.value;
            if (key == itemValueKey(n)) {
                if (auto rate = number(key, line.value)) value = *rate;
            }
        }
    }
    return values;
}

void WelfareDialogLogic::close() {
    // open_ is cleared before writing, so the dialog counts as closed even when the file cannot be
    // written.
    open_ = false;
    // The ratio is written empty when unset and the item rates empty when zero; the R rate is
    // always written as a number.
    std::vector<std::pair<std::string, std::string>> settings{{kNameKey, values_.name}};
    for (int n = 1; n <= kWelfareItems; ++n)
        settings.emplace_back(itemNameKey(n), values_.itemNames[n - 1]);
    settings.emplace_back(itemNameKey(kWelfareItems + 1), values_.coveredName);
    settings.emplace_back(kSumNameKey, values_.sumName);
    settings.emplace_back(kRatioKey, values_.ratio ? values_.ratio->toPlainText() : "");
    for (int n = 1; n <= kWelfareItems; ++n)
        settings.emplace_back(itemValueKey(n), rateText(values_.itemRates[n - 1]));
    settings.emplace_back(itemValueKey(kWelfareItems + 1), values_.covered.toPlainText());
    settings.emplace_back(kOptionKey, values_.formulaInSpecification ? "TRUE" : "FALSE");
    const fs::path file = WelfareSettingsFile(session_.folders().work);
    try {
        std::error_code ignored;
        // An error from creating the folder is discarded; only a FileError from the write is
        // shown.
        fs::create_directories(file.parent_path(), ignored);
        WriteConfFile(file, settings);
    } catch (const FileError& e) {
        AskUser(session_.user(), session_.title(), "確認", MessageIcon::Error, Buttons::Ok,
                e.what());
    }
}

std::array<std::string, 3> WelfareDialogLogic::statusTexts() const {
    // The total shown is the pre-tax total, the same amount LabourRatio divides by.
    return {"労務費:" + FormatAmount(totals_.labour),
            "税抜計:" + FormatAmount(totals_.total - totals_.tax),
            "消費税:" + FormatAmount(totals_.tax)};
}

void WelfareDialogLogic::TakeLabourRatio() {
    values_.ratio = LabourRatio(totals_);
}

void WelfareDialogLogic::RenameCaption(int n) {
    // Captions 1 to kWelfareItems are the items, kWelfareItems + 1 is the R name and kWelfareItems
    // + 2 is the sum name; any other number throws.
    if (n < 1 || n > kWelfareItems + 2) throw std::out_of_range("no such caption");
    std::string& caption = n <= kWelfareItems       ? values_.itemNames[n - 1]
                           : n == kWelfareItems + 1 ? values_.coveredName
                                                    : values_.sumName;
    auto typed = session_.user().prompt({kPromptTitle, "名称設定", caption});
    if (!typed) return;
    // Always cut to the line capacity, also in breakdown mode; entriesOf cuts the names again when
    // it writes them.
    caption = CutToCp932Bytes(FieldSafeText(*typed), kLineNameBytes);
}

bool WelfareDialogLogic::Send(WelfareStyle style) {
    // Refused when there is no ratio or when the item rates add up to zero.
    if (!values_.ratio || values_.employerShare().isZero()) {
        Refuse(session_, kNoRates);
        return false;
    }
    const bool sent = lineMode_ ? sendLines(style) : sendRows(style);
    // The settings are saved and the dialog closed only after a successful write.
    if (sent) close();
    return sent;
}

bool WelfareDialogLogic::sendLines(WelfareStyle style) {
    std::vector<LineInput> lines;
    for (const Entry& entry : entriesOf(values_, style, true))
        lines.push_back(lineOf(values_, entry));
    // No line of the style may land inside a hiding range sum: the calculation refuses any
    // structural line there.
    const EstimateDocument& doc = session_.document();
    const int first = std::max(session_.selection().top, 1);
    for (int r = first; r < first + static_cast<int>(lines.size()); ++r) {
        if (!RangeAcceptsItem(doc, r, session_.user(), session_.title())) return false;
    }
    // Lines below the selection are pushed down, never overwritten.
    return session_.WriteLines(lines, [](const LineRecord& line) { return !isBlankLine(line); });
}

bool WelfareDialogLogic::sendRows(WelfareStyle style) {
    const std::vector<Entry> entries = entriesOf(values_, style, false);
    EstimateDocument& doc = session_.document();
    // Rows go from the selection's bottom, at least row 1.
    const int first = std::max(session_.selection().bottom, 1);
    const int last = first + static_cast<int>(entries.size()) - 1;
    // Every target row is checked before anything is written, so a refusal leaves the breakdown
    // untouched.
    for (int r = first; r <= last; ++r) {
        if (holdsEstimate(session_, r)) {
            Refuse(session_, kRowHoldsEstimate);
            return false;
        }
    }
    return SectionEdit(session_, [&] {
        // Missing rows up to the last target row are appended as new sections.
        while (doc.sectionCount() < last)
            doc.sections.push_back(SectionRecord::NewSection());
        // The expanded style's items start at the first row; its total row names their range.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            doc.sections[first + static_cast<int>(i)] =
                rowOf(values_, entries[i], first, style == WelfareStyle::Single);
        }
        // Afterwards, the selection is the row below the first written row.
        session_.selection().top = session_.selection().bottom = first + 1;
        return true;
    });
}

// ---------------------------------------------------------------------------------------------

std::optional<WelfareDialogLogic> OpenWelfareDialog(Session& session,
                                                    const std::optional<StoredWelfare>& stored) {
    // The detail sheet allows only one welfare entry. The breakdown has no such check but refuses
    // the first row and a row that holds an estimate.
    if (session.lineMode()) {
        if (hasWelfareLine(session.document())) {
            Refuse(session, kAlreadyEntered);
            return std::nullopt;
        }
        return WelfareDialogLogic(session, stored);
    }
    if (session.selection().top <= 1) {
        Refuse(session, kFirstRow);
        return std::nullopt;
    }
    if (holdsEstimate(session, session.selection().bottom)) {
        Refuse(session, kRowHoldsEstimate);
        return std::nullopt;
    }
    return WelfareDialogLogic(session, stored);
}

void ReenterLegalWelfare(Session& session, const WelfareDialogRunner& runDialog) {
    const EstimateDocument& doc = session.document();
    // first and last stay 0 when no welfare line exists.
    int first = 0;
    int last = 0;
    StoredWelfare stored;
    std::array<Money, kWelfareItems> itemRates{};
    bool expanded = false;
    const WelfareValues names = ReadWelfareSettings(session, false);
    for (int i = 1; i <= doc.lineCount(); ++i) {
        const LineRecord& line = doc.lines[i];
        const int kind = line.get(line::Kind);
        // Both welfare kinds widen the range; only LegalWelfare lines give values.
        if (!LineKind::IsLegalWelfare(kind)) continue;
        if (first == 0) first = i;
        last = i;
        if (kind == LineKind::LegalWelfareTotal) {
            expanded = true;
            continue;
        }
        const std::string name = Trim(SplitLineName(line.get(line::Name)).name);
        // Every welfare line overwrites the ratio, the R rate and the flag, so the last such
        // line's values win.
        stored.ratio = line.get(line::CostQuantity);
        stored.covered = line.get(line::SubmittedExtraPrice);
        stored.formulaInSpecification = line.get(line::AmountText) != "False";
        // A name matching an item caption from the settings file sets that item's rate; the first
        // name that matches no item becomes the welfare name, without its formula mark.
        const auto item = std::find_if(names.itemNames.begin(), names.itemNames.end(),
                                       [&name](const std::string& n) { return Trim(n) == name; });
        if (item != names.itemNames.end()) {
            itemRates[item - names.itemNames.begin()] = line.get(line::SubmittedQuantity);
        } else if (!stored.name) {
            stored.name = withoutFormulaMark(name);
        }
    }
    // A total line means the expanded style, so the item rates are passed on and the single name
    // is dropped.
    if (expanded) {
        stored.itemRates = itemRates;
        stored.name.reset();
    }
    // The formula style's texts go with its line: written again, they would stand twice.
    if (first > 1 && SplitLineName(doc.lines[first - 1].get(line::Name)).name == kLeadText &&
        doc.lines[first - 1].get(line::Kind) == LineKind::TextOnly) {
        // Only the detail sheet's lead text directly above the first welfare line joins the
        // selection.
        --first;
    }
    // Formula texts after the last welfare line are taken one by one until another line comes or
    // the sheet ends; with no welfare line, last stays 0 and nothing is added.
    while (last > 0 && last < doc.lineCount() && isFormulaText(doc.lines[last + 1]))
        ++last;
    // The welfare block becomes the selection, which the delete command below removes.
    session.selection() = {first, last};
    session.NotifyChanged();
    // Any answer other than yes leaves the lines in place, though still selected.
    if (Ask(session, Buttons::YesNo | Buttons::SafeDefault, kReenterQuestion) != Answer::Yes)
        return;
    // The delete runs through the main window's action, just as a user's delete of the selection
    // would, before the dialog opens with the values gathered above.
    MainWindowActions().at(CommandId::Delete)(session);
    runDialog(session, stored);
}

}  // namespace quorvel
