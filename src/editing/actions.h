#pragma once

// The main window's commands by name (ActionInsert, ActionSmallSum, ...), so the window, the
// command-line tool and tests reach the same code. The names are the constants of CommandId.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "editing/command_ids.h"

namespace quorvel {

class Session;

using Action = std::function<void(Session&)>;
using ActionTable = std::map<std::string, Action, std::less<>>;

// Every action that needs no window, by name.
const ActionTable& MainWindowActions();

// Each group of editing commands adds its actions.
void RegisterLineActions(ActionTable& table);
void RegisterStructuralActions(ActionTable& table);
void RegisterExpenseActions(ActionTable& table);
void RegisterSectionActions(ActionTable& table);
void RegisterPrintActions(ActionTable& table);
// The bulk commands of a detail sheet (editing/bulk_edit.h).
void RegisterBulkActions(ActionTable& table);
// The take-off aggregation and the collation tool (editing/takeoff_actions.h).
void RegisterTakeoffActions(ActionTable& table);
// The duct aggregation's option window without a window (editing/duct_options_dialog.h).
void RegisterDuctOptionsActions(ActionTable& table);
// Last: the line commands that act on the take-off sheet while its page is shown, and the
// page's own commands (editing/takeoff_sheet_actions.h).
void RegisterTakeoffSheetActions(ActionTable& table);

// What an action of the line commands does on the breakdown sheet (section mode).
void RunSectionModeAction(const std::string& name, Session& session);

// Runs a command by name: the actions above, and the commands a front end adds by name (a
// window's dialogs and views), which take the place of an action of the same name.
class CommandDispatcher {
  public:
    CommandDispatcher() : table_(MainWindowActions()) {}

    void add(std::string name, Action action) { table_[std::move(name)] = std::move(action); }
    bool has(std::string_view name) const { return table_.find(name) != table_.end(); }
    // False when there is no command of the name.
    bool run(std::string_view name, Session& session) const {
        const auto command = table_.find(name);
        if (command == table_.end()) return false;
        command->second(session);
        return true;
    }

  private:
    ActionTable table_;
};

}  // namespace quorvel
