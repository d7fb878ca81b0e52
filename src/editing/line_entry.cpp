/*
 * Holds the line entry dialog's state and rules, apart from its window. Show builds the
 * amount-text list and loads a row, either from a preset or from the open section's sheet file;
 * loading sets the fields, headings, disabled tags, label and group title. Enter then moves the
 * focus over enabled fields and writes at a stop box. Write cleans and adjusts the fields, maps
 * the FLAG choice to a kind, updates the session's unit and amount-text lists and hands the line
 * to the session; in continuous entry it then loads the next row.
 */
#include "editing/line_entry.h"

#include <algorithm>

#include "common/amount_text.h"
#include "common/files.h"
#include "common/text.h"
#include "core/work_files.h"

namespace quorvel {

namespace {

// Kinds indexed by FLAG choice, and ChoiceOfKind inverts them: KindOfChoice(2) gives 11, and
// ChoiceOfKind(11) gives 2.
constexpr int kKinds[] = {10, 20, 11, 21, 15, 25, 30, 12, 22};
constexpr std::size_t kListLimit = 20;

bool hasFraction(Money value) {
    return value.truncated() != value;
}

}  // namespace

int KindOfChoice(int choice) {
    return choice >= 0 && choice <= 8 ? kKinds[choice] : 10;
}

// Kind 120 shares choice 1 with kind 20. Any unlisted kind, including 0 for a row past the sheet's
// end, maps to choice 0.
int ChoiceOfKind(int kind) {
    switch (kind) {
        case 11:
            return 2;
        case 12:
            return 7;
        case 15:
            return 4;
        case 20:
        case 120:
            return 1;
        case 21:
            return 3;
        case 22:
            return 8;
        case 25:
            return 5;
        case 30:
            return 6;
        default:
            return 0;
    }
}

LineEntryLogic::LineEntryLogic(Session& session) : session_(session) {}

void LineEntryLogic::Create() {
    session_.inputLists().units();
}

// Keeps the first kingakuNames_ entries, which are the settings' names, and appends the session's
// list after them. A rebuild after Write therefore replaces the old session entries with the
// current ones.
void LineEntryLogic::listAmountTexts() {
    amountTexts_.resize(static_cast<std::size_t>(kingakuNames_));
    const auto& own = session_.inputLists().amountTexts();
    amountTexts_.insert(amountTexts_.end(), own.begin(), own.end());
}

void LineEntryLogic::Show(int row, const std::optional<LinePreset>& preset,
                          const std::array<std::string, 6>& groupNames) {
    groupNames_ = groupNames;
    std::vector<std::string> names;
    for (int i = 1; i <= 4; ++i)
        names.push_back(session_.settings().value("[KINGAKU_NAME" + std::to_string(i) + "]"));
    // Starting from the four settings names lets the resize in listAmountTexts keep them in front.
    amountTexts_ = names;
    kingakuNames_ = 4;
    listAmountTexts();
    preset_ = preset;
    open_ = true;
    loadRow(row < 1 ? 1 : row);
}

void LineEntryLogic::Destroy() {
    session_.inputLists().Save();
}

void LineEntryLogic::loadRow(int row) {
    row_ = row;
    quantityHeading_ = "数　　 量";
    priceHeading_ = "単　　 価";
    label_.clear();
    enabled_.fill(true);
    fields_ = LineEntryFields();
    int kind = 0;
    Money group = Money::fromInteger(11999);
    // A preset fills the fields and returns before the sheet is read, so the headings stay at
    // their defaults, the label stays empty and no tag is disabled.
    if (preset_) {
        const LinePreset& p = *preset_;
        fields_.name = p.name;
        fields_.specification = p.specification;
        fields_.unit = p.unit;
        fields_.costPrice = p.costPrice;
        fields_.price = p.price;
        fields_.costQuantity = p.costQuantity;
        fields_.quantity = p.quantity;
        fields_.costExtra = p.costExtra;
        fields_.extra = p.extra;
        fields_.labourFactor = p.labourFactor;
        fields_.choice = p.choice;
        fields_.amountText = p.amountText;
        focusStart();
        return;
    }
    auto lines = ReadSheetFile(session_.workspace().files().sheet(session_.document().openSection));
    // Sheet lines are numbered from 1, so row 3 reads lines[2]. A row past the end keeps empty
    // fields, kind 0 and group 11999.
    if (row >= 1 && row <= static_cast<int>(lines.size())) {
        const LineRecord& line = lines[row - 1];
        LineName joined = SplitLineName(line.get(line::Name));
        fields_.name = std::move(joined.name);
        fields_.specification = std::move(joined.specification);
        fields_.unit = line.get(line::Unit);
        fields_.costQuantity = line.get(line::CostQuantity);
        fields_.quantity = line.get(line::SubmittedQuantity);
        fields_.costPrice = line.get(line::CostUnitPrice);
        fields_.price = line.get(line::SubmittedUnitPrice);
        fields_.costExtra = line.get(line::CostExtraPrice);
        fields_.extra = line.get(line::SubmittedExtraPrice);
        fields_.labourFactor = line.get(line::LabourFactor);
        fields_.remark = line.get(line::Remark);
        fields_.amountText = line.get(line::AmountText);
        fields_.category = line.get(line::PriceCategory) == Money::fromInteger(1) ? 1 : 0;
        kind = line.get(line::Kind);
        fields_.choice = ChoiceOfKind(kind);
        group = line.get(line::DataGroup);
    }
    bool percentage = (kind >= 50 && kind <= 56) || (kind >= 70 && kind <= 76);
    if (percentage || (kind >= 60 && kind <= 66)) {
        quantityHeading_ = "範　囲";
        priceHeading_ = percentage ? "掛  率(%)" : "単　価(\\)";
        for (int tag : {6, 9, 10})
            enabled_[tag] = false;
    } else if (kind == LineKind::ConsumptionTax) {
        quantityHeading_ = "消費税率";
        for (int tag : {5, 6, 8, 9, 10})
            enabled_[tag] = false;
    }
    std::int64_t code = group.wholeUnits();
    // The group code picks the group name shown in the title: 11999 gives button 0, 16000 gives
    // button 2, and anything over 24000 gives button 5.
    int button = code < 12001    ? 0
                 : code <= 15000 ? 1
                 : code <= 18000 ? 2
                 : code <= 21000 ? 3
                 : code <= 24000 ? 4
                                 : 5;
    groupTitle_ = "データグループ指定[" + groupNames_[button] + "]";
    if (kind >= 50 && kind <= 56) label_ = "単価掛率";
    if (kind >= 60 && kind <= 66) label_ = "歩掛掛率";
    if (kind >= 70 && kind <= 76) label_ = "付帯掛率";
    if (LineKind::IsExpense(kind)) label_ = "経費関係";
    if (kind == LineKind::ConsumptionTax) label_ = "消費税";
    if (kind == LineKind::SumLine) label_ = "合計線";
    focusStart();
}

// Tag -1 continues as if from the amount-text box. The first loop looks for the next enabled field
// with its stop box set. Failing that, a set stop box on the current field (field 1 for the start)
// writes with group 11999. Otherwise the focus goes to the next enabled field; past the last one,
// nothing changes.
void LineEntryLogic::Enter(int tag) {
    if (tag == -1) tag = kAmountTextField;
    for (int f = tag + 1; f <= kFieldCount; ++f) {
        if (stopBoxes[f] && enabled_[f]) {
            focus_ = f;
            return;
        }
    }
    if (stopBoxes[tag == 0 ? 1 : tag]) {
        Write(11999);
        return;
    }
    for (int f = tag + 1; f <= kFieldCount; ++f) {
        if (enabled_[f]) {
            focus_ = f;
            return;
        }
    }
}

// Whichever button is pressed, the write is reported as refused.
bool LineEntryLogic::refuse(const std::string& message) {
    AskUser(session_.user(), "QUORVEL", "確認", MessageIcon::None, Buttons::Ok | Buttons::Cancel,
            message);
    return false;
}

bool LineEntryLogic::Write(int dataGroup) {
    LineEntryFields& f = fields_;
    // The line is a ';'-separated record: a typed ';' would split a field.
    for (std::string* text : {&f.name, &f.specification, &f.unit, &f.remark, &f.amountText})
        *text = FieldSafeText(*text);
    // The choice is adjusted in three passes, each seeing the result of the one before. First, a
    // fractional quantity moves choices 0, 2 and 4 to 1, 3 and 5. Second, an all-zero line with no
    // unit becomes choice 6. Third, any unit price moves choices 4 and 6 to 0, and 5 to 1. For
    // example, quantity 1.5 with choice 0 becomes choice 1, kind 20.
    int choice = f.choice;
    if (hasFraction(f.quantity) || hasFraction(f.costQuantity)) {
        if (choice == 0) choice = 1;
        if (choice == 2) choice = 3;
        if (choice == 4) choice = 5;
    }
    if (f.quantity.isZero() && f.costPrice.isZero() && f.price.isZero() && f.costExtra.isZero() &&
        f.extra.isZero() && f.labourFactor.isZero() && f.unit.empty()) {
        choice = 6;
    }
    if (!f.costPrice.isZero() || !f.price.isZero()) {
        if (choice == 4 || choice == 6) choice = 0;
        if (choice == 5) choice = 1;
    }
    std::string amountText = choice >= 4 && choice <= 6 ? f.amountText : "";
    int kind = KindOfChoice(choice);

    // The lists remember what was used: a unit moves to the top, a new text goes to the end.
    session_.inputLists().UseUnit(f.unit, kListLimit);
    // Only a text that is not one of the settings' names is added to the session's list, which may
    // hold 20 minus the number of those names.
    if (std::find(amountTexts_.begin(), amountTexts_.begin() + kingakuNames_, amountText) ==
        amountTexts_.begin() + kingakuNames_) {
        session_.inputLists().AddAmountText(amountText,
                                            kListLimit - static_cast<std::size_t>(kingakuNames_));
    }
    listAmountTexts();
    Money costPrice = f.costPrice, price = f.price;
    // Only kinds 10, 11, 12, 20, 21 and 22 (choices 0 to 3, 7 and 8) keep unit prices. The other
    // kinds are written with zero prices, so on those kinds only the quantities can be refused as
    // negative.
    if (kind != 10 && kind != 11 && kind != 12 && kind != 20 && kind != 21 && kind != 22) {
        costPrice = price = Money();
    }
    if (f.costQuantity.isNegative() || f.quantity.isNegative() || costPrice.isNegative() ||
        price.isNegative()) {
        // A refused write returns before the preset, the row, the selection and the open state
        // change.
        return refuse("減額機能を使用し、－抜きで入力して下さい。");
    }
    // A picked unit price fills the first row only.
    preset_.reset();
    LineInput& line = lastWrite_;
    line = LineInput();
    line.name = f.name;
    line.specification = f.specification;
    line.unit = f.unit;
    line.costUnitPrice = costPrice;
    line.submittedUnitPrice = price;
    line.costExtraPrice = f.costExtra;
    line.submittedExtraPrice = f.extra;
    line.costQuantity = f.costQuantity;
    line.submittedQuantity = f.quantity;
    line.kind = kind;
    line.dataGroup = Money::fromInteger(dataGroup);
    line.remark = StripLineBreaks(f.remark);
    line.origin = LineOrigin::LineEntry;
    line.labourFactor = f.labourFactor;
    line.sectionNumber = session_.document().openSection;
    line.priceCategory = Money::fromInteger(f.category);
    line.amountText = amountText;
    session_.selection() = {row_, row_};
    // The next entry goes below the line just written. Usually that is the next row; when the
    // calculation put the section's title line in front, the written line moved down one row
    // and the session's selection, which followed it, says where the next row is.
    row_ = session_.WriteLine(line, false, true) ? session_.selection().top : row_ + 1;
    if (continuous) {
        loadRow(row_);
    } else {
        open_ = false;
    }
    return true;
}

void LineEntryLogic::Previous() {
    if (row_ == 1) return;
    loadRow(row_ - 1);
    session_.selection().top = session_.selection().bottom = row_;
}

// The selection follows the loaded row. Next has no upper bound: past the sheet's end it loads
// empty fields.
void LineEntryLogic::Next() {
    loadRow(row_ + 1);
    session_.selection().top = session_.selection().bottom = row_;
}

// Copies the row above into the fields but restores row_, so the next Write still goes to the
// current row.
void LineEntryLogic::TakePrevious() {
    if (row_ == 1) return;
    int row = row_;
    loadRow(row_ - 1);
    row_ = row;
}

void LineEntryLogic::Cancel() {
    preset_.reset();
    open_ = false;
}

}  // namespace quorvel
