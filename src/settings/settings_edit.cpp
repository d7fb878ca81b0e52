/*
 * Backs the settings window's edits with no window of its own. Each field is asked through the
 * user's prompt, and the text is handed to CurrentSettings::set, which stores it or names a reason
 * that is shown as a notice. Closing compares the live values with the copy taken at construction,
 * or at the last Opened().
 */
#include "settings/settings_edit.h"

#include "settings/password.h"

namespace quorvel {

namespace {

constexpr const char* kTitle = "QUORVEL";
constexpr const char* kHeading = "確認";

}  // namespace

// opened_ copies the values as they stand, so changed() is false until a field is taken.
SettingsEdit::SettingsEdit(CurrentSettings& settings, UserInteraction& user)
    : settings_(settings), user_(user), opened_(settings) {}

void SettingsEdit::notice(const std::string& message) {
    ShowNotice(user_, kTitle, kHeading, message);
}

bool SettingsEdit::Take(std::string_view key, const std::string& text) {
    // set answers a reason only when it refuses the text; that reason becomes the notice and the
    // call answers false.
    if (auto problem = settings_.set(key, text)) {
        notice(*problem);
        return false;
    }
    return true;
}

bool SettingsEdit::AskField(std::string_view key) {
    const SettingKey* k = FindSettingKey(key);
    if (!k) return false;
    if (k->form != SettingForm::Password) {
        // The prompt is prefilled with the current value; a cancelled prompt gives no text, so
        // Take is never reached.
        auto text = user_.prompt({kTitle, "環境設定", settings_.value(key)});
        return text && Take(key, *text);
    }
    // A password prompt starts empty and masked, so the stored value is never shown.
    PromptRequest request{kTitle, "環境設定", ""};
    request.masked = true;
    auto first = user_.prompt(request);
    if (!first) return false;
    // Refused before it is asked again: typing it twice would not make it typeable.
    if (auto problem = PasswordProblem(*first)) {
        notice(*problem);
        return false;
    }
    request.caption = "確認のため、もう一度パスワードを入力してください。";
    auto again = user_.prompt(request);
    if (!again) return false;
    if (*again != *first) {
        notice("パスワードが一致しません。変更しませんでした。");
        return false;
    }
    return Take(key, *first);
}

bool SettingsEdit::MayClose(bool typing) {
    // With typing set the question is asked even when no stored value differs yet.
    if (!typing && !changed()) return true;
    return AskUser(user_, kTitle, kHeading, MessageIcon::Question,
                   Buttons::YesNo | Buttons::SafeDefault, "変更を破棄しますか？") == Answer::Yes;
}

}  // namespace quorvel
