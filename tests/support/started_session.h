#pragma once

// A session started the way the estimating program starts it, in a fresh work folder under a
// test's temporary root, with the date fixed. The program folder is root/program (created
// empty) unless the test names one. Its settings are what the work folder's stores hold (read
// again by ReloadSettings), unless the test gives its own hook; so are its databases.

#include <filesystem>
#include <memory>
#include <vector>

#include "core/calculation.h"
#include "core/session.h"
#include "settings_stores/settings_files.h"

namespace quorvel::testing {

inline std::unique_ptr<Session> StartSession(const std::filesystem::path& root,
                                             UserInteraction& user, SessionHooks hooks = {},
                                             std::filesystem::path program = {}) {
    if (program.empty()) {
        program = root / "program";
        std::filesystem::create_directories(program);
    }
    if (!hooks.today) hooks.today = [] { return EstimateDate{2026, 12, 12}; };
    const Folders folders{root / "work", root / "db", program};
    if (!hooks.loadSettings) hooks.loadSettings = StoredSettingsReader(folders, user);
    if (!hooks.databases) {
        // The run's owner of the databases, readied by the first command that needs them.
        auto owner = std::make_shared<Databases>(DatabasePaths::In(folders.database), user,
                                                 Session::kBaseTitle);
        hooks.databases = [owner] { return owner.get(); };
    }
    auto session = std::make_unique<Session>(folders, user, std::move(hooks));
    session->PrepareMainWindow("");
    session->FirstShow();
    return session;
}

// The open section holds these lines, calculated and written as the last undo step.
inline void SetSectionLines(Session& session, const std::vector<LineRecord>& lines) {
    EstimateDocument& document = session.document();
    document.ResetLines();
    for (const LineRecord& line : lines)
        document.lines.push_back(line);
    Recalculate(document, 0);
    session.workspace().SaveRecord(Checkpoint::Work);
}

}  // namespace quorvel::testing
