#pragma once

// The estimating program as it starts: a session in a fresh work folder under a test's
// temporary root, on the built program folder and with the date fixed, attached to its main
// window between its preparation and its first show, and the window shown.

#include <filesystem>
#include <memory>

#include "core/session.h"
#include "estimate/estimate_window.h"
#include "settings_stores/settings_files.h"

namespace quorvel::testing {

// `session` is set before the session prepares anything, so the test's hooks may use it.
inline void StartShownSession(std::unique_ptr<Session>& session, EstimateWindow& window,
                              const std::filesystem::path& root, UserInteraction& user,
                              SessionHooks hooks = {},
                              const std::filesystem::path& program = QUORVEL_PROGRAM_FOLDER) {
    hooks.changed = [&window] { window.sessionChanged(); };
    hooks.commitPendingInput = [&window] { window.commitPendingInput(); };
    hooks.today = [] { return EstimateDate{2026, 12, 12}; };
    const Folders folders{root / "work", root / "db", program};
    if (!hooks.loadSettings) hooks.loadSettings = StoredSettingsReader(folders, user);
    session = std::make_unique<Session>(folders, user, std::move(hooks));
    session->PrepareMainWindow("");
    window.attachSession(*session);
    session->FirstShow();
    window.settingsRegistered();
    window.show();
}

}  // namespace quorvel::testing
