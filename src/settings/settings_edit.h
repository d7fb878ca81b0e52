#pragma once

// The settings window 環境設定 without its window: a field changed through its prompt (the
// password typed twice), a typed value taken or refused with its reason, and whether closing
// without registering may throw away what was changed.

#include <string>
#include <string_view>

#include "common/user_interaction.h"
#include "settings/current_settings.h"

namespace quorvel {

class SettingsEdit {
  public:
    // The values as they stand are the ones a close goes back to.
    SettingsEdit(CurrentSettings& settings, UserInteraction& user);

    // The values as they stand now count as unchanged (after the window's own adjustments).
    void Opened() { opened_ = settings_; }
    // Whether any value differs from when the window opened.
    bool changed() const { return !settings_.sameValues(opened_); }

    // A typed text for the field: stored, or refused with the reason shown. True when stored.
    bool Take(std::string_view key, const std::string& text);
    // The field's prompt, filled with its value (the password masked and empty, then asked
    // again to confirm). A cancelled prompt closes alone and changes nothing. True when the
    // value was stored.
    bool AskField(std::string_view key);
    // キャンセル, Esc or the close box: whether the window may close. When something changed
    // (or `typing`: a field holds a text not yet taken) the user is asked whether to throw it
    // away; いいえ, the default, keeps the window open.
    bool MayClose(bool typing = false);

  private:
    void notice(const std::string& message);

    CurrentSettings& settings_;
    UserInteraction& user_;
    CurrentSettings opened_;
};

}  // namespace quorvel
