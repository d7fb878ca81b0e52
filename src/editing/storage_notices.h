#pragma once

// Storage shows nothing itself: what it refuses, or a statement that failed, is shown here by
// the dialog, page or command that asked.

#include <functional>
#include <optional>
#include <string>

#include "common/user_interaction.h"
#include "database/databases.h"
#include "database/numbering.h"

namespace quorvel {

class Session;

// The notice of a statement that failed, which says what could not be done and why
// (DatabaseError::notice, Written::notice).
void ShowStatementFailure(UserInteraction& user, const std::string& windowTitle,
                          const std::string& notice);
// A refusal's own notice.
void ShowRefusal(UserInteraction& user, const std::string& notice);

// Runs a write of stored data; a statement that fails is shown as "<what>できませんでした。"
// with its reason. False then.
bool WrittenOrShown(UserInteraction& user, const std::string& windowTitle, const std::string& what,
                    const std::function<void()>& write);

// The run's database owner with its files ready (a file removed since the start is made
// again); nullptr after telling the user they could not be made ready. Throws std::logic_error
// for a run that has no owner (a program error).
const Databases* ReadyDatabases(Session& session);

// The next estimate number; nullopt after showing why there is none.
std::optional<std::string> IssueEstimateNumber(const Databases& databases,
                                               const NumberingSettings& settings,
                                               const std::string& clientId,
                                               const std::string& windowTitle);

}  // namespace quorvel
