/*
 * Catches a std::exception thrown during event delivery or guarded work and passes its message to
 * the reporter, or to standard error when there is no reporter or it throws.
 */
#include "qt/guarded_application.h"

#include <exception>
#include <iostream>

namespace quorvel {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        report(QString::fromStdString(e.what()));
    }
    // An event whose delivery threw is reported as not handled.
    return false;
}

bool GuardedApplication::guarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        report(QString::fromStdString(e.what()));
    }
    return false;
}

void GuardedApplication::report(const QString& message) {
    if (reporter_) {
        // A reporter that fails itself must not take the program down either.
        try {
            reporter_(message);
            return;
        } catch (const std::exception&) {
        }
    }
    std::cerr << message.toStdString() << '\n';
}

}  // namespace quorvel
