/*
 * Builds the message-box requests behind AskUser, ShowRefusal and ShowNotice, and lets
 * ScriptedUser answer them from queues. Before a request reaches the UserInteraction, each text in
 * it that is longer than kMessageTextLimit characters is blanked. ScriptedUser takes answers from
 * the front of its queues and records every request it answers. It throws std::logic_error when a
 * question, prompt, form field or file chooser has nothing to answer with. Prompts and form fields
 * draw from the same queue.
 */
#include "common/user_interaction.h"

#include <stdexcept>

namespace quorvel {

// This counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each code point
// counts once: "日本" is six bytes and counts 2.
std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

namespace {

int askLimited(UserInteraction& user, const std::string& windowTitle, const std::string& heading,
               MessageIcon icon, int buttons, const std::string& message, bool refusal) {
    // Each text is measured on its own, so a 1025-character message is blanked while a short title
    // and heading stay as they are.
    auto limited = [](const std::string& text) {
        return CharacterCount(text) > kMessageTextLimit ? std::string() : text;
    };
    MessageRequest request{limited(windowTitle), limited(heading), icon, buttons,
                           limited(message),     refusal};
    return user.ask(request);
}

}  // namespace

int AskUser(UserInteraction& user, const std::string& windowTitle, const std::string& heading,
            MessageIcon icon, int buttons, const std::string& message) {
    return askLimited(user, windowTitle, heading, icon, buttons, message, false);
}

int ShowRefusal(UserInteraction& user, const std::string& windowTitle, const std::string& heading,
                const std::string& message, MessageIcon icon, int buttons) {
    return askLimited(user, windowTitle, heading, icon, buttons, message, true);
}

void ShowNotice(UserInteraction& user, const std::string& windowTitle, const std::string& heading,
                const std::string& message) {
    AskUser(user, windowTitle, heading, MessageIcon::None, Buttons::Ok, message);
}

// A queued answer comes first, then the default answer, then the single-button rule. The button
// set is compared whole, so Buttons::Ok | Buttons::SafeDefault is not treated as a one-button box.
int ScriptedUser::ask(const MessageRequest& request) {
    int answer;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    } else if (defaultAnswer_) {
        answer = *defaultAnswer_;
    } else if (request.buttons == Buttons::Ok || request.buttons == Buttons::Yes ||
               request.buttons == Buttons::Close) {
        // A box with one button needs no decision: it answers with that button.
        answer = request.buttons == Buttons::Yes     ? Answer::Yes
                 : request.buttons == Buttons::Close ? Answer::Close
                                                     : Answer::Ok;
    } else {
        throw std::logic_error("unanswered question: " + request.message);
    }
    // A question is recorded only once it has an answer, so one that throws does not appear in
    // shown().
    shown_.push_back({request, answer});
    return answer;
}

std::optional<std::string> ScriptedUser::prompt(const PromptRequest& request) {
    // A prompt is recorded before the queue is checked, so a prompt that throws still appears in
    // promptsShown(). A queued nullopt is returned as the user's cancel.
    promptsShown_.push_back(request);
    if (prompts_.empty()) throw std::logic_error("unanswered prompt: " + request.caption);
    auto text = std::move(prompts_.front());
    prompts_.pop_front();
    return text;
}

std::optional<std::vector<std::string>> ScriptedUser::promptValues(const ValuesRequest& request) {
    formsShown_.push_back(request);
    std::vector<std::string> values;
    // With three fields and the queue "a", nullopt, "c", the form cancels at the second field and
    // "c" stays queued for the next prompt.
    for (const ValuesRequest::Field& field : request.fields) {
        if (prompts_.empty())
            throw std::logic_error("unanswered form: " + request.windowTitle + " " + field.caption);
        auto text = std::move(prompts_.front());
        prompts_.pop_front();
        if (!text) return std::nullopt;
        values.push_back(std::move(*text));
    }
    return values;
}

std::optional<std::string> ScriptedUser::chooseFile(const FileRequest& request) {
    // As with prompt, the request is recorded before the check, and a queued nullopt stands for a
    // cancelled chooser.
    filesShown_.push_back(request);
    if (files_.empty()) throw std::logic_error("unanswered file chooser: " + request.windowTitle);
    auto path = std::move(files_.front());
    files_.pop_front();
    return path;
}

}  // namespace quorvel
