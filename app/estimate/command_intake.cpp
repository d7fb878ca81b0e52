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

QString CommandIntake::deliver(const QString& command) {
    const bool replaces = Session::ReplacesEstimate(command.toStdString());
    // Later commands keep their place behind the waiting ones.
    if (replaces && (QApplication::activeModalWidget() || !waiting_.isEmpty())) {
        waiting_ << command;
        poll_.start();
        return QStringLiteral("OK;");
    }
    return run(command);
}

QString CommandIntake::run(const QString& command) {
    const std::string text = command.toStdString();
    const bool replaces = Session::ReplacesEstimate(text);
    if (replaces) {
        // The user sees the estimate that was handed over, and any question about it.
        window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
        window_.raise();
        window_.activateWindow();
    }
    const std::string reply = session_.Intake(text);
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
    while (!waiting_.isEmpty()) {
        run(waiting_.takeFirst());
        // A command may have opened a dialog of its own (the save question) and left it open;
        // the rest wait for that one too.
        if (QApplication::activeModalWidget() && !waiting_.isEmpty()) {
            poll_.start();
            return;
        }
    }
}

}  // namespace quorvel
