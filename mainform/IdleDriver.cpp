/*
 * Calls a handler when the event loop has caught up after user input, window changes and similar
 * events. Start puts a filter on the application object; each event that ArmsIdle names arms a
 * zero-interval timer, and its timeout runs the handler.
 */
#include "mainform/IdleDriver.h"

#include <QCoreApplication>
#include <QEvent>

IdleDriver::IdleDriver(std::function<void()> handler, QObject* parent) : QObject(parent), handler_(std::move(handler))
{
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &IdleDriver::Run);
}

IdleDriver::~IdleDriver()
{
    // The application object may already be gone when the driver is destroyed.
    if (started_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void IdleDriver::Start()
{
    // Without an application nothing is marked as started, so a later call can still succeed.
    if (started_ || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    started_ = true;
    Arm();
}

void IdleDriver::Arm()
{
    // Events that come before the tick share one call: three mouse moves in a row run the handler
    // once.
    if (!timer_.isActive())
        timer_.start();
}

void IdleDriver::Run()
{
    ++calls_;
    // The single-shot timer has already stopped here, so events the handler causes can arm another
    // call.
    handler_();
}

bool IdleDriver::ArmsIdle(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationStateChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::Close:
    case QEvent::SockAct:
    case QEvent::Clipboard:
    case QEvent::Timer:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

bool IdleDriver::eventFilter(QObject* watched, QEvent* event)
{
    // The idle timer's own tick is the idle call, not a reason for another.
    if (watched != &timer_ && ArmsIdle(event->type()))
        Arm();
    // The filter only watches; false lets the event go on to its receiver.
    return false;
}
