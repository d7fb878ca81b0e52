/*
 * Builds the expense dialog's logic and the pattern file editor. The dialog loads its name buttons
 * from the names file and its pattern captions from the pattern files. ClickName and ClickRate set
 * the name, target and rates, and Calculate writes one expense: on a detail sheet through a
 * DataWrite command, on the breakdown sheet as a whole row inside SectionEdit. EnterPattern writes
 * a pattern's lines plus a sum line as MultiWrite commands, then a SaveRecord. OpenExpenseDialog
 * applies the refusals before any dialog exists, and on the breakdown sheet it takes an undo
 * checkpoint first.
 */
#include "editing/expense_dialog.h"

#include <algorithm>
#include <stdexcept>

#include "common/amount_text.h"
#include "common/cp932.h"
#include "common/files.h"
#include "common/text.h"
#include "core/calculation.h"
#include "core/session.h"
#include "editing/edit_frame.h"
#include "editing/settings_dialog.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

// The written group is this base plus the chosen target; target 2 gives 99995.
constexpr int kExpenseLineGroup = 99993;  // + the target index
constexpr int kPatternLineGroup = 99994;
constexpr int kSumLineGroup = 99993;
// Expense names are cut to 40 CP932 bytes when a name button is clicked.
constexpr std::size_t kExpenseNameBytes = 40;

// These are the first four buttons' captions until the names file overrides them; the remaining
// buttons show 諸 経 費.
const char* const kDefaultNames[] = {"消耗品雑材料", "運搬交通費", "現場管理費", "現場調査費"};

int clampTarget(int target) {
    // Clamps to a valid label index: a stored target of -3 becomes 0, and one past the end becomes
    // the last index.
    return std::clamp(target, 0, static_cast<int>(kExpenseTargetLabels.size()) - 1);
}

// A rate as the files and commands hold it; anything that is not a number counts as zero.
Money rateOf(const std::string& text) {
    // The text is trimmed before parsing, so " 12.5 " gives 12.5, while "abc" or an empty text
    // gives zero.
    return ParseDecimal(Trim(text)).value_or(Money());
}

// One line of a pattern file (名称;略称;単位;原価率;提出率;種別), read once. The rates stay as
// typed (the pattern buttons show them so); a kind that is not a number is none.
struct PatternLine {
    std::string name, shortName, unit, costRate, submittedRate;
    std::optional<int> kind;
};

PatternLine readPatternLine(std::string_view text) {
    const std::vector<std::string_view> fields = SplitFields(text);
    // Missing fields read as empty, so a short line such as "名;略" gives an empty unit and empty
    // rates.
    const auto field = [&](std::size_t n) {
        return n < fields.size() ? std::string(fields[n]) : std::string();
    };
    PatternLine line{field(0), field(1), field(2), field(3), field(4), std::nullopt};
    // The kind is set only when the sixth field, trimmed, parses as an integer.
    if (int kind = 0; ParseInteger(Trim(field(5)), kind)) line.kind = kind;
    return line;
}

// The lines of a pattern or names file, at most limit of them; nullopt when the file is
// missing or unreadable (after telling the user why).
std::optional<std::vector<std::string>> readLines(Session& session, const fs::path& file,
                                                  std::size_t limit) {
    std::optional<std::vector<std::string>> lines;
    try {
        // An empty optional from ReadTextLines passes through unchanged; only a thrown
        // runtime_error is shown to the user.
        lines = ReadTextLines(file);
    } catch (const std::runtime_error& e) {
        AskUser(session.user(), session.title(), "確認", MessageIcon::Error, Buttons::Ok, e.what());
        return std::nullopt;
    }
    // Extra lines are dropped: 12 lines with a limit of 10 keep the first 10.
    if (lines && lines->size() > limit) lines->resize(limit);
    return lines;
}

std::string joinFields(const std::vector<std::string>& fields) {
    // Every field is followed by ';', the last one included, so {"a","b"} gives "a;b;".
    std::string text;
    for (const std::string& field : fields)
        text += field + ";";
    return text;
}

// Refuses, with the message of each enclosing range sum, a row inside a hiding range sum: the
// calculation stops on any expense there.
bool rowOutsideHidingRanges(Session& session, int row) {
    const EstimateDocument& doc = session.document();
    // The loop does not stop at the first match, so each enclosing hiding range shows its own
    // message.
    bool accepted = true;
    for (int i = 1; i <= doc.lineCount(); ++i) {
        const LineRecord& line = doc.lines[i];
        if (line.get(line::Kind) != LineKind::RangeSumHiding) continue;
        // The range bounds are the whole units of RangeFirst and RangeLast, and both ends are
        // inclusive.
        if (row >= line.get(line::RangeFirst).wholeUnits() &&
            row <= line.get(line::RangeLast).wholeUnits()) {
            Notice(session, RangeSumContentMessage(i));
            accepted = false;
        }
    }
    return accepted;
}

}  // namespace

fs::path ExpenseNamesFile(const fs::path& workFolder) {
    return workFolder / "data" / "KEIHI_name.DAT";
}

fs::path ExpensePatternFile(const fs::path& workFolder, int n) {
    // For example, n = 3 gives data/keihi_03.dat.
    return workFolder / "data" / ("keihi_0" + std::to_string(n) + ".dat");
}

// ---------------------------------------------------------------------------------------------

ExpensePatternEditor::ExpensePatternEditor(fs::path file) : file_(std::move(file)) {
    auto lines = ReadTextLines(file_);
    // With no lines, every row keeps its default values.
    if (!lines) return;
    std::size_t count = std::min<std::size_t>(lines->size(), kExpensePatternRows);
    for (std::size_t i = 0; i < count; ++i) {
        const PatternLine line = readPatternLine((*lines)[i]);
        ExpensePatternRow& row = rows_[i];
        row.name = line.name;
        row.shortName = line.shortName;
        row.unit = line.unit;
        // Rates keep their decimals: a pattern saved again must enter what it entered before.
        row.costRate = rateOf(line.costRate);
        row.submittedRate = rateOf(line.submittedRate);
        // A line without a kind is treated as a plain expense, which is target 0.
        const int kind = line.kind.value_or(LineKind::Expense);
        row.loadedKind = kind;
        // The target is set only for expense kinds (kind Expense+2 gives target 2). For any other
        // kind, loadedKind is what Register writes back.
        if (LineKind::IsExpense(kind)) row.target = kind - LineKind::Expense;
    }
}

std::string ExpensePatternEditor::statusText() const {
    return PathText(file_);
}

void ExpensePatternEditor::Register() {
    // A zero rate is written as an empty field, so a rate that read as zero, or as no number, is
    // saved empty.
    auto rate = [](Money value) { return value.isZero() ? std::string() : value.toPlainText(); };
    std::vector<std::string> lines;
    for (const ExpensePatternRow& row : rows_) {
        // A chosen target overrides the loaded kind, and it is clamped into range before it is
        // written.
        int kind = row.target ? LineKind::Expense + clampTarget(*row.target) : row.loadedKind;
        lines.push_back(joinFields({FieldSafeText(row.name), FieldSafeText(row.shortName),
                                    FieldSafeText(row.unit), rate(row.costRate),
                                    rate(row.submittedRate), std::to_string(kind)}));
    }
    // Errors from creating the folder are discarded; the write is attempted regardless.
    std::error_code ignored;
    fs::create_directories(file_.parent_path(), ignored);
    WriteTextLines(file_, lines);
    // open_ is cleared only after the write returns, so if WriteTextLines throws, the editor stays
    // open.
    open_ = false;
}

// ---------------------------------------------------------------------------------------------

ExpenseDialogLogic::ExpenseDialogLogic(Session& session)
    : session_(session), lineMode_(session.lineMode()), caption_(session.title()) {
    // Defaults are set first, so buttons beyond the file's last line keep them.
    for (int i = 0; i < kExpenseNameButtons; ++i)
        names_[i].caption = i < 4 ? kDefaultNames[i] : "諸 経 費";
    if (auto lines =
            readLines(session_, ExpenseNamesFile(session_.folders().work), kExpenseNameButtons)) {
        for (std::size_t i = 0; i < lines->size(); ++i) {
            // Reads the caption and the target in the order RenameName writes them; a target that
            // is not an integer gives 0.
            names_[i].caption = GetField((*lines)[i], 1);
            int tag = 0;
            names_[i].target = ParseInteger(Trim(GetField((*lines)[i], 2)), tag) ? tag : 0;
        }
    }
    fillPatternCaptions();
}

std::string ExpenseDialogLogic::unitText(ExpenseUnit unit) {
    return unit == ExpenseUnit::Percent ? "％" : "式";
}

void ExpenseDialogLogic::setTarget(int target) {
    if (target < 0 || target >= static_cast<int>(kExpenseTargetLabels.size())) {
        throw std::out_of_range("no such 計算対象 choice");
    }
    target_ = target;
}

void ExpenseDialogLogic::setCut(int level) {
    if (level < 0 || level >= static_cast<int>(kDigitLevelLabels.size())) {
        throw std::out_of_range("no such 計算後の有効桁 choice");
    }
    cut_ = level;
}

void ExpenseDialogLogic::ClickName(int n) {
    // Buttons are numbered from 1; a number out of range throws std::out_of_range from at.
    const ExpenseNameButton& button = names_.at(n - 1);
    expenseName_ = CutToCp932Bytes(button.caption, kExpenseNameBytes);
    // A stored target outside the labels is clamped here, not when it is loaded.
    target_ = clampTarget(button.target);
}

void ExpenseDialogLogic::RenameName(int n) {
    ExpenseNameButton& button = names_.at(n - 1);
    auto typed =
        session_.user().prompt({"QuorvelVer2", "経費名称を入力してください", button.caption});
    if (!typed) return;
    button.caption = FieldSafeText(*typed);
    // A rename also binds the dialog's current target to the button.
    button.target = target_;
    std::vector<std::string> lines;
    // Every button is rewritten, not only the renamed one, since the file holds one line per
    // button.
    for (const ExpenseNameButton& name : names_)
        lines.push_back(joinFields({name.caption, std::to_string(name.target)}));
    fs::path file = ExpenseNamesFile(session_.folders().work);
    try {
        std::error_code ignored;
        fs::create_directories(file.parent_path(), ignored);
        WriteTextLines(file, lines);
    } catch (const FileError& e) {
        AskUser(session_.user(), session_.title(), "確認", MessageIcon::Error, Buttons::Ok,
                e.what());
        return;
    }
    Notice(session_, std::string("計算対象:") + kExpenseTargetLabels[target_] + "\r\n" +
                         "として登録しました。");
}

void ExpenseDialogLogic::ClickRate(int percent) {
    // One percent sets both rates: a click on 10 gives cost 10 and submitted 10.
    costRate_ = submittedRate_ = Money::fromInteger(percent);
}

void ExpenseDialogLogic::Calculate() {
    // Both rates must be non-zero before anything is written.
    if (costRate_.isZero() || submittedRate_.isZero()) {
        Notice(session_, "掛け率が入力されていません。");
        return;
    }
    if (lineMode_) {
        calculateLine();
    } else {
        calculateSection();
    }
}

void ExpenseDialogLogic::calculateLine() {
    // The selection moves down after every expense, possibly into a hiding range sum.
    if (!rowOutsideHidingRanges(session_, std::max(session_.selection().top, 1))) return;
    LineInput line;
    line.name = FieldSafeText(expenseName_);
    line.unit = unitText(unit_);
    line.costQuantity = costRate_;
    line.submittedQuantity = submittedRate_;
    // The kind and the data group both carry the target, and rangeMarker carries the cut level.
    line.kind = LineKind::Expense + target_;
    line.dataGroup = Money::fromInteger(kExpenseLineGroup + target_);
    line.rangeMarker = cut_;
    // The line goes through the session's command path rather than being edited in place.
    session_.Execute(Command::Write(CommandName::DataWrite, std::move(line)));
}

void ExpenseDialogLogic::calculateSection() {
    EstimateDocument& doc = session_.document();
    int target = std::max(session_.selection().bottom, 1);
    // The selection moves down after every expense, possibly onto a section with amounts,
    // which the expense would wipe out.
    if (target <= doc.sectionCount() && RowHoldsEstimate(doc.sections[target])) {
        Notice(session_, kRowHoldsEstimate);
        return;
    }
    SectionEdit(session_, [&] {
        while (doc.sectionCount() < target)
            doc.sections.push_back(SectionRecord::NewSection());
        // The row is built from a new record and assigned whole, so no field of the old row
        // survives.
        SectionRecord row;
        row.set(section::Kind, SectionKind::Expense + target_);
        row.set(section::Name, expenseName_);
        row.set(section::Note, "");
        row.set(section::ExpenseCostPercent, costRate_);
        row.set(section::ExpenseSubmittedPercent, submittedRate_);
        row.set(section::ExpenseLevel, Money::fromInteger(cut_));
        // TotalLevel is 1 for a percent unit and 2 for 式.
        row.set(section::TotalLevel, Money::fromInteger(unit_ == ExpenseUnit::Percent ? 1 : 2));
        row.set(section::TotalRounding, Money::fromInteger(cut_));
        doc.sections[target] = row;
        // Moving the selection to the next row lets repeated Calculate clicks fill successive
        // rows.
        session_.selection().top = session_.selection().bottom = target + 1;
        return true;
    });
}

void ExpenseDialogLogic::fillPatternCaptions() {
    for (int n = 1; n <= kExpensePatterns; ++n) {
        std::string& caption = patternCaptions_[n - 1];
        // The caption is cleared first, so a file that is now missing leaves an empty caption.
        caption.clear();
        auto lines = readLines(session_, ExpensePatternFile(session_.folders().work, n),
                               kExpensePatternRows);
        if (!lines) continue;
        for (const std::string& text : *lines) {
            const PatternLine line = readPatternLine(text);
            // Lines without a short name are skipped. A line shows its rate as typed, for example
            // "管理(10%) ".
            if (!line.shortName.empty())
                caption += line.shortName + "(" + line.submittedRate + "%) ";
        }
    }
}

void ExpenseDialogLogic::EnterPattern(int n) {
    // Patterns are entered only on a detail sheet.
    if (!lineMode_) return;
    auto lines =
        readLines(session_, ExpensePatternFile(session_.folders().work, n), kExpensePatternRows);
    if (!lines) return;
    std::vector<LineInput> commands;
    for (const std::string& text : *lines) {
        const PatternLine pattern = readPatternLine(text);
        Money submitted = rateOf(pattern.submittedRate);
        // Lines whose submitted rate is zero, or is no number, are not written.
        if (submitted.isZero()) continue;
        LineInput line;
        line.name = FieldSafeText(pattern.name);
        line.unit = FieldSafeText(pattern.unit);
        line.costQuantity = rateOf(pattern.costRate);
        line.submittedQuantity = submitted;
        // Without a kind, the LineInput keeps its default kind.
        if (pattern.kind) line.kind = *pattern.kind;
        line.dataGroup = Money::fromInteger(kPatternLineGroup);
        commands.push_back(std::move(line));
    }
    LineInput sum;
    sum.name = "【合　　計】";
    sum.kind = LineKind::SumLine;
    sum.dataGroup = Money::fromInteger(kSumLineGroup);
    // The sum line is appended even when no pattern line remains.
    commands.push_back(std::move(sum));
    // Every row the pattern fills must be free of hiding range sums, or none is written.
    int first = std::max(session_.selection().top, 1);
    // The rows from first to first + count - 1 are checked. For example, top 5 with two lines and
    // the sum checks rows 5, 6 and 7.
    for (int row = first; row < first + static_cast<int>(commands.size()); ++row) {
        if (!rowOutsideHidingRanges(session_, row)) return;
    }
    for (LineInput& line : commands)
        session_.Execute(Command::Write(CommandName::MultiWrite, std::move(line)));
    // The series closes with a checkpoint, so the work files and the undo history hold it.
    session_.Execute(Command::Plain(CommandName::SaveRecord));
    // Entering a pattern closes the dialog; a refusal above leaves it open.
    open_ = false;
}

void ExpenseDialogLogic::EditPattern(int n,
                                     const std::function<void(ExpensePatternEditor&)>& host) {
    if (!lineMode_) return;
    try {
        ExpensePatternEditor editor(ExpensePatternFile(session_.folders().work, n));
        // An empty host only reads the file, without showing it.
        if (host) host(editor);
    } catch (const std::runtime_error& e) {
        AskUser(session_.user(), session_.title(), "確認", MessageIcon::Error, Buttons::Ok,
                e.what());
    }
    // The captions are refreshed whether the edit succeeded or failed.
    fillPatternCaptions();
}

// ---------------------------------------------------------------------------------------------

std::optional<ExpenseDialogLogic> OpenExpenseDialog(Session& session) {
    if (session.lineMode()) {
        // On a detail sheet, the bottom row is checked against the hiding range sums.
        if (!rowOutsideHidingRanges(session, std::max(session.selection().bottom, 1))) {
            return std::nullopt;
        }
        return ExpenseDialogLogic(session);
    }
    EstimateDocument& doc = session.document();
    // On the breakdown sheet, a selection starting at the first row is refused.
    if (session.selection().top <= 1) {
        Notice(session, "先頭行に諸経費を入れる事はできません。");
        return std::nullopt;
    }
    int bottom = session.selection().bottom;
    if (bottom <= doc.sectionCount() && RowHoldsEstimate(doc.sections[bottom])) {
        Notice(session, kRowHoldsEstimate);
        return std::nullopt;
    }
    // The undo checkpoint is taken only after every refusal, so a refused command leaves no
    // checkpoint.
    session.workspace().SaveItems(Checkpoint::Undo);
    return ExpenseDialogLogic(session);
}

}  // namespace quorvel
