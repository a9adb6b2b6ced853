// Input made while long work runs never reaches the windows that were shown
// when it began, not even once the work is over; windows the work opens
// itself take input as usual.

#include "gui/InputBlocker.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QShortcutEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A shown window whose line edit shows what was typed into it.
struct TypingWindow {
    // Waits until the window is really on screen, because a blocker made afterwards blocks the
    // windows that are shown at that moment.
    TypingWindow()
    {
        edit.resize(200, 30);
        edit.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }
    QLineEdit edit;
};

// The events are posted, so they wait in the queue, which owns them, until the event loop turns.
// The line edit inserts the event's text, so the key code can stay unknown.
void PostKeys(QObject* receiver, const QString& text, Qt::Key key = Qt::Key_unknown)
{
    for (const QChar character : text) {
        QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(character)));
        QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(character)));
    }
}

void PostEscape(QObject* receiver)
{
    QCoreApplication::postEvent(receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

} // namespace

TEST(InputBlocker, InputQueuedDuringTheWorkIsDroppedWhenItEnds)
{
    // The inner scope ends the blocker before the event loop turns below, so "cd" is still queued
    // when the blocker is destroyed and has to be dropped by its end.
    TypingWindow window;
    {
        InputBlocker blocker;
        PostKeys(&window.edit, QStringLiteral("ab"));   // typed while nothing takes input in
        blocker.ProcessEvents();                       // the event loop turns during the work
        // Waits longer than the interval between turns so that the next ProcessEvents call is due.
        // The wait runs the event loop itself, so keys may also be delivered here and must be
        // dropped all the same.
        QTest::qWait(InputBlocker::kTurnIntervalMs + 10);
        blocker.ProcessEvents();
        PostKeys(&window.edit, QStringLiteral("cd"));   // typed after the last turn
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(window.edit.text(), QString());

    PostKeys(&window.edit, QStringLiteral("ok"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.edit.text(), QStringLiteral("ok")) << "input reaches the window again after the work";
}

TEST(InputBlocker, DropsEveryKindOfInputToAShownWindowAndNothingElse)
{
    TypingWindow window;
    // The parent ties the action to the window, which is how its shortcut can be told to belong
    // there; the orphan below has no such tie and its shortcut is dropped as well.
    auto* command = new QAction(&window.edit);
    QAction orphan;
    QMimeData files;
    const QPointF at(5, 5);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent shortcutOverride(QEvent::ShortcutOverride, Qt::Key_V, Qt::ControlModifier);
    QShortcutEvent shortcut(QKeySequence(QStringLiteral("Ctrl+V")), 0);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QWheelEvent wheel(at, at, {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCloseEvent programClose;
    // These events are only shown to Drops and not delivered, so they can live on the stack and be
    // used for several receivers.
    QEvent paint(QEvent::UpdateRequest);
    QEvent focus(QEvent::FocusIn);
    struct Case {
        const char* what;
        QObject* receiver;
        const QEvent* event;
        bool dropped;
    };
    const Case cases[] = {
        {"a key", &window.edit, &key, true},
        {"a key to the window's handle", window.edit.windowHandle(), &key, true},
        {"the test before a shortcut", &window.edit, &shortcutOverride, true},
        {"a command's shortcut", command, &shortcut, true},
        {"a shortcut of no window", &orphan, &shortcut, true},
        {"a click", &window.edit, &press, true},
        {"a double click", &window.edit, &doubleClick, true},
        {"the wheel", &window.edit, &wheel, true},
        {"a file dropped", &window.edit, &drop, true},
        {"the program closing the window", &window.edit, &programClose, false},
        {"painting", window.edit.windowHandle(), &paint, false},
        {"the focus", &window.edit, &focus, false},
    };
    // Made after the window is shown and before the second one, which is what separates the two in
    // the checks that follow.
    const InputBlocker blocker;
    for (const Case& test : cases)
        EXPECT_EQ(blocker.Drops(test.receiver, *test.event), test.dropped) << test.what;

    TypingWindow later;
    // The same key event was dropped for the first window, so the receiver decides and not the
    // event alone.
    EXPECT_FALSE(blocker.Drops(&later.edit, key)) << "a window shown during the work takes its keys";
    // The new action is owned by the line edit and deleted with it.
    EXPECT_FALSE(blocker.Drops(new QAction(&later.edit), shortcut)) << "and its shortcuts";
}

TEST(InputBlocker, AWindowHiddenWhenTheWorkBeganTakesInputOnceShown)
{
    // It exists before the blocker but is not visible yet. Being shown at the start of the work is
    // what counts, not having been created by then.
    QLineEdit question;   // a dialog kept for reuse, shown by the work
    TypingWindow window;
    InputBlocker blocker;
    question.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
    PostKeys(&question, QStringLiteral("yes"));
    PostKeys(&window.edit, QStringLiteral("no"));
    QTest::qWait(InputBlocker::kTurnIntervalMs + 10);
    blocker.ProcessEvents();
    EXPECT_EQ(question.text(), QStringLiteral("yes"));
    EXPECT_EQ(window.edit.text(), QString());
}

TEST(InputBlocker, EscIntoABlockedWindowIsRemembered)
{
    TypingWindow window;
    InputBlocker blocker;
    // Opened after the blocker, so it is not blocked. Its Esc must leave EscapePressed false,
    // which the first check confirms before the blocked window gets one.
    TypingWindow dialog;   // opened by the work: its Esc is its own
    PostEscape(&dialog.edit);
    QTest::qWait(InputBlocker::kTurnIntervalMs + 10);
    blocker.ProcessEvents();
    EXPECT_FALSE(blocker.EscapePressed());
    PostEscape(&window.edit);
    QTest::qWait(InputBlocker::kTurnIntervalMs + 10);
    blocker.ProcessEvents();
    EXPECT_TRUE(blocker.EscapePressed());
}

TEST(InputBlocker, EscTakenByACommandsShortcutIsRememberedToo)
{
    TypingWindow window;
    window.edit.activateWindow();
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == &window.edit; }, 1000);
    QAction closeSomething(&window.edit);
    closeSomething.setShortcut(QKeySequence(Qt::Key_Escape));
    // An action's shortcut works only once a widget carries the action; having the line edit as
    // parent is not enough.
    window.edit.addAction(&closeSomething);
    int closed = 0;
    QObject::connect(&closeSomething, &QAction::triggered, [&] { ++closed; });
    InputBlocker blocker;
    PostEscape(&window.edit);
    QTest::qWait(InputBlocker::kTurnIntervalMs + 10);
    blocker.ProcessEvents();
    EXPECT_TRUE(blocker.EscapePressed());
    // The key is remembered without triggering the action, so the shortcut did not get to act on
    // it.
    EXPECT_EQ(closed, 0);
}

TEST(InputBlocker, AnInnerBlockerEndingLeavesTheOuterOneBlocking)
{
    TypingWindow window;
    InputBlocker outer;
    {
        const InputBlocker inner;
        PostKeys(&window.edit, QStringLiteral("a"));
    }
    // Posted after the inner blocker has ended, so only the outer one can still drop it, while "a"
    // was queued with both alive.
    PostKeys(&window.edit, QStringLiteral("b"));
    QTest::qWait(InputBlocker::kTurnIntervalMs + 10);
    outer.ProcessEvents();
    EXPECT_EQ(window.edit.text(), QString());
}

TEST(InputBlocker, OnlyTheOutermostBlockerLetsTheEventLoopTurnAsItEnds)
{
    // A part of the work ending in the middle of it (a run inside a validation)
    // must not let timers act on what the rest of the work has yet to finish.
    TypingWindow window;
    bool ran = false;
    {
        InputBlocker outer;
        {
            const InputBlocker inner;
            // A timer of 0 fires at the next turn of the event loop, so ran records whether one
            // took place.
            QTimer::singleShot(0, [&] { ran = true; });
            PostKeys(&window.edit, QStringLiteral("a"));
        }
        EXPECT_FALSE(ran) << "the inner blocker's end turned the event loop";
    }
    // Nothing between the two checks turns the event loop except the outer blocker's destructor.
    EXPECT_TRUE(ran) << "the outer blocker's end turns it";
    EXPECT_EQ(window.edit.text(), QString());
}

TEST(InputBlocker, ACommandsShortcutWorksAgainAfterKeysWereDroppedDuringIt)
{
    TypingWindow window;
    window.edit.activateWindow();
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == &window.edit; }, 1000);
    QAction command(&window.edit);
    command.setShortcut(QKeySequence(Qt::Key_F6));
    window.edit.addAction(&command);
    int runs = 0;
    bool escaped = false;
    // The blocker lives and ends inside the handler, while the F6 press that triggered it is still
    // being delivered.
    QObject::connect(&command, &QAction::triggered, [&] {
        ++runs;
        InputBlocker blocker;
        PostKeys(&window.edit, QStringLiteral("x"));
        PostEscape(&window.edit);
        for (int turn = 0; turn < 5; ++turn) {
            // This sleep does not run the event loop, unlike qWait, so the posted keys are
            // delivered by ProcessEvents alone.
            QTest::qSleep(InputBlocker::kTurnIntervalMs + 5);
            blocker.ProcessEvents();
        }
        // Read here because the blocker, which remembers the key, is gone once the handler
        // returns.
        escaped = blocker.EscapePressed();
    });
    QTest::keyClick(&window.edit, Qt::Key_F6);
    EXPECT_TRUE(escaped);
    // The second press must reach the action again, which makes runs 2; a shortcut left stuck by
    // the dropped keys would leave it at 1.
    QTest::keyClick(&window.edit, Qt::Key_F6);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(window.edit.text(), QString());
}
