/*
 * Runs a gesture and, if it throws a std::exception, shows the exception's text to the session's
 * user in an error box with an OK button.
 */
#include "estimate/dialog_gesture.h"

#include <exception>

#include "common/user_interaction.h"
#include "core/session.h"

namespace quorvel {

void RunTellingErrors(Session& session, const std::function<void()>& gesture) {
    try {
        gesture();
    } catch (const std::exception& e) {
        AskUser(session.user(), session.title(), "確認", MessageIcon::Error, Buttons::Ok, e.what());
    }
}

}  // namespace quorvel
