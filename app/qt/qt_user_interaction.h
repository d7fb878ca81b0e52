#pragma once

// UserInteraction answered with real Qt dialogs.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "common/user_interaction.h"

namespace quorvel {

// Turns the chooser filter "説明|*.est2;*.x|説明2|*.y" into Qt's
// "説明 (*.est2 *.x);;説明2 (*.y)". A pattern list already written into a description is not
// repeated, and pairs with no pattern are dropped.
QString QtFileFilter(const std::string& pipeFilter);

// Appends ".extension" to a chosen path whose file name has no extension.
QString WithDefaultExtension(const QString& path, const QString& extension);

QMessageBox::Icon QtMessageIcon(MessageIcon icon);

// The message box for a request, ready for exec(): Japanese button texts, the first button of
// the box as default, Escape on Cancel, else No, Close or OK.
std::unique_ptr<QMessageBox> BuildMessageBox(const MessageRequest& request, QWidget* parent);

// The Answer code of the button that closed the box.
int AnswerForButton(QMessageBox::StandardButton button);

// The width of a prompt: its whole title in sight (Japanese titles are long, and a prompt as
// narrow as its field cuts them), within the screen.
int PromptWidth(const QWidget& prompt);

class QtUserInteraction : public UserInteraction {
  public:
    // Dialogs are centred on `parent`, or on the active window when there is none.
    explicit QtUserInteraction(QWidget* parent = nullptr);

    int ask(const MessageRequest& request) override;
    std::optional<std::string> prompt(const PromptRequest& request) override;
    // A form of labelled line edits with OK and キャンセル; Enter accepts.
    std::optional<std::vector<std::string>> promptValues(const ValuesRequest& request) override;
    std::optional<std::string> chooseFile(const FileRequest& request) override;
    std::string clipboardText() override;
    void setClipboardText(const std::string& text) override;
    void beep() override;

  private:
    QWidget* dialogParent() const;

    QPointer<QWidget> parent_;
};

}  // namespace quorvel
