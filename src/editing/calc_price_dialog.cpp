/*
 * Drives the dialog that writes calculated price lines (kinds 50 to 79) and ordinary lines into a
 * detail sheet, and keeps the calculated price entries of the unit price database. OpenNew or
 * OpenLine picks the target row and range, and both go through show, which fixes the mode, reads
 * the group names and lists the entries. relist runs again after every category change, search or
 * database write. ChooseEntry copies a stored entry into fields_; the add, update, delete and
 * rename commands write the database after asking the user; Transfer turns fields_ into a line,
 * writes it through the session and closes.
 */
#include "editing/calc_price_dialog.h"

#include <algorithm>
#include <ctime>

#include "common/text.h"
#include "database/unit_prices.h"
#include "editing/line_entry.h"
#include "editing/storage_notices.h"

namespace quorvel {

namespace {

// The local time now, used for entry dates when no date function was given.
std::tm now() {
    std::time_t t = std::time(nullptr);
    return *std::localtime(&t);
}

struct ModeText {
    const char* heading;
    const char* name;
    int baseKind;
    const char* costCaption;
    const char* submittedCaption;
};

// One row per mode, indexed by mode - 1; baseKind is the first kind of the mode's ten, and 0 for
// mode 4, whose kind comes from the user's choice instead.
const ModeText kModes[] = {
    {"選択範囲に対して単価計算", "単価計算", 50, "掛率仕切(%)", "掛率提出(%)"},
    {"選択範囲に対して歩掛計算", "歩掛計算", 60, "歩掛単価仕切(\\)", "歩掛単価提出(\\)"},
    {"選択範囲に対して付帯単価計算", "付帯単価", 70, "掛率仕切(%)", "掛率提出(%)"},
    {"計算単価用の名称を通常使用", "通常使用", 0, "仕   切", "提   出"},
};

// A rate above this is a price typed into a rate field.
const Money kRateLimit = Money::fromInteger(500);

// The inverse of baseKind: 53 gives 5 - 4 = 1, 67 gives 2 and 70 gives 3.
int modeOfKind(int kind) {
    return kind / 10 - 4;  // 5x 1, 6x 2, 7x 3
}

}  // namespace

CalcPriceDialogLogic::CalcPriceDialogLogic(Session& session, const Databases& databases,
                                           std::function<std::string()> date)
    : session_(session), db_(databases), date_(std::move(date)) {}

// The texts are built once from kModes; indexing by mode_ - 1 relies on show having kept mode_
// within 1 to 4.
const std::string& CalcPriceDialogLogic::heading() const {
    static const std::array<std::string, 4> texts = {kModes[0].heading, kModes[1].heading,
                                                     kModes[2].heading, kModes[3].heading};
    return texts[static_cast<std::size_t>(mode_ - 1)];
}
const std::string& CalcPriceDialogLogic::modeName() const {
    static const std::array<std::string, 4> texts = {kModes[0].name, kModes[1].name, kModes[2].name,
                                                     kModes[3].name};
    return texts[static_cast<std::size_t>(mode_ - 1)];
}
int CalcPriceDialogLogic::baseKind() const {
    return kModes[mode_ - 1].baseKind;
}
const std::string& CalcPriceDialogLogic::costCaption() const {
    static const std::array<std::string, 4> texts = {kModes[0].costCaption, kModes[1].costCaption,
                                                     kModes[2].costCaption, kModes[3].costCaption};
    return texts[static_cast<std::size_t>(mode_ - 1)];
}
const std::string& CalcPriceDialogLogic::submittedCaption() const {
    static const std::array<std::string, 4> texts = {
        kModes[0].submittedCaption, kModes[1].submittedCaption, kModes[2].submittedCaption,
        kModes[3].submittedCaption};
    return texts[static_cast<std::size_t>(mode_ - 1)];
}

std::string CalcPriceDialogLogic::today() const {
    // The injected date function wins when set, so a fixed date can replace the clock.
    return date_ ? date_() : ShortDate(now());
}

void CalcPriceDialogLogic::notice(const std::string& message) {
    ShowNotice(session_.user(), session_.title(), "確認", message);
}

bool CalcPriceDialogLogic::OpenNew(int mode) {
    if (!session_.lineMode()) {
        session_.user().beep();
        notice("現在は内訳モードです。");
        return false;
    }
    const Selection selection = session_.selection();
    // The lower end of the selection, whichever way it was dragged, and at least 1; the new line
    // goes at this row.
    const int bottom = std::max({selection.top, selection.bottom, 1});
    if (bottom == 1) {
        session_.user().beep();
        notice("計算単価は先頭行に入力することはできません。");
        return false;
    }
    const EstimateDocument& doc = session_.document();
    // Rows past the last line count as not calculated, so the scans never read beyond the lines.
    const auto calculated = [&](int r) {
        if (r > doc.lineCount()) return false;
        const int kind = doc.lines[static_cast<std::size_t>(r)].get(line::Kind);
        return kind >= 50 && kind <= 79;
    };
    // The rows after the last calculated line above `to`.
    const auto rangeStart = [&](int to) {
        for (int r = to; r >= 1; --r)
            if (calculated(r)) return r + 1;
        return 1;
    };
    // The range ends just above the target row. Example: rows 1 to 3 are ordinary, row 4 is
    // calculated and the selection is on row 5; then to = 4 and rangeStart gives 5, so to drops to
    // 3 and from becomes 1.
    int to = bottom - 1;
    int from = rangeStart(to);
    if (from > to && mode != 4) {
        // Right below a calculated line the range would be empty: the rows that line (and any
        // calculated lines over it) stand on are the ones meant.
        while (to >= 1 && calculated(to))
            --to;
        if (to < 1) {
            session_.user().beep();
            notice(kNoRowsToCalculate);
            return false;
        }
        from = rangeStart(to);
    }
    // editedRow_ 0 marks a new line, which Transfer inserts rather than writing over a row.
    editedRow_ = 0;
    targetRow_ = bottom;
    show(mode);
    fields_.from = from;
    fields_.to = to;
    return true;
}

bool CalcPriceDialogLogic::OpenLine(int row) {
    const EstimateDocument& doc = session_.document();
    if (!session_.lineMode() || row < 1 || row > doc.lineCount()) return false;
    const LineRecord& line = doc.lines[static_cast<std::size_t>(row)];
    const int kind = line.get(line::Kind);
    // Only lines of a percentage kind open here; the kind's tens digit picks the mode and its
    // units digit the group.
    if (!LineKind::IsPercentage(kind)) return false;
    editedRow_ = targetRow_ = row;
    show(modeOfKind(kind));
    LineName joined = SplitLineName(line.get(line::Name));
    fields_.name = std::move(joined.name);
    fields_.specification = std::move(joined.specification);
    fields_.unit = line.get(line::Unit);
    fields_.remark = line.get(line::Remark);
    fields_.cost = line.get(line::CostUnitPrice);
    fields_.submitted = line.get(line::SubmittedUnitPrice);
    // Any price category other than 1 reads as 0.
    fields_.priceKind = line.get(line::PriceCategory) == Money::fromInteger(1) ? 1 : 0;
    // A calculated line keeps its range in the quantity fields, as Transfer writes it.
    fields_.from = static_cast<int>(line.get(line::CostQuantity).wholeUnits());
    fields_.to = static_cast<int>(line.get(line::SubmittedQuantity).wholeUnits());
    // A units digit of 0 means all groups, and 1 to 6 give groups 0 to 5, so kind 63 gives group
    // 2.
    fields_.allGroups = kind % 10 == 0;
    fields_.group = fields_.allGroups ? 0 : kind % 10 - 1;
    // The rounding choice is stored in the labour factor; a value outside 0 to 9 is clamped into
    // that range.
    fields_.rounding =
        static_cast<int>(std::clamp<std::int64_t>(line.get(line::LabourFactor).wholeUnits(), 0, 9));
    return true;
}

void CalcPriceDialogLogic::show(int mode) {
    // Any mode outside 1 to 4 falls back to 1, which keeps the text lookups in range.
    mode_ = mode >= 1 && mode <= 4 ? mode : 1;
    for (int i = 0; i < 6; ++i) {
        const std::string key = "[GROUP_NAME" + std::to_string(i + 1) + "]";
        const std::string& name = session_.settings().value(key);
        // A group left without a name shows the name it starts with.
        groupNames_[static_cast<std::size_t>(i)] =
            name.empty() ? std::string(FindSettingKey(key)->defaultValue) : name;
    }
    fields_.allGroups = true;
    category_.clear();
    // The command of a previous transfer is dropped.
    transferred_ = Command();
    open_ = true;
    relist();
}

void CalcPriceDialogLogic::relist() {
    // An index into the old list would point at a different entry once the list is read again.
    chosen_.reset();
    try {
        categories_ = CalcPriceCategories(db_);
        // A category no longer in the database is cleared before the entries are listed.
        if (std::find(categories_.begin(), categories_.end(), category_) == categories_.end())
            category_.clear();
        entries_ = CalcPriceEntries(db_, category_, search);
    } catch (const DatabaseError& e) {
        // On a read failure both lists are emptied, so nothing stale can be chosen, and the
        // message is shown.
        categories_.clear();
        entries_.clear();
        notice(e.what());
    }
}

void CalcPriceDialogLogic::UseUnit(const std::string& unit) {
    session_.inputLists().UseUnit(unit, 20);
}

void CalcPriceDialogLogic::SelectCategory(const std::string& category) {
    category_ = category;
    relist();
}

void CalcPriceDialogLogic::ClearCategory() {
    category_.clear();
    relist();
}

void CalcPriceDialogLogic::Search() {
    relist();
}

void CalcPriceDialogLogic::ChooseEntry(std::size_t index) {
    if (index >= entries_.size()) return;
    // Read again: another installation may have changed the entry since it was listed.
    std::optional<CalcPriceEntry> entry;
    try {
        entry = FindCalcPrice(db_, entries_[index].id);
    } catch (const DatabaseError& e) {
        notice(e.what());
    }
    // A failed read, or an entry gone since it was listed, leaves the fields and chosen_
    // unchanged.
    if (!entry) return;
    fields_.name = entry->name;
    fields_.specification = entry->specification;
    fields_.unit = entry->unit;
    fields_.cost = entry->cost;
    fields_.submitted = entry->submitted;
    fields_.priceKind = entry->priceKind;
    fields_.remark = entry->remark;
    chosen_ = index;
}

bool CalcPriceDialogLogic::askedCategory(std::string& category) {
    if (fields_.name.empty()) {
        notice("名称を入力してください");
        return false;
    }
    // The prompt suggests the current category, else the first listed one, else nothing.
    const std::string initial = !category_.empty()    ? category_
                                : categories_.empty() ? ""
                                                      : categories_.front();
    auto typed =
        session_.user().prompt({session_.title(), "カテゴリー名を入力してください。", initial});
    // Cancelling the prompt stops the caller before any write.
    if (!typed) return false;
    category = *typed;
    return true;
}

void CalcPriceDialogLogic::AddEntry() {
    // The id stays empty for a new entry; askedCategory fills in the category.
    CalcPriceEntry entry{"",
                         "",
                         fields_.name,
                         fields_.specification,
                         fields_.unit,
                         fields_.cost,
                         fields_.submitted,
                         fields_.priceKind,
                         fields_.remark};
    if (!askedCategory(entry.category)) return;
    WrittenOrShown(session_.user(), session_.title(), "計算単価を登録",
                   [&] { AddCalcPrice(db_, entry, today()); });
    relist();
}

void CalcPriceDialogLogic::UpdateEntry() {
    if (!chosen_) {
        notice("修正するデータを選択してください。");
        return;
    }
    // The id of the chosen listed entry decides which stored entry is replaced.
    CalcPriceEntry entry{
        entries_[*chosen_].id, "",           fields_.name,      fields_.specification,
        fields_.unit,          fields_.cost, fields_.submitted, fields_.priceKind,
        fields_.remark};
    if (!askedCategory(entry.category)) return;
    WrittenOrShown(session_.user(), session_.title(), "計算単価を修正",
                   [&] { UpdateCalcPrice(db_, entry, today()); });
    relist();
}

void CalcPriceDialogLogic::DeleteEntry() {
    // Without a chosen entry nothing happens and no message is shown.
    if (!chosen_) return;
    if (AskUser(session_.user(), session_.title(), "確認", MessageIcon::Question, Buttons::YesNo,
                "削除していいですか") != Answer::Yes) {
        return;
    }
    WrittenOrShown(session_.user(), session_.title(), "計算単価を削除",
                   [&] { UnitPriceMaster(db_).Delete(kCalcPriceGroup, entries_[*chosen_].id); });
    relist();
}

void CalcPriceDialogLogic::RenameCategory() {
    // Which category would change is not known without a selection.
    if (category_.empty()) return;
    auto typed = session_.user().prompt(
        {session_.title(), "変更するカテゴリー名を入力してください。", category_});
    if (!typed || typed->empty() || *typed == category_) return;
    if (AskUser(session_.user(), session_.title(), "確認", MessageIcon::Question, Buttons::YesNo,
                "「" + *typed + "」に変更していいですか") != Answer::Yes) {
        return;
    }
    // category_ follows the new name only when the write succeeded; otherwise the old name stays,
    // and relist clears it if it no longer exists.
    if (WrittenOrShown(session_.user(), session_.title(), "カテゴリー名を変更",
                       [&] { UnitPriceMaster(db_).RenameCategory(category_, *typed, today()); }))
        category_ = *typed;
    relist();
}

bool CalcPriceDialogLogic::Transfer(std::optional<int> groupButton) {
    const CalcPriceFields& f = fields_;
    // Only a plain transfer in modes 1 and 3, whose captions ask for percentages, checks the
    // limit; a group button skips the check. Example: 600 in the cost field stops the transfer.
    if (!groupButton && (mode_ == 1 || mode_ == 3) &&
        (f.cost > kRateLimit || f.submitted > kRateLimit)) {
        notice("%の値が大きすぎます。");
        return false;
    }
    // With no group button the first code is used; button numbers outside 0 to 5 are clamped.
    const int code =
        kDataGroupCodes[static_cast<std::size_t>(std::clamp(groupButton.value_or(0), 0, 5))];
    const bool calculated = mode_ != 4;
    // Example: mode 2 with group 2 gives 60 + 3 = 63; with all groups it stays 60.
    const int kind = calculated ? baseKind() + (f.allGroups ? 0 : std::clamp(f.group, 0, 5) + 1)
                                : KindOfChoice(f.kindChoice);
    LineInput line;
    line.name = FieldSafeText(f.name);
    line.specification = FieldSafeText(f.specification);
    line.unit = FieldSafeText(f.unit);
    line.costUnitPrice = f.cost;
    line.submittedUnitPrice = f.submitted;
    // Mode 4 carries its quantities where the others carry the range.
    line.costQuantity = calculated ? Money::fromInteger(f.from) : f.costQuantity;
    line.submittedQuantity = calculated ? Money::fromInteger(f.to) : f.quantity;
    line.kind = kind;
    line.dataGroup = Money::fromInteger(code);
    line.remark = FieldSafeText(StripLineBreaks(f.remark));
    // The rounding choice travels in the labour factor field, where OpenLine reads it back.
    line.labourFactor = Money::fromInteger(f.rounding);
    line.priceCategory = Money::fromInteger(f.priceKind);
    // The command is recorded before the line is written.
    transferred_ =
        Command::Write(calculated ? CommandName::CalcData : CommandName::DataWrite, line);
    session_.inputLists().UseUnit(line.unit, 20);
    // The write goes to targetRow_: the row under the selection for a new line, or the edited row
    // otherwise.
    session_.selection() = {targetRow_, targetRow_};
    // A new calculated line goes in front of the line at the selection; an edited one, and an
    // ordinary line, take the row's place.
    if (!session_.WriteLine(line, calculated && editedRow_ == 0, true)) return false;
    Close();
    return true;
}

void CalcPriceDialogLogic::Close() {
    // Clears the typed values and the edited row but keeps the price kind, group, rounding and
    // category for the next opening.
    fields_.name.clear();
    fields_.specification.clear();
    fields_.unit.clear();
    fields_.cost = fields_.submitted = Money();
    fields_.from = fields_.to = 0;
    fields_.costQuantity = fields_.quantity = Money();
    fields_.remark.clear();
    editedRow_ = 0;
    open_ = false;
}

}  // namespace quorvel
