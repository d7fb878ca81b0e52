#pragma once

// What the dialogs over a logic class do with a gesture of the user.

#include <functional>

namespace quorvel {

class Session;

// Runs the gesture; an error it throws is told to the user under the session's title, never
// thrown into the event loop.
void RunTellingErrors(Session& session, const std::function<void()>& gesture);

}  // namespace quorvel
