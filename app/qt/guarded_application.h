#pragma once

// The application object of the windowed programs. An exception that a window's handler did not
// catch would end the program, taking the user's unsaved work with it; here it is reported and
// the program goes on. The work files hold the last checkpoint.

#include <QApplication>
#include <functional>

namespace quorvel {

class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Shows what went wrong; standard error until it is set.
    void setReporter(std::function<void(const QString&)> reporter) {
        reporter_ = std::move(reporter);
    }

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs a piece of start-up or shutdown work outside the event loop the same way.
    bool guarded(const std::function<void()>& work);

  private:
    void report(const QString& message);

    std::function<void(const QString&)> reporter_;
};

}  // namespace quorvel
