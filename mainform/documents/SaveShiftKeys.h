#pragma once
// ShiftOfCommandKeys: tells a save whether the Shift held is the user's (asking
// for the encoding dialog) or part of the key of the save command itself.

#include <QEvent>
#include <QKeySequence>
#include <QObject>
#include <QScopedValueRollback>
#include <QShortcutEvent>

// Shift held asks for the encoding dialog when the user clicks a save command;
// keys that hold Shift themselves (Ctrl+Shift+S is Save As) ask for no more than
// their command. Watches the save commands for their keys and tells, while such
// keys run one, that the Shift held is theirs.
class ShiftOfCommandKeys : public QObject {
public:
    using QObject::QObject;
    static bool Running() { return running_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut || running_)
            return QObject::eventFilter(watched, event);
        const QKeySequence keys = static_cast<QShortcutEvent*>(event)->key();
        if (keys.isEmpty() || !(keys[0].keyboardModifiers() & Qt::ShiftModifier))
            return QObject::eventFilter(watched, event);
        const QScopedValueRollback running(running_, true);
        return watched->event(event);
    }

private:
    static inline bool running_ = false;
};
