/*
 * Runs the selection list for two groups without its window. Section names are sent as a Keito
 * command, with the chosen section number in front. A note is written as a text line through the
 * session. Open sets the group and reloads the database rows and the recent-notes file. Choose or
 * HandEntry then applies one text and keeps the command in applied_. AddText, UpdateText and
 * DeleteText change the stored texts and relist them. SaveNotes writes the recent notes back. The
 * two free functions run the list by prompt alone, or start it for the section name under the
 * selection.
 */
#include "editing/data_select_dialog.h"

#include <algorithm>
#include <ctime>

#include "common/files.h"
#include "common/text.h"
#include "core/calculation.h"
#include "database/unit_prices.h"
#include "editing/storage_notices.h"

namespace quorvel {

namespace {

std::tm now() {
    std::time_t t = std::time(nullptr);
    // The tm is copied out of localtime's shared buffer at once, so a later call cannot change the
    // value returned.
    return *std::localtime(&t);
}

// The recent-notes list holds at most 20 entries, newest first.
constexpr std::size_t kNoteLimit = 20;
// These notes are used when comment.lst is missing, empty or cannot be read.
const std::vector<std::string> kFactoryNotes = {"御支給品", "撤去品流用", "既設品流用", "別途工事"};

std::filesystem::path noteFile(Session& session) {
    // Open reads this file and SaveNotes writes it.
    return session.folders().work / "conf" / "comment.lst";
}

}  // namespace

DataSelectLogic::DataSelectLogic(Session& session, const Databases& databases,
                                 std::function<std::string()> date)
    : session_(session), db_(databases), date_(std::move(date)), notes_(kFactoryNotes) {}

const std::vector<std::string>& DataSelectLogic::SectionNumbers() {
    static const std::vector<std::string> numbers = [] {
        std::vector<std::string> list;
        for (int n = 1; n <= 10; ++n)
            list.push_back(std::to_string(n) + ".");
        for (char c = 'A'; c <= 'Z'; ++c)
            list.push_back(c == 'I' ? std::string("I..") : std::string(1, c) + ".");
        return list;
    }();
    return numbers;
}

const std::string& DataSelectLogic::commandName() const {
    static const std::string keito = "WM_KEITO", note = "WM_ITEMNOTE";
    return sectionNames() ? keito : note;
}

const std::string& DataSelectLogic::title() const {
    static const std::string names = "内訳名選択", notes = "特記事項選択";
    return sectionNames() ? names : notes;
}

std::string DataSelectLogic::today() const {
    return date_ ? date_() : ShortDate(now());
}

void DataSelectLogic::Open(int group, const std::string& current) {
    // Any group other than kNoteGroup is treated as the section-name group.
    group_ = group == kNoteGroup ? kNoteGroup : kSectionNameGroup;
    current_ = current;
    applied_ = Command();
    // When the section already has a name, the number is cleared. apply would otherwise put a
    // stale number in front of the new text.
    if (sectionNames() && !current.empty()) sectionNumber.clear();
    relist();
    try {
        auto lines = ReadTextLines(noteFile(session_));
        // The file replaces the current notes only when it holds at least one line.
        if (lines && !lines->empty()) notes_ = *lines;
    } catch (const std::exception&) {
        // An unreadable list: the choices as they are.
    }
}

void DataSelectLogic::relist() {
    try {
        rows_ = SelectionTexts(db_, group_);
    } catch (const DatabaseError& e) {
        rows_.clear();
        ShowNotice(session_.user(), session_.title(), "確認", e.what());
    }
}

void DataSelectLogic::Choose(std::optional<std::size_t> row) {
    // No row, or a row past the end, applies an empty text.
    const std::string text = row && *row < rows_.size() ? rows_[*row].text : "";
    if (!sectionNames() && !Trim(amountText).empty()) {
        // The amount text moves to the front with no duplicate. For example, [a, b, c] with
        // amountText "b" becomes [b, a, c], and then the list is cut to 20.
        notes_.erase(std::remove(notes_.begin(), notes_.end(), amountText), notes_.end());
        notes_.insert(notes_.begin(), amountText);
        if (notes_.size() > kNoteLimit) notes_.resize(kNoteLimit);
    }
    apply(text);
}

bool DataSelectLogic::HandEntry() {
    // The prompt starts with current_. Cancelling applies nothing and returns false.
    auto typed = session_.user().prompt({"Harlowe", session_.title(), current_});
    if (!typed) return false;
    apply(*typed);
    return true;
}

void DataSelectLogic::apply(const std::string& chosen) {
    const std::string text = FieldSafeText(StripLineBreaks(chosen));
    if (sectionNames()) {
        // The number is trimmed and goes directly in front of the text, with nothing between them.
        applied_ = Command::WithText(CommandName::Keito, FieldSafeText(Trim(sectionNumber)) + text);
        session_.Execute(applied_);
        if (!session_.lineMode()) {
            // Ready for the next row.
            const int row = std::max(session_.selection().top, 1);
            const EstimateDocument& doc = session_.document();
            current_ = row <= doc.sectionCount()
                           ? doc.sections[static_cast<std::size_t>(row)].get(section::Name)
                           : "";
        }
        return;
    }
    LineInput line;
    line.name = text;
    if (quantityOne) line.unit = FieldSafeText(unit);
    // A note always has quantity 1. It carries a unit only when quantityOne is set, and then it is
    // a TextAmount line.
    line.costQuantity = line.submittedQuantity = Money::fromInteger(1);
    line.kind = quantityOne ? LineKind::TextAmount : LineKind::TextOnly;
    line.dataGroup = Money::fromInteger(99999);
    line.origin = LineOrigin::LineEntry;
    line.amountText = FieldSafeText(amountText);
    applied_ = Command::Write(CommandName::ItemNote, line);
    if (session_.lineMode()) {
        // The items are saved before the write, so an undo brings back the lines as they were.
        session_.workspace().SaveItems(Checkpoint::Undo);
        session_.WriteLine(line, false, true);
        return;
    }
    session_.Execute(applied_);
}

void DataSelectLogic::AddText() {
    auto typed = session_.user().prompt({session_.title(), "名称を入力してください。", ""});
    // A cancelled prompt adds nothing and does not relist.
    if (!typed) return;
    WrittenOrShown(session_.user(), session_.title(), "名称を登録",
                   [&] { AddSelectionText(db_, group_, *typed, today()); });
    relist();
}

void DataSelectLogic::UpdateText(std::optional<std::size_t> row) {
    // No row, or a row past the end, does nothing. The same holds for DeleteText.
    if (!row || *row >= rows_.size()) return;
    auto typed =
        session_.user().prompt({session_.title(), "名称を入力してください。", rows_[*row].text});
    if (!typed) return;
    WrittenOrShown(session_.user(), session_.title(), "名称を修正",
                   [&] { UpdateSelectionText(db_, rows_[*row].id, *typed, today()); });
    relist();
}

void DataSelectLogic::DeleteText(std::optional<std::size_t> row) {
    if (!row || *row >= rows_.size()) return;
    // Deleting happens only after a Yes to the confirmation. Any other answer leaves the row as it
    // is.
    if (AskUser(session_.user(), session_.title(), "確認", MessageIcon::Question, Buttons::YesNo,
                "削除していいですか") != Answer::Yes) {
        return;
    }
    WrittenOrShown(session_.user(), session_.title(), "名称を削除",
                   [&] { UnitPriceMaster(db_).Delete(group_, rows_[*row].id); });
    relist();
}

void DataSelectLogic::SaveNotes() const {
    // An empty list is never written, so the file is left untouched.
    if (notes_.empty()) return;
    try {
        WriteTextLines(noteFile(session_), notes_);
    } catch (const std::exception&) {
        // The list is a convenience; a folder that cannot be written loses only it.
    }
}

void RunSelectionListWithoutWindow(Session& session, int group, const std::string& current) {
    const Databases* databases = ReadyDatabases(session);
    // Without databases nothing runs. Otherwise only the typed text is applied, and then the notes
    // are saved.
    if (!databases) return;
    DataSelectLogic list(session, *databases);
    list.Open(group, current);
    list.HandEntry();
    list.SaveNotes();
}

void PickSectionName(Session& session, const SelectionListRunner& run) {
    const EstimateDocument& doc = session.document();
    std::string current;
    if (session.lineMode()) {
        // In line mode the name comes from the open row. Otherwise it comes from the section at
        // the selection top, taken as at least 1. Past the last section it stays empty.
        current = doc.openRow().get(section::Name);
    } else if (const int row = std::max(session.selection().top, 1); row <= doc.sectionCount()) {
        current = doc.sections[static_cast<std::size_t>(row)].get(section::Name);
    }
    run(kSectionNameGroup, current);
}

}  // namespace quorvel
