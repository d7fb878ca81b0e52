#pragma once

// Plays the user's part in a modal dialog: the action runs inside the dialog's own event loop,
// as soon as the dialog is the active modal widget.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

template <typename Dialog, typename Action>
void WhenDialogShows(Action action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action, ticks = 0]() mutable {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            // A busy machine may show the dialog before it is active: keys and focus would
            // then go nowhere.
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog)) ADD_FAILURE() << "the dialog is not active";
            action(dialog);
        } else if (++ticks > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected dialog did not show";
        }
    });
    timer->start();
}
