#pragma once

// The main window's actions by name (ActionInsert, ActionSmallSum, ...), so the window, the
// command-line tool and tests reach the same code.

#include <functional>
#include <map>
#include <string>

namespace quorvel {

class Session;

using Action = std::function<void(Session&)>;
using ActionTable = std::map<std::string, Action, std::less<>>;

// Every action that exists, by name.
const ActionTable& MainWindowActions();

// Each group of editing commands adds its actions.
void RegisterLineActions(ActionTable& table);
void RegisterStructuralActions(ActionTable& table);
void RegisterExpenseActions(ActionTable& table);
void RegisterSectionActions(ActionTable& table);
void RegisterPrintActions(ActionTable& table);

// What an action of the line commands does on the breakdown sheet (section mode).
void RunSectionModeAction(const std::string& name, Session& session);

}  // namespace quorvel
