#pragma once
// Long work on the main thread lets the event loop turn now and then so its
// windows stay painted. Whatever the user types or clicks meanwhile must not
// reach the document: it would land after the work, wherever the work left
// the caret. An InputBlocker on the stack drops every input event bound for
// the windows that were shown when it began, and on its way out takes in and
// drops what the window system queued meanwhile. Windows that the work itself
// opens later (a question, a dialog) get their input as usual. Esc pressed
// into a blocked window is remembered so the work may stop early.
//
// Blockers nest: the outermost one takes in what was queued, at the end of
// the whole work. Without a QApplication one does nothing.

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;
class QWindow;

class InputBlocker : public QObject {
public:
    InputBlocker();
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

    // Paints and takes in what the window system queued, its input dropped;
    // at most once a kTurnInterval, so a tight loop may call it every round.
    void ProcessEvents();

    // Esc was pressed in a blocked window since the blocker began.
    bool EscapePressed() const { return escapePressed_; }

    // Whether an event is input (a key, a click, a wheel turn, a drop...).
    static bool IsInput(const QEvent& event);
    // Whether the event on its way to the receiver is dropped.
    bool Drops(QObject* receiver, const QEvent& event) const;

    static constexpr int kTurnIntervalMs = 40;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    bool Blocked(QObject* receiver) const;

    // The application's property counting the blockers that run.
    static constexpr char kRunningProperty[] = "zovInputBlockersRunning";

    bool active_ = false;
    bool outermost_ = false;
    bool escapePressed_ = false;
    std::vector<QPointer<QWidget>> widgets_;
    std::vector<QPointer<QWindow>> windows_;
    QElapsedTimer sinceTurn_;
};
