#include "editing/section_actions.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/files.h"
#include "common/text.h"
#include "core/session.h"
#include "core/takeoff_record.h"
#include "core/work_files.h"
#include "editing/actions.h"
#include "editing/data_select_dialog.h"
#include "editing/edit_frame.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

// The section a copy or cut remembered for the paste. It stays on its section through inserts
// and deletes; once that section is deleted (a cut, or a delete after a copy) its record and work
// files are kept aside, so the paste brings back what was removed and not whatever moved into
// its place.
struct RememberedSection {
    int position = 0;   // the remembered section while it is in the list; 0 otherwise
    bool kept = false;  // removed from the list: record below, files in keptFiles()
    SectionRecord record;
};

// One per work folder: the program has one main window, but tests and tools run several
// sessions in one process.
RememberedSection& remembered(Session& session) {
    static std::map<fs::path, RememberedSection> bySession;
    return bySession[session.workspace().files().workFolder()];
}

struct SectionFiles {
    fs::path sheet;
    fs::path takeoff;
    fs::path settings;
};

SectionFiles filesOf(Session& session, int n) {
    const WorkFiles& files = session.workspace().files();
    return {files.sheet(n), files.takeoff(n), files.settings(n)};
}

// A folder of its own, out of reach of the sweeps of the work folder by extension, so a cut
// section lives as long as the memory of it.
SectionFiles keptFiles(Session& session) {
    fs::path folder = session.workspace().files().folder() / "cut";
    return {folder / "WITEM.WRK", folder / "WITEM.PUP", folder / "DATASORT.WRK"};
}

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

void removeFiles(const SectionFiles& files) {
    removeQuietly(files.sheet);
    removeQuietly(files.takeoff);
    removeQuietly(files.settings);
}

// Makes the files found at `from` section n's, every record stamped with n; a file missing at
// `from` leaves none at n. The sheet goes through the workspace so its cache of formatted
// sections never serves the old content under the new number.
void placeFiles(Session& session, const SectionFiles& from, int n) {
    SectionFiles to = filesOf(session, n);
    if (FileExists(from.sheet)) {
        session.workspace().save(n, ReadSheetFile(from.sheet));
    } else {
        removeQuietly(to.sheet);
    }
    if (FileExists(from.takeoff)) {
        std::vector<TakeoffRecord> rows = ReadTakeoffFile(from.takeoff);
        for (TakeoffRecord& row : rows)
            row.set(takeoff::SectionNumber, n);
        WriteTakeoffFile(to.takeoff, rows);
    } else {
        removeQuietly(to.takeoff);
    }
    if (from.settings != to.settings && !CopyFileBytes(from.settings, to.settings)) {
        removeQuietly(to.settings);
    }
}

void moveFiles(Session& session, int from, int to) {
    placeFiles(session, filesOf(session, from), to);
    removeFiles(filesOf(session, from));
}

void keepCopy(Session& session, int n) {
    SectionFiles from = filesOf(session, n);
    SectionFiles to = keptFiles(session);
    std::error_code ignored;
    fs::create_directories(to.sheet.parent_path(), ignored);
    if (!CopyFileBytes(from.sheet, to.sheet)) removeQuietly(to.sheet);
    if (!CopyFileBytes(from.takeoff, to.takeoff)) removeQuietly(to.takeoff);
    if (!CopyFileBytes(from.settings, to.settings)) removeQuietly(to.settings);
}

// New rows up to row n; files left behind at those numbers must not become their lines.
void appendSections(Session& session, int n) {
    EstimateDocument& doc = session.document();
    while (doc.sectionCount() < n) {
        doc.sections.push_back(SectionRecord::NewSection());
        removeFiles(filesOf(session, doc.sectionCount()));
    }
}

bool holdsRange(const SectionRecord& row) {
    int kind = row.get(section::Kind);
    return SectionKind::IsRangeTotal(kind) || kind == SectionKind::Subtotal;
}

// A section inserted at the first section of a range joins it.
void adjustRangesForInsert(std::vector<SectionRecord>& sections, int j) {
    const Money one = Money::fromInteger(1);
    const Money at = Money::fromInteger(j);
    for (std::size_t i = 1; i < sections.size(); ++i) {
        SectionRecord& row = sections[i];
        if (!holdsRange(row)) continue;
        Money first = row.get(section::RangeFirst);
        Money last = row.get(section::RangeLast);
        if (first > at) {
            row.set(section::RangeFirst, first + one);
            row.set(section::RangeLast, last + one);
        } else if (last >= at) {
            row.set(section::RangeLast, last + one);
        }
    }
}

void adjustRangesForDelete(std::vector<SectionRecord>& sections, int j) {
    const Money one = Money::fromInteger(1);
    const Money at = Money::fromInteger(j);
    for (std::size_t i = 1; i < sections.size(); ++i) {
        SectionRecord& row = sections[i];
        if (!holdsRange(row)) continue;
        Money first = row.get(section::RangeFirst);
        Money last = row.get(section::RangeLast);
        if (first > at) {
            row.set(section::RangeFirst, first - one);
            row.set(section::RangeLast, last - one);
        } else if (last >= at) {
            row.set(section::RangeLast, last - one);
        }
    }
}

// The sections in a removed parent's range move up a level; the children of a first-level
// parent become ordinary sections. Only hierarchy rows have levels: a subtotal, tax or sum row
// inside the range keeps its kind.
void raiseChildren(std::vector<SectionRecord>& sections, int parent) {
    const SectionRecord& row = sections[parent];
    const std::int64_t count = static_cast<std::int64_t>(sections.size()) - 1;
    std::int64_t first = std::max<std::int64_t>(row.get(section::RangeFirst).wholeUnits(), 1);
    std::int64_t last = std::min(row.get(section::RangeLast).wholeUnits(), count);
    for (std::int64_t i = first; i <= last; ++i) {
        if (i == parent) continue;
        SectionRecord& child = sections[static_cast<std::size_t>(i)];
        int kind = child.get(section::Kind);
        if (!SectionKind::IsRangeTotal(kind) && !SectionKind::IsRangeMember(kind)) continue;
        --kind;
        if (kind == 19 || kind == 29) kind = SectionKind::Ordinary;
        child.set(section::Kind, kind);
    }
}

// The lines in memory are the open section's: when that section was replaced, the section now
// at its number is opened from its work file, so a later write cannot put the old lines there.
void reopen(Session& session, int n) {
    EstimateDocument& doc = session.document();
    doc.OpenSection(n, session.workspace().LoadSectionLines(n));
}

int selectedRow(Session& session) {
    return std::max(session.selection().top, 1);
}

int sectionCount(Session& session) {
    return session.document().sectionCount();
}

SectionRecord& sectionAt(Session& session, int n) {
    return session.document().sections[static_cast<std::size_t>(n)];
}

int kindAt(Session& session, int n) {
    return sectionAt(session, n).get(section::Kind);
}

std::string nameAt(Session& session, int n) {
    return sectionAt(session, n).get(section::Name);
}

void remember(Session& session, int n) {
    remembered(session) = {n, false, {}};
    removeFiles(keptFiles(session));
}

void insertSection(Session& session) {
    const int j = selectedRow(session);
    if (j > sectionCount(session)) {
        Notice(session, "ここに割込することはできません。");
        return;
    }
    if (Ask(session, Buttons::YesNo, GetField(nameAt(session, j), 1) + "以降１つずらしますか？") !=
        Answer::Yes) {
        return;
    }
    SectionEdit(session, [&] {
        InsertSectionRow(session, j);
        return true;
    });
}

void deleteSection(Session& session) {
    const int j = selectedRow(session);
    if (j > sectionCount(session)) {
        Notice(session, "ここには削除する工種がありません。");
        return;
    }
    if (Ask(session, Buttons::YesNo | Buttons::SafeDefault,
            nameAt(session, j) + " を削除しますか？") != Answer::Yes) {
        return;
    }
    SectionEdit(session, [&] {
        RemoveSectionRow(session, j);
        return true;
    });
}

void copySection(Session& session) {
    const int row = selectedRow(session);
    if (row > sectionCount(session)) {
        Notice(session, "ここには複写するデータがありません。");
        return;
    }
    if (kindAt(session, row) == SectionKind::RangeTotalFirst) {
        Notice(session, "階層元はコピーできません");
        return;
    }
    remember(session, row);
    Notice(session, "工 種 :" + nameAt(session, row) + "を複写しました。");
}

void cutSection(Session& session) {
    const int row = selectedRow(session);
    if (row > sectionCount(session)) {
        Notice(session, "ここには切り取るデータがありません。");
        return;
    }
    if (kindAt(session, row) == SectionKind::RangeTotalFirst) {
        Notice(session, "階層元は切り取りできません");
        return;
    }
    Notice(session, "工 種 :" + nameAt(session, row) + "を切り取りました。");
    remember(session, row);
    // Answered No, the section stays and is remembered as by a copy.
    deleteSection(session);
}

void pasteSection(Session& session) {
    const int target = selectedRow(session);
    const int count = sectionCount(session);
    if (target <= count && kindAt(session, target) == SectionKind::RangeTotalFirst) {
        Notice(session, "階層元に貼り付ける事はできません");
        return;
    }
    const RememberedSection& source = remembered(session);
    SectionRecord record;
    SectionFiles files;
    if (source.kept) {
        record = source.record;
        files = keptFiles(session);
    } else if (source.position >= 1 && source.position <= count) {
        record = sectionAt(session, source.position);
        files = filesOf(session, source.position);
    } else {
        return;  // nothing copied or cut yet
    }
    std::string where = target > count ? std::to_string(target) : nameAt(session, target);
    if (Ask(session, Buttons::YesNo | Buttons::SafeDefault,
            record.get(section::Name) + " を" + where + ":に貼付ますか？") != Answer::Yes) {
        return;
    }
    // An undo step like every section edit: without it undo would also take back the edit before.
    SectionEdit(session, [&] {
        EstimateDocument& doc = session.document();
        if (target > count) {
            appendSections(session, target);
            // Ranges that ran to the old end take in the rows appended after it.
            const Money oldLast = Money::fromInteger(count);
            const Money appended = Money::fromInteger(target - count);
            for (int i = 1; i <= count; ++i) {
                SectionRecord& row = doc.sections[static_cast<std::size_t>(i)];
                if (holdsRange(row) && row.get(section::RangeLast) == oldLast) {
                    row.set(section::RangeLast, oldLast + appended);
                }
            }
        }
        sectionAt(session, target) = record;
        placeFiles(session, files, target);
        if (doc.openSection == target) reopen(session, target);
        return true;
    });
}

void selectAll(Session& session) {
    session.selection() = {1, std::max(sectionCount(session), 1)};
    session.NotifyChanged();
}

void selectLast(Session& session) {
    const int count = sectionCount(session);
    if (count < 1) return;
    session.selection() = {count, count};
    session.NotifyChanged();
}

// The prompt starts from the name as the list shows it (its first field, without the
// indentation of hierarchy levels), and the entered text becomes the whole name.
void renameSelected(Session& session) {
    const int row = selectedRow(session);
    appendSections(session, row);
    auto text =
        session.user().prompt({session.title(), "内訳名入力", GetField(nameAt(session, row), 1)});
    if (!text) return;
    SectionEdit(session, [&] {
        sectionAt(session, row).set(section::Name, FieldSafeText(*text));
        return true;
    });
}

// The name comes back as the WM_KEITO command the section-name list answers with.
void pickName(Session& session) {
    PickSectionName(session, [&session](int group, const std::string& current) {
        RunSelectionListWithoutWindow(session, group, current);
    });
}

// Renames take no undo step, but the section list is written at once: opening a section reads
// the list back from its work file, which would otherwise lose the new name.
void storeRename(Session& session) {
    session.document().modified = true;
    session.workspace().SaveItems(Checkpoint::Work);
    session.NotifyChanged();
}

void renameRow(Session& session, int row, const std::string& caption, const std::string& initial) {
    auto text = session.user().prompt({session.title(), caption, initial});
    if (!text) return;
    sectionAt(session, row).set(section::Name, FieldSafeText(*text));
    storeRename(session);
}

void editSpecialNote(Session& session, int row) {
    SectionRecord& record = sectionAt(session, row);
    auto name = session.user().prompt(
        {session.title(), "コメントを入力してください", record.get(section::Name)});
    if (!name) return;
    record.set(section::Name, FieldSafeText(*name));
    auto note = session.user().prompt(
        {session.title(), "金額欄摘要を入力してください", record.get(section::Note)});
    if (note) record.set(section::Note, FieldSafeText(*note));
    storeRename(session);
}

// Entering a section reads the section list back from its work file.
void openSection(Session& session, int row) {
    session.ShowSheet(row);
}

void newDataInSectionMode(Session& session) {
    Notice(session, "現在は内訳モードです。");
}

using SectionCommand = void (*)(Session&);

const std::map<std::string, SectionCommand, std::less<>>& sectionCommands() {
    static const std::map<std::string, SectionCommand, std::less<>> commands{
        {CommandId::Insert, insertSection},
        {CommandId::SectionInsert, insertSection},
        {CommandId::Delete, deleteSection},
        {CommandId::SectionDelete, deleteSection},
        {CommandId::Copy, copySection},
        {CommandId::Cut, cutSection},
        {CommandId::PasteOver, pasteSection},
        {CommandId::SectionPaste, pasteSection},
        {CommandId::SelectAll, selectAll},
        {CommandId::LastLine, selectLast},
        {CommandId::RenameSection, renameSelected},
        {CommandId::PickSectionName, pickName},
        {CommandId::NewData, newDataInSectionMode},
        {CommandId::DoubleClick, SectionDoubleClick},
    };
    return commands;
}

}  // namespace

void InsertSectionRow(Session& session, int j) {
    EstimateDocument& doc = session.document();
    const int count = doc.sectionCount();
    j = std::clamp(j, 1, count + 1);
    for (int k = count; k >= j; --k)
        moveFiles(session, k, k + 1);
    removeFiles(filesOf(session, j));
    doc.sections.insert(doc.sections.begin() + j, SectionRecord::NewSection());
    adjustRangesForInsert(doc.sections, j);
    if (doc.openSection >= j) ++doc.openSection;
    RememberedSection& copied = remembered(session);
    if (copied.position >= j) ++copied.position;
}

void RemoveSectionRow(Session& session, int j) {
    EstimateDocument& doc = session.document();
    if (j < 1 || j > doc.sectionCount()) return;
    if (doc.sectionCount() == 1) appendSections(session, 2);
    if (SectionKind::IsRangeTotal(kindAt(session, j))) raiseChildren(doc.sections, j);
    RememberedSection& copied = remembered(session);
    if (copied.position == j) {
        keepCopy(session, j);
        copied = {0, true, sectionAt(session, j)};
    } else if (copied.position > j) {
        --copied.position;
    }
    const int count = doc.sectionCount();
    removeFiles(filesOf(session, j));
    for (int k = j + 1; k <= count; ++k)
        moveFiles(session, k, k - 1);
    doc.sections.erase(doc.sections.begin() + j);
    adjustRangesForDelete(doc.sections, j);
    if (doc.openSection > j) {
        --doc.openSection;
    } else if (doc.openSection == j) {
        reopen(session, std::min(j, doc.sectionCount()));
    }
}

void SectionDoubleClick(Session& session) {
    const int row = selectedRow(session);
    const int count = sectionCount(session);
    if (row == count + 1) {
        appendSections(session, row);
        openSection(session, row);
        return;
    }
    if (row > count + 1) {
        Notice(session, "内訳行を飛ばす事はできません");
        return;
    }
    const int kind = kindAt(session, row);
    const std::string name = nameAt(session, row);
    if (SectionKind::IsRangeTotal(kind)) {
        renameRow(session, row, "階層元の名称を入力してください", name);
    } else if (SectionKind::IsExpense(kind)) {
        renameRow(session, row, "諸経費の名称を入力してください", name);
    } else if (kind == SectionKind::Discount || kind == SectionKind::Subtotal ||
               kind == SectionKind::MidSum || kind == SectionKind::SumLine) {
        renameRow(session, row, "名称を入力してください", name);
    } else if (kind == SectionKind::ConsumptionTax) {
        Notice(session, "この項目は編集できません。");
    } else if (kind == SectionKind::SpecialNote) {
        editSpecialNote(session, row);
    } else if (kind == SectionKind::LegalWelfare || kind == SectionKind::LegalWelfareTotal) {
        renameRow(session, row, "法定福利費の名称を入力してください", GetField(name, 1));
    } else {
        openSection(session, row);
    }
}

void RunSectionModeAction(const std::string& name, Session& session) {
    if (session.page() == Page::Takeoff) return;
    const auto& commands = sectionCommands();
    auto command = commands.find(name);
    if (command != commands.end()) command->second(session);
}

void RegisterSectionActions(ActionTable& table) {
    // The section list's context menu, shown on the breakdown sheet only.
    for (const char* name :
         {CommandId::SectionInsert, CommandId::SectionDelete, CommandId::SectionPaste}) {
        table[name] = [command = std::string(name)](Session& session) {
            if (!session.lineMode()) RunSectionModeAction(command, session);
        };
    }
    table[CommandId::SectionUndo] = [](Session& session) {
        if (!session.lineMode()) session.Undo();
    };
    // The grid double-click: the row edit on a detail sheet, the section double-click here.
    table[CommandId::DoubleClick] = [](Session& session) {
        if (!session.lineMode()) {
            RunSectionModeAction(CommandId::DoubleClick, session);
            return;
        }
        const ActionTable& actions = MainWindowActions();
        if (auto edit = actions.find(CommandId::NewData); edit != actions.end())
            edit->second(session);
    };
}

}  // namespace quorvel
