#pragma once
// One widget application for the windows' tests, and a modal run that the
// test itself finishes: the work runs once the window's own loop runs, so no
// test ever waits on a window.

#include "support/ApplicationEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

inline testing::Environment* const g_formsApplication =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment<QApplication>);

// Calls run (which shows a modal window) and, inside that window's loop, work
// with the window; a window that work left open is cancelled.
template <class Run>
auto WhileModal(Run run, std::function<void(QDialog&)> work)
{
    QTimer::singleShot(0, [work = std::move(work)] {
        // Work may end the window's loop and have the window deleted.
        const QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        work(*dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    return run();
}
