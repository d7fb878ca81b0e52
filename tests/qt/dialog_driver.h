#pragma once

// Plays the user's part in a modal dialog: the action runs inside the dialog's own event loop,
// as soon as the dialog is the active modal widget.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

template <typename Dialog, typename Action>
void WhenDialogShows(Action action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action, ticks = 0]() mutable {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        } else if (++ticks > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected dialog did not show";
        }
    });
    timer->start();
}
