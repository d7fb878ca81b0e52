#pragma once

// A session wired to a take-off page as the program wires it: the intake hands every received
// take-off row to the page, and the main window's commands reach the page while it is shown.

#include <memory>

#include "common/user_interaction.h"
#include "support/started_session.h"
#include "support/temp_folder.h"
#include "takeoff/takeoff_sheet.h"

namespace quorvel::testing {

struct TakeoffPageSession {
    explicit TakeoffPageSession(SessionHooks hooks = {}) {
        hooks.takeoffRow = [this](const TakeoffRowInput& row) { sheet->Receive(row); };
        hooks.takeoffSheet = [this] { return sheet.get(); };
        session = StartSession(root.path(), user, std::move(hooks));
        sheet = std::make_unique<TakeoffSheet>(*session);
    }

    TempFolder root;
    ScriptedUser user;
    std::unique_ptr<Session> session;
    std::unique_ptr<TakeoffSheet> sheet;
};

}  // namespace quorvel::testing
