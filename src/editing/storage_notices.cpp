/*
 * Turns storage failures and refusals into messages for the user, each shown with the caption 確認.
 * Some helpers receive a ready notice and show it. WrittenOrShown and IssueEstimateNumber run the
 * storage step themselves and catch DatabaseError, so their callers see only false or nullopt.
 */
#include "editing/storage_notices.h"

#include <stdexcept>

#include "core/session.h"

namespace quorvel {

void ShowStatementFailure(UserInteraction& user, const std::string& windowTitle,
                          const std::string& notice) {
    ShowRefusal(user, windowTitle, "確認", notice, MessageIcon::Error);
}

void ShowRefusal(UserInteraction& user, const std::string& notice) {
    // A refusal shown this way has no window title.
    ShowRefusal(user, "", "確認", notice);
}

bool WrittenOrShown(UserInteraction& user, const std::string& windowTitle, const std::string& what,
                    const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const DatabaseError& e) {
        ShowStatementFailure(user, windowTitle, e.notice(what));
        return false;
    }
}

const Databases* ReadyDatabases(Session& session) {
    const Databases* databases = session.databases();
    if (!databases) throw std::logic_error("the run has no database owner");
    // Prepare runs on every call, with the factory folder and the session's editions.
    const Written ready = databases->Prepare(session.folders().factoryFolder(), session.editions());
    if (ready) return databases;
    ShowStatementFailure(session.user(), session.title(), ready.notice());
    return nullptr;
}

std::optional<std::string> IssueEstimateNumber(const Databases& databases,
                                               const NumberingSettings& settings,
                                               const std::string& clientId,
                                               const std::string& windowTitle) {
    try {
        auto number = NextEstimateNumber(databases, settings, clientId);
        if (number) return *number;
        // A refusal uses its own notice, while a thrown DatabaseError is shown as a statement
        // failure. Both paths end in nullopt.
        ShowRefusal(databases.user(), number.notice());
    } catch (const DatabaseError& e) {
        ShowStatementFailure(databases.user(), windowTitle, e.notice("見積番号を発行"));
    }
    return std::nullopt;
}

}  // namespace quorvel
