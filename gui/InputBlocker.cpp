#include "gui/InputBlocker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <exception>

namespace {

// The events a user makes. Shortcuts are among them: a menu command's key
// (paste, say) reaches its action as a Shortcut event, not as a key press.
constexpr QEvent::Type kInputEvents[] = {
    QEvent::KeyPress,
    QEvent::KeyRelease,
    QEvent::ShortcutOverride,
    QEvent::Shortcut,
    QEvent::InputMethod,
    QEvent::MouseButtonPress,
    QEvent::MouseButtonRelease,
    QEvent::MouseButtonDblClick,
    QEvent::MouseMove,
    QEvent::NonClientAreaMouseButtonPress,
    QEvent::NonClientAreaMouseButtonRelease,
    QEvent::NonClientAreaMouseButtonDblClick,
    QEvent::NonClientAreaMouseMove,
    QEvent::Wheel,
    QEvent::ContextMenu,
    QEvent::TouchBegin,
    QEvent::TouchUpdate,
    QEvent::TouchEnd,
    QEvent::TouchCancel,
    QEvent::TabletPress,
    QEvent::TabletMove,
    QEvent::TabletRelease,
    QEvent::NativeGesture,
    QEvent::DragEnter,
    QEvent::DragMove,
    QEvent::Drop,
};

// Esc may come as a key press, or only as the shortcut test before one, or
// as the shortcut of a command that takes the key before its window sees it.
bool IsEscape(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: return static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
    case QEvent::Shortcut: return static_cast<const QShortcutEvent&>(event).key() == QKeySequence(Qt::Key_Escape);
    default: return false;
    }
}

template <typename T>
bool Holds(const std::vector<QPointer<T>>& list, const T* item)
{
    return item && std::any_of(list.begin(), list.end(), [item](const QPointer<T>& held) { return held == item; });
}

} // namespace

InputBlocker::InputBlocker()
{
    active_ = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (!active_)
        return;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            widgets_.emplace_back(widget);
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            windows_.emplace_back(window);
    QCoreApplication::instance()->installEventFilter(this);
    // Counted on the application, which the engine library's copy of this class shares.
    QObject& application = *QCoreApplication::instance();
    const int running = application.property(kRunningProperty).toInt();
    outermost_ = running == 0;
    application.setProperty(kRunningProperty, running + 1);
    sinceTurn_.start();
}

InputBlocker::~InputBlocker()
{
    if (!active_)
        return;
    QObject& application = *QCoreApplication::instance();
    application.setProperty(kRunningProperty, application.property(kRunningProperty).toInt() - 1);
    // What was typed while nothing took input in is still queued: taken in now, it is dropped.
    // Only at the end of the whole work: an inner part's end would let timers and
    // paints in while the work has yet to finish what that part began.
    if (outermost_ && std::uncaught_exceptions() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(this);
}

void InputBlocker::ProcessEvents()
{
    if (!active_ || sinceTurn_.elapsed() < kTurnIntervalMs)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents, kTurnIntervalMs / 2);
    sinceTurn_.restart();
}

bool InputBlocker::IsInput(const QEvent& event)
{
    return std::find(std::begin(kInputEvents), std::end(kInputEvents), event.type()) != std::end(kInputEvents);
}

// The window the receiver belongs to was shown when the blocker began. An
// action or a shortcut belongs to the widget that owns it.
bool InputBlocker::Blocked(QObject* receiver) const
{
    for (QObject* object = receiver; object; object = object->parent()) {
        if (object->isWidgetType())
            return Holds(widgets_, static_cast<QWidget*>(object)->window());
        if (object->isWindowType())
            return Holds(windows_, static_cast<QWindow*>(object));
    }
    return false;
}

bool InputBlocker::Drops(QObject* receiver, const QEvent& event) const
{
    if (event.type() == QEvent::Shortcut) {
        // A command's shortcut without a window of its own could act on any document.
        for (QObject* object = receiver; object; object = object->parent())
            if (object->isWidgetType() || object->isWindowType())
                return Blocked(object);
        return true;
    }
    // Closing a window from its title bar is input too; the program's own closing is not.
    if (event.type() == QEvent::Close)
        return event.spontaneous() && Blocked(receiver);
    return IsInput(event) && Blocked(receiver);
}

bool InputBlocker::eventFilter(QObject* receiver, QEvent* event)
{
    if (!Drops(receiver, *event))
        return false;
    if (IsEscape(*event))
        escapePressed_ = true;
    return true;
}
