/*
 * Binds the take-off page's commands into the main window's action table. The line commands are
 * wrapped by onSheet: while the take-off sheet is shown they call the sheet's own operation, and
 * otherwise they call the action the table held before. The page's own commands ask the user for a
 * file or values and then call the exported functions. Those functions look up the shown sheet
 * again, run the file work inside withFile and report file and format errors in a dialog.
 * RegisterTakeoffSheetActions must run after the wrapped entries are in the table, because onSheet
 * reads them with at.
 */
#include "editing/takeoff_sheet_actions.h"

#include "common/amount_text.h"
#include "common/files.h"
#include "core/session.h"
#include "editing/actions.h"
#include "editing/edit_frame.h"
#include "takeoff/takeoff_sheet.h"

namespace quorvel {

namespace {

constexpr const char* kBaseCostTitle = "基礎工費変更";

// Shows the exception's text in an error dialog that has only an OK button.
void showError(Session& session, const std::exception& e) {
    AskUser(session.user(), session.title(), "確認", MessageIcon::Error, Buttons::Ok, e.what());
}

// Runs a file operation of the sheet, telling the user why it failed.
template <typename Operation>
bool withFile(Session& session, Operation operation) {
    // The operation runs only on the shown sheet; with no sheet shown the result is false and the
    // operation is never called.
    TakeoffSheet* sheet = session.shownTakeoffSheet();
    if (!sheet) return false;
    // Only FileError and FormatError are caught; each is told to the user and the result becomes
    // false, while any other exception leaves this function.
    try {
        return operation(*sheet);
    } catch (const FileError& e) {
        showError(session, e);
    } catch (const FormatError& e) {
        showError(session, e);
    }
    return false;
}

// Both parts dialogs start in the work folder's part subfolder with the parts filter and the epp
// extension; when no file is chosen, nothing follows.
std::optional<std::string> choosePartsFile(Session& session, FileRequest::Mode mode) {
    return session.user().chooseFile({mode, session.title(),
                                      PathText(session.folders().work / "part"), "",
                                      kTakeoffPartsFilter, "epp"});
}

void partsSave(Session& session) {
    TakeoffSheet* sheet = session.shownTakeoffSheet();
    // Saving parts needs a row selection; with none, the dialog never opens.
    if (!sheet || sheet->SelectedRows().empty()) return;
    if (const auto file = choosePartsFile(session, FileRequest::Mode::Save))
        SaveTakeoffParts(session, *file);
}

void partsLoad(Session& session) {
    if (!session.shownTakeoffSheet()) return;
    if (const auto file = choosePartsFile(session, FileRequest::Mode::Open))
        LoadTakeoffParts(session, *file);
}

void baseCost(Session& session) {
    TakeoffSheet* sheet = session.shownTakeoffSheet();
    if (!sheet || sheet->SelectedRows().empty()) return;
    // Both boxes start at 0; the first value becomes the cost and the second the submitted amount.
    const auto values =
        session.user().promptValues({kBaseCostTitle, {{"仕切", "0"}, {"提出", "0"}}});
    if (!values) return;
    // A value that is no amount is refused with the conversion error's text, and nothing is set.
    try {
        SetTakeoffBaseCost(session, ParseAmount((*values)[0]), ParseAmount((*values)[1]));
    } catch (const ConversionError& e) {
        Refuse(session, e.what());
    }
}

void systemName(Session& session) {
    TakeoffSheet* sheet = session.shownTakeoffSheet();
    if (!sheet) return;
    // The prompt starts with the current tab's system name, and the typed name goes to that same
    // tab.
    const auto name =
        session.user().prompt({session.title(), "系統名設定", sheet->systemNames()[sheet->tab()]});
    if (!name) return;
    try {
        sheet->NameSystem(sheet->tab(), *name);
    } catch (const FileError& e) {
        showError(session, e);
    }
}

void csv(Session& session) {
    TakeoffSheet* sheet = session.shownTakeoffSheet();
    if (!sheet) return;
    // The CSV dialog has no starting folder or name; the side written is the one the grid shows
    // after the dialog closes.
    const auto file = session.user().chooseFile(
        {FileRequest::Mode::Save, session.title(), "", "", "csvファイル|*.csv", "csv"});
    if (file) WriteTakeoffCsv(session, *file, sheet->grid().side());
}

// While the take-off page is shown the command acts on its sheet; elsewhere as it did.
void onSheet(ActionTable& table, const char* id, bool (TakeoffSheet::*operation)()) {
    // at throws when the id has no action yet, so every wrapped command must be registered first;
    // the lambda keeps its own copy of the old action.
    Action elsewhere = table.at(id);
    table[id] = [elsewhere, operation](Session& session) {
        // The sheet is looked up on every call, so the same entry changes its target as the page
        // is shown or left.
        if (TakeoffSheet* sheet = session.shownTakeoffSheet()) {
            (sheet->*operation)();
        } else {
            elsewhere(session);
        }
    };
}

}  // namespace

bool SaveTakeoffParts(Session& session, const std::string& file) {
    const bool saved =
        withFile(session, [&](TakeoffSheet& sheet) { return sheet.SaveParts(PathFromText(file)); });
    // Only a successful save is told.
    if (saved) Notice(session, kTakeoffPartsSaved);
    return saved;
}

bool LoadTakeoffParts(Session& session, const std::string& file) {
    return withFile(session,
                    [&](TakeoffSheet& sheet) { return sheet.LoadParts(PathFromText(file)); });
}

bool SetTakeoffBaseCost(Session& session, Money cost, Money submitted) {
    TakeoffSheet* sheet = session.shownTakeoffSheet();
    // False when no sheet is shown; otherwise the result of the sheet's SetBaseCost.
    return sheet && sheet->SetBaseCost(cost, submitted);
}

bool WriteTakeoffCsv(Session& session, const std::string& file, TakeoffSide side) {
    return withFile(session, [&](TakeoffSheet& sheet) {
        // WriteCsv returns nothing, so reaching this line counts as written.
        sheet.WriteCsv(PathFromText(file), side);
        return true;
    });
}

void RegisterTakeoffSheetActions(ActionTable& table) {
    onSheet(table, CommandId::Copy, &TakeoffSheet::Copy);
    onSheet(table, CommandId::PasteInsert, &TakeoffSheet::Paste);
    onSheet(table, CommandId::Insert, &TakeoffSheet::InsertEmptyRows);
    onSheet(table, CommandId::Delete, &TakeoffSheet::DeleteRows);
    onSheet(table, CommandId::MoveUp, &TakeoffSheet::MoveUp);
    onSheet(table, CommandId::MoveDown, &TakeoffSheet::MoveDown);
    onSheet(table, CommandId::Undo, &TakeoffSheet::Undo);
    onSheet(table, CommandId::Redo, &TakeoffSheet::Redo);
    // Both entries open the same page; in section mode the sheet tells the user why not.
    for (const char* id : {CommandId::TakeoffShow, CommandId::TakeoffShowEx}) {
        // takeoffSheet is used here rather than shownTakeoffSheet, since the page is not shown
        // yet; a page that is already shown is left as it is.
        table[id] = [](Session& s) {
            TakeoffSheet* sheet = s.takeoffSheet();
            if (sheet && !sheet->shown()) sheet->Show();
        };
    }
    table[CommandId::TakeoffLeave] = [](Session& s) {
        if (TakeoffSheet* sheet = s.shownTakeoffSheet()) sheet->Leave();
    };
    table[CommandId::TakeoffPartsSave] = partsSave;
    table[CommandId::TakeoffPartsLoad] = partsLoad;
    table[CommandId::TakeoffBaseCost] = baseCost;
    table[CommandId::TakeoffSystemName] = systemName;
    table[CommandId::TakeoffCsv] = csv;
}

}  // namespace quorvel
