#include "estimate/command_intake.h"

#include <QApplication>
#include <QWidget>

#include "core/session.h"

namespace quorvel {

CommandIntake::CommandIntake(Session& session, QWidget& window)
    : QObject(&window), session_(session), window_(window) {
    // No signal tells that the last modal dialog has gone; a light poll while commands wait.
    poll_.setInterval(150);
    connect(&poll_, &QTimer::timeout, this, &CommandIntake::runWaiting);
    // A series whose sender has gone quiet: its held checkpoint and the backup are written.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleAfter);
    connect(&settle_, &QTimer::timeout, this, &CommandIntake::settle);
}

void CommandIntake::settle() {
    try {
        session_.workspace().Settle();
    } catch (const std::exception& e) {
        ShowNotice(session_.user(), session_.title(), "確認", e.what());
    }
}

QString CommandIntake::deliver(const QString& text) {
    Command command;
    try {
        command = ParseCommand(text.toStdString(), session_.commandContext());
    } catch (const CommandError& e) {
        return QString::fromStdString(session_.RefuseCommand(e));
    }
    // Later commands keep their place behind the waiting ones.
    if (command.replacesEstimate() && (QApplication::activeModalWidget() || !waiting_.empty())) {
        waiting_.push_back(std::move(command));
        poll_.start();
        return QStringLiteral("OK;");
    }
    return run(command);
}

QString CommandIntake::run(const Command& command) {
    if (command.replacesEstimate()) {
        // The user sees the estimate that was handed over, and any question about it.
        window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
        window_.raise();
        window_.activateWindow();
    }
    const std::string reply = session_.Execute(command);
    if (session_.workspace().holdsWrites()) {
        settle_.start();
    } else {
        settle_.stop();
    }
    if (session_.closeRequested()) QTimer::singleShot(0, &window_, &QWidget::close);
    return QString::fromStdString(reply);
}

void CommandIntake::runWaiting() {
    if (QApplication::activeModalWidget()) return;
    poll_.stop();
    while (!waiting_.empty()) {
        const Command command = std::move(waiting_.front());
        waiting_.pop_front();
        run(command);
        // A command may have opened a dialog of its own (the save question) and left it open;
        // the rest wait for that one too.
        if (QApplication::activeModalWidget() && !waiting_.empty()) {
            poll_.start();
            return;
        }
    }
}

}  // namespace quorvel
