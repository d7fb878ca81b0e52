#pragma once

// The main window's actions by name (ActionInsert, ActionSmallSum, ...), so the window, the
// command-line tool and tests reach the same code. The editing commands register here.

#include <functional>
#include <map>
#include <string>

namespace quorvel {

class Session;

using Action = std::function<void(Session&)>;
using ActionTable = std::map<std::string, Action, std::less<>>;

// Every action that exists, by name.
const ActionTable& MainWindowActions();

}  // namespace quorvel
