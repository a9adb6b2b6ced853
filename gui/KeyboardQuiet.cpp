/*
 * One event filter on the application stamps the time of key presses and of modal windows coming
 * up, and the static queries compare those stamps with now. Living UnaskedQuestion objects are
 * counted; while the count is above zero, a modal window that shows becomes the fresh question,
 * and Deaf decides whether a key bound for it is swallowed.
 */
#include "gui/KeyboardQuiet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

// Turns null when the application deletes the watcher, so late callers find nothing instead of a
// dangling pointer.
QPointer<KeyboardQuiet> watcher;

int64_t NowMs()
{
    // All stamps come from this one clock and are 0 or more, which leaves -1 free to mean that
    // nothing has happened yet.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

bool IsKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

} // namespace

KeyboardQuiet::KeyboardQuiet(QObject* parent) : QObject(parent) {}

KeyboardQuiet* KeyboardQuiet::Instance()
{
    if (!watcher && QCoreApplication::instance()) {
        watcher = new KeyboardQuiet(QCoreApplication::instance());   // owned by the application
        // Keys pressed before the watch began are not known: the quiet is counted from now.
        watcher->lastKeyMs_ = NowMs();
        QCoreApplication::instance()->installEventFilter(watcher);
    }
    return watcher;
}

void KeyboardQuiet::Watch() { Instance(); }

int KeyboardQuiet::QuietMs()
{
    // The variable is read once; a value that is no number, zero or negative leaves kQuietMs.
    static const int quiet = [] {
        bool valid = false;
        const int fromTest = qEnvironmentVariableIntValue("ZOV_KEYBOARD_QUIET_MS", &valid);
        return valid && fromTest > 0 ? fromTest : kQuietMs;
    }();
    return quiet;
}

int KeyboardQuiet::MsUntilQuiet()
{
    const KeyboardQuiet* self = Instance();
    if (!self)
        return 0;
    // With 3000 ms of quiet and the last key 1000 ms ago this gives 2000; after 3000 ms it stays
    // at 0.
    return int(std::max<int64_t>(0, QuietMs() - (NowMs() - self->lastKeyMs_)));
}

bool KeyboardQuiet::Typing()
{
    const KeyboardQuiet* self = Instance();
    return self && self->lastTypingMs_ >= 0 && NowMs() - self->lastTypingMs_ < QuietMs();
}

KeyboardQuiet::UnaskedQuestion::UnaskedQuestion()
{
    if (KeyboardQuiet* self = Instance())
        ++self->questions_;
}

KeyboardQuiet::UnaskedQuestion::~UnaskedQuestion()
{
    // Asks watcher and not Instance(), which could create a new watcher whose count would then
    // drop below zero. With nested questions the last one to go ends the deafness.
    if (KeyboardQuiet* self = watcher; self && --self->questions_ == 0)
        self->freshQuestion_ = nullptr;
}

bool KeyboardQuiet::Deaf(QObject* receiver) const
{
    // With the default times a question is deaf for 3000 / 3 = 1000 ms.
    if (!freshQuestion_ || NowMs() - freshSinceMs_ >= QuietMs() / kDeafPartOfQuiet)
        return false;
    auto* widget = qobject_cast<QWidget*>(receiver);
    return widget && widget->window() == freshQuestion_;
}

bool KeyboardQuiet::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && questions_ > 0) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow() && widget->isModal()) {
            freshQuestion_ = widget;
            freshSinceMs_ = NowMs();
        }
        return false;
    }
    if (!IsKeyEvent(type))
        return false;
    // Stamped before the deaf check, so a swallowed key still restarts the quiet time. Keys in
    // modal windows count for lastKeyMs_ but not as typing.
    if (type == QEvent::KeyPress) {
        lastKeyMs_ = NowMs();
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && !widget->window()->isModal())
            lastTypingMs_ = lastKeyMs_;
    }
    if (!Deaf(watched))
        return false;
    // An accepted override keeps the key from working as the question's shortcut too.
    event->accept();
    return true;
}
