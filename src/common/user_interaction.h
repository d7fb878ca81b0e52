#pragma once

// The one door through which GUI-free code talks to the person at the keyboard: questions,
// notices, one-line prompts, file choosers, the clipboard and the beep. The Qt programs answer
// with real dialogs; tests and the command-line tool use ScriptedUser.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// Icons of the message box, numbered as the standard system icons.
enum class MessageIcon : int {
    None = 0,
    Error = 32513,
    Question = 32514,
    Warning = 32515,
    Information = 32516,
};

// Buttons of the message box: a bit set.
namespace Buttons {
constexpr int Ok = 1;
constexpr int Yes = 2;
constexpr int No = 4;
constexpr int Cancel = 8;
constexpr int Retry = 16;
constexpr int Close = 32;
constexpr int YesNo = Yes | No;
constexpr int YesNoCancel = Yes | No | Cancel;
// Not a button: the box's default is its safe answer (キャンセル, else いいえ), for questions
// whose いいえ keeps what a はい would delete or replace.
constexpr int SafeDefault = 256;
}  // namespace Buttons

// What the message box answers.
namespace Answer {
constexpr int Unavailable = 0;
constexpr int Ok = 1;  // also every answer not listed here
constexpr int Cancel = 2;
constexpr int Close = 3;
constexpr int Retry = 4;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace Answer

// Longest text, in characters, that the message box shows; a longer text is shown empty.
constexpr std::size_t kMessageTextLimit = 1024;

struct MessageRequest {
    std::string windowTitle;
    std::string heading;
    MessageIcon icon = MessageIcon::None;
    int buttons = Buttons::Ok;
    std::string message;
    // The box tells that a command was refused or failed (see ShowRefusal).
    bool refusal = false;
};

struct PromptRequest {
    std::string windowTitle;
    std::string caption;
    std::string initialText;
    bool masked = false;  // a password: what is typed is not shown
};

// A small form of several one-line values under one title, each with its caption, answered
// together with OK or not at all.
struct ValuesRequest {
    struct Field {
        std::string caption;
        std::string initialText;
    };
    std::string windowTitle;
    std::vector<Field> fields;
};

struct FileRequest {
    enum class Mode { Open, Save, Folder };
    Mode mode = Mode::Open;
    std::string windowTitle;
    std::string folder;            // folder the chooser opens in
    std::string proposedName;      // file name proposed (save)
    std::string filter;            // "説明|*.ext;*.ext2|説明2|*.x"
    std::string defaultExtension;  // without the dot
};

class UserInteraction {
  public:
    virtual ~UserInteraction() = default;

    // Shows the message box and returns its answer (see Answer).
    virtual int ask(const MessageRequest& request) = 0;
    // One-line input; nullopt when the user cancels.
    virtual std::optional<std::string> prompt(const PromptRequest& request) = 0;
    // The form's values in the order of its fields; nullopt when the user cancels.
    virtual std::optional<std::vector<std::string>> promptValues(const ValuesRequest& request) = 0;
    // A file or folder chooser; nullopt when the user cancels.
    virtual std::optional<std::string> chooseFile(const FileRequest& request) = 0;
    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(const std::string& text) = 0;
    virtual void beep() = 0;
};

// The message box of the whole system. Texts longer than kMessageTextLimit characters are
// shown empty, as the box has always done.
int AskUser(UserInteraction& user, const std::string& windowTitle, const std::string& heading,
            MessageIcon icon, int buttons, const std::string& message);

// AskUser with no icon and an OK button.
void ShowNotice(UserInteraction& user, const std::string& windowTitle, const std::string& heading,
                const std::string& message);

// The box of a command that was refused or failed, shown as AskUser shows it and marked as such,
// so an unattended run (a script) ends on it instead of going on as if the command had worked.
int ShowRefusal(UserInteraction& user, const std::string& windowTitle, const std::string& heading,
                const std::string& message, MessageIcon icon = MessageIcon::None,
                int buttons = Buttons::Ok);

// Number of characters (code points) of a UTF-8 text.
std::size_t CharacterCount(const std::string& utf8);

// Records everything shown and answers from queues. A box with a single button answers with it;
// an unexpected question (nothing queued and no default answer, on a box with a choice) throws
// std::logic_error, so a test notices a question it did not plan for.
class ScriptedUser : public UserInteraction {
  public:
    struct Shown {
        MessageRequest request;
        int answer = 0;
    };

    void queueAnswer(int answer) { answers_.push_back(answer); }
    void setDefaultAnswer(int answer) { defaultAnswer_ = answer; }
    void queuePrompt(std::optional<std::string> text) { prompts_.push_back(std::move(text)); }
    void queueFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }

    int ask(const MessageRequest& request) override;
    std::optional<std::string> prompt(const PromptRequest& request) override;
    // Each field takes the next queued prompt answer in turn; a cancelled one cancels the form.
    std::optional<std::vector<std::string>> promptValues(const ValuesRequest& request) override;
    std::optional<std::string> chooseFile(const FileRequest& request) override;
    std::string clipboardText() override { return clipboard_; }
    void setClipboardText(const std::string& text) override { clipboard_ = text; }
    void beep() override { ++beeps_; }

    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<PromptRequest>& promptsShown() const { return promptsShown_; }
    const std::vector<ValuesRequest>& formsShown() const { return formsShown_; }
    const std::vector<FileRequest>& filesShown() const { return filesShown_; }
    int beeps() const { return beeps_; }
    // The message of the last box shown; empty when none was shown.
    std::string lastMessage() const { return shown_.empty() ? "" : shown_.back().request.message; }
    bool allAnswersUsed() const { return answers_.empty() && prompts_.empty() && files_.empty(); }

  private:
    std::deque<int> answers_;
    std::optional<int> defaultAnswer_;
    std::deque<std::optional<std::string>> prompts_;
    std::deque<std::optional<std::string>> files_;
    std::vector<Shown> shown_;
    std::vector<PromptRequest> promptsShown_;
    std::vector<ValuesRequest> formsShown_;
    std::vector<FileRequest> filesShown_;
    std::string clipboard_;
    int beeps_ = 0;
};

}  // namespace quorvel
