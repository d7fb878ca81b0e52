#include "editing/line_actions.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "core/calculation.h"
#include "core/estimate_text.h"
#include "core/session.h"
#include "editing/actions.h"
#include "editing/clipboard_table.h"
#include "editing/data_select_dialog.h"
#include "editing/edit_frame.h"
#include "editing/welfare_dialog.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kVersionLine = "[Version]=2.00";

fs::path copyBufferPath(Session& session) {
    return session.workspace().files().folder() / "copydata.tmp";
}

fs::path clipboardBufferPath(Session& session) {
    return session.workspace().files().folder() / "clipdata.tmp";
}

EstimateDocument& doc(Session& session) {
    return session.document();
}

int lineCount(Session& session) {
    return session.document().lineCount();
}

// The row the commands work at: the top of the selection.
int editRow(Session& session) {
    return std::max(session.selection().top, 1);
}

// The last selected row that holds a line.
int lastSelectedLine(Session& session) {
    return std::min(std::max(session.selection().bottom, editRow(session)), lineCount(session));
}

void selectRow(Session& session, int row) {
    session.selection() = {row, row};
}

void growTo(EstimateDocument& document, int count) {
    while (document.lineCount() < count)
        document.lines.push_back(LineRecord());
}

void showError(Session& session, const std::string& message) {
    AskUser(session.user(), session.title(), "確認", MessageIcon::Error, Buttons::Ok, message);
}

void recalculate(Session& session) {
    CalcOutcome outcome = Recalculate(session.document(), 0);
    if (!outcome.ok) Notice(session, outcome.message);
}

void insertLines(Session& session) {
    const int row = editRow(session);
    const int count = std::max(session.selection().bottom, row) - row + 1;
    LineEdit(session, [&] {
        if (row <= lineCount(session)) {
            for (int i = 0; i < count; ++i)
                doc(session).InsertLine(row);
        }
        return true;
    });
}

void deleteLines(Session& session) {
    const int row = editRow(session);
    if (row > lineCount(session)) return;
    const int count = lastSelectedLine(session) - row + 1;
    LineEdit(session, [&] {
        std::vector<LineRecord>& lines = doc(session).lines;
        for (int i = 0; i < count; ++i) {
            lines.erase(lines.begin() + row);
            AdjustRangesForDelete(lines, row);
        }
        selectRow(session, row);
        return true;
    });
}

void eraseLines(Session& session) {
    const int row = editRow(session);
    if (row > lineCount(session)) return;
    const int last = lastSelectedLine(session);
    for (int i = row; i <= last; ++i) {
        if (doc(session).lines[i].get(line::Kind) >= LineKind::Title) return;
    }
    LineEdit(session, [&] {
        for (int i = row; i <= last; ++i)
            doc(session).lines[i] = LineRecord();
        return true;
    });
}

// Moves the top selected line one row; ranges keep their row numbers, so the line may enter or
// leave a range.
void moveLine(Session& session, int step) {
    const int row = editRow(session);
    const int target = row + step;
    if (row > lineCount(session) || target < 1 || target > lineCount(session)) return;
    LineEdit(session, [&] {
        std::swap(doc(session).lines[row], doc(session).lines[target]);
        selectRow(session, target);
        return true;
    });
}

// The version line, then one line text per line; the section number is written as 0.
std::string bufferText(const std::vector<LineRecord>& lines) {
    std::string bytes(kVersionLine);
    bytes += "\r\n";
    for (const LineRecord& line : lines) {
        bytes += FormatDataLine(line, {});
        bytes += "\r\n";
    }
    return bytes;
}

bool writeBuffer(Session& session, const fs::path& file, const std::vector<LineRecord>& lines) {
    try {
        WriteFileAtomically(file, bufferText(lines));
        return true;
    } catch (const FileError& e) {
        showError(session, e.what());
        return false;
    }
}

// The copy buffer keeps every field for the pastes; the clipboard gets the same lines as
// tab-separated rows for a spreadsheet.
bool copyLines(Session& session) {
    const int row = editRow(session);
    std::vector<LineRecord> copied;
    for (int i = row; i <= lastSelectedLine(session); ++i)
        copied.push_back(doc(session).lines[i]);
    if (!writeBuffer(session, copyBufferPath(session), copied)) return false;
    if (!copied.empty()) session.user().setClipboardText(LinesAsTable(copied));
    return true;
}

// The line texts of a buffer file; nullopt when it is missing or does not start with the
// version line.
std::optional<std::vector<std::string>> readBuffer(Session& session, const fs::path& file) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadFileBytes(file);
    } catch (const FileError& e) {
        showError(session, e.what());
        return std::nullopt;
    }
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines = SplitLines(*bytes);
    if (lines.empty() || lines[0] != kVersionLine) return std::nullopt;
    lines.erase(lines.begin());
    return lines;
}

// Pastes a buffer file from the selected row down, inserting or overwriting. A line that cannot
// be read stops the paste; the lines before it stay and are calculated and written like any
// other paste.
void pasteBuffer(Session& session, const fs::path& file, bool insert) {
    int row = editRow(session);
    if (insert) selectRow(session, row);
    bool pasted = LineEdit(session, [&] {
        auto buffer = readBuffer(session, file);
        if (!buffer) return false;
        EstimateDocument& document = doc(session);
        growTo(document, row - 1);
        const std::string fileName = PathText(file);
        for (std::size_t i = 0; i < buffer->size(); ++i) {
            LineRecord line;
            try {
                line = ParseDataLine((*buffer)[i], fileName, static_cast<int>(i) + 2);
            } catch (const FormatError& e) {
                showError(session, e.reason());
                break;
            }
            line.set(line::SectionNumber, 0);
            if (insert && row <= document.lineCount()) document.InsertLine(row);
            growTo(document, row);
            document.lines[row] = line;
            ++row;
        }
        return true;
    });
    // The selection may have changed even when nothing was pasted.
    if (!pasted) session.NotifyChanged();
}

// Spreadsheet rows become items, any other text text-only lines (see LinesFromClipboard); they
// are pasted, inserting, through a buffer file of their own. A row that cannot be read stops
// the paste before anything changes.
void pasteClipboard(Session& session) {
    ClipboardLines pasted = LinesFromClipboard(session.user().clipboardText());
    if (!pasted.error.empty()) {
        showError(session, pasted.error);
        return;
    }
    if (pasted.lines.empty()) return;
    const fs::path file = clipboardBufferPath(session);
    if (!writeBuffer(session, file, pasted.lines)) return;
    pasteBuffer(session, file, true);
}

void selectAll(Session& session) {
    session.selection() = {1, std::max(lineCount(session), 1)};
    session.NotifyChanged();
}

void selectFirst(Session& session) {
    selectRow(session, 1);
    session.NotifyChanged();
}

void cancelSelection(Session& session) {
    if (lineCount(session) < 1) return;
    selectFirst(session);
}

void selectLast(Session& session) {
    if (lineCount(session) < 1) return;
    selectRow(session, lineCount(session));
    session.NotifyChanged();
}

// Line mode's rename: a new name for the open section, kept in the section list.
void renameOpenSection(Session& session) {
    EstimateDocument& document = doc(session);
    auto name = session.user().prompt(
        {session.title(), "内訳名入力", document.openRow().get(section::Name)});
    if (!name) return;
    session.workspace().SaveItems(Checkpoint::Undo);
    document.openRow().set(section::Name, FieldSafeText(*name));
    session.workspace().SaveItems(Checkpoint::Work);
    recalculate(session);
    session.workspace().SaveRecord(Checkpoint::Work);
    session.NotifyChanged();
}

// The name picked for the open section comes back as the WM_KEITO command the section-name list
// answers with.
void pickSectionName(Session& session) {
    PickSectionName(session, [&session](int group, const std::string& current) {
        RunSelectionListWithoutWindow(session, group, current);
    });
}

// Names a total or sum line; its 仕様 text is dropped. Not an undo step and no recalculation,
// but the estimate counts as changed so closing asks to save it.
void renameTotalLine(Session& session, int row) {
    LineRecord& line = doc(session).lines[row];
    std::string name = line.get(line::Name);
    auto entered =
        session.user().prompt({session.title(), "名称を入力してください", GetField(name, 1)});
    if (!entered) return;
    line.set(line::Name, JoinLineName(FieldSafeText(*entered), ""));
    doc(session).modified = true;
    session.NotifyChanged();
}

// The legal welfare lines are replaced as a whole: they are selected, deleted on Yes, and the
// legal welfare dialog takes over with what they held; without a window it shows and closes.
void reenterLegalWelfare(Session& session) {
    ReenterLegalWelfare(session, [](Session& s, const StoredWelfare& stored) {
        if (auto dialog = OpenWelfareDialog(s, stored)) dialog->Cancel();
    });
}

// The row edit (grid double-click, 新規データ入力). The dialogs are the window's; here runs what
// needs none.
void editTheRow(Session& session) {
    const int row = editRow(session);
    switch (EditorForRow(session.document(), row)) {
        case RowEditor::NotEditable:
            Notice(session, "このデータはここでは修正できません");
            break;
        case RowEditor::Caption:
            renameTotalLine(session, row);
            break;
        case RowEditor::LegalWelfare:
            reenterLegalWelfare(session);
            break;
        case RowEditor::SectionName:
            renameOpenSection(session);
            break;
        case RowEditor::LineEntry:
        case RowEditor::TakeoffLineEntry:
        case RowEditor::CalculatedUnitPrice:
            break;
    }
}

// Runs the line-mode command in line mode and the section list's meaning of the same action
// otherwise. On the take-off page the take-off sheet has commands of its own.
void add(ActionTable& table, const std::string& name, void (*lineCommand)(Session&)) {
    table[name] = [name, lineCommand](Session& session) {
        if (!session.lineMode()) {
            RunSectionModeAction(name, session);
            return;
        }
        if (session.page() == Page::Takeoff) return;
        lineCommand(session);
    };
}

}  // namespace

RowEditor EditorForRow(const EstimateDocument& document, int row) {
    if (row < 1 || row > document.lineCount()) return RowEditor::LineEntry;
    const int kind = document.lines[row].get(line::Kind);
    if (LineKind::IsPercentage(kind)) return RowEditor::CalculatedUnitPrice;
    switch (kind) {
        case LineKind::ConsumptionTax:
            return RowEditor::NotEditable;
        case LineKind::RangeSumHiding:
        case LineKind::RangeSumShowing:
        case LineKind::Subtotal:
        case LineKind::MidSum:
        case LineKind::SumLine:
            return RowEditor::Caption;
        case LineKind::LegalWelfare:
        case LineKind::LegalWelfareTotal:
            return RowEditor::LegalWelfare;
        case LineKind::Title:
            return RowEditor::SectionName;
        default:
            break;
    }
    if (kind > LineKind::Title && kind <= 200) return RowEditor::TakeoffLineEntry;
    return RowEditor::LineEntry;
}

void RegisterLineActions(ActionTable& table) {
    add(table, CommandId::Insert, insertLines);
    add(table, CommandId::Delete, deleteLines);
    add(table, CommandId::Erase, eraseLines);
    add(table, CommandId::MoveUp, [](Session& s) { moveLine(s, -1); });
    add(table, CommandId::MoveDown, [](Session& s) { moveLine(s, +1); });
    add(table, CommandId::Copy, [](Session& s) { copyLines(s); });
    // Lines that did not reach the copy buffer are not deleted.
    add(table, CommandId::Cut, [](Session& s) {
        if (copyLines(s)) deleteLines(s);
    });
    add(table, CommandId::PasteInsert, [](Session& s) { pasteBuffer(s, copyBufferPath(s), true); });
    add(table, CommandId::PasteOver, [](Session& s) { pasteBuffer(s, copyBufferPath(s), false); });
    add(table, CommandId::FromClipboard, pasteClipboard);
    add(table, CommandId::SelectAll, selectAll);
    add(table, CommandId::CancelSelection, cancelSelection);
    add(table, CommandId::TopLine, selectFirst);
    add(table, CommandId::LastLine, selectLast);
    add(table, CommandId::RenameSection, renameOpenSection);
    add(table, CommandId::PickSectionName, pickSectionName);
    add(table, CommandId::NewData, editTheRow);
}

}  // namespace quorvel
