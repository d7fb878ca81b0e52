#pragma once

// Command strings from the message channel (outside tools, a second start) on their way into the
// session, parsed as they arrive. A command that replaces, reopens or closes the estimate waits
// while a modal dialog is open: the dialog belongs to the estimate it was opened on, and its next
// write would land in the estimate that replaced it. Waiting commands run, in the order they came,
// once the last modal dialog has closed.

#include <QObject>
#include <QTimer>
#include <deque>

#include "core/command.h"

class QWidget;

namespace quorvel {

class Session;

class CommandIntake : public QObject {
  public:
    CommandIntake(Session& session, QWidget& window);

    // Runs the command now, or queues it while a modal dialog is open; the channel's reply.
    QString deliver(const QString& command);
    // Commands waiting for the dialogs to close.
    const std::deque<Command>& waiting() const { return waiting_; }

  private:
    QString run(const Command& command);
    void runWaiting();
    void settle();

    // How long a series may pause before what it holds back is written, in milliseconds.
    static constexpr int kSettleAfter = 500;

    Session& session_;
    QWidget& window_;
    std::deque<Command> waiting_;
    QTimer poll_;
    QTimer settle_;
};

}  // namespace quorvel
