#pragma once
// The application's idle event: the handler runs once after something has
// happened (input, focus, activation, a window shown or resized, a timer, a
// socket, the clipboard), when the events of that moment have been handled.
// A zero-interval single-shot timer, armed by those events, calls it; with
// nothing happening nothing runs, so an idle program costs nothing.
//
// The timer is armed again by events that arrive while the handler runs, so
// the nested event loops of dialogs opened by the handler get idle calls too.
// Paint, layout, posted-call and similar events never arm it: the handler's
// own screen updates must not call it again and again.

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>

class IdleDriver : public QObject {
public:
    explicit IdleDriver(std::function<void()> handler, QObject* parent = nullptr);
    ~IdleDriver() override;
    IdleDriver(const IdleDriver&) = delete;
    IdleDriver& operator=(const IdleDriver&) = delete;

    // Watches the application's events from now on.
    void Start();
    // Requests an idle call (for work queued by the program itself).
    void Arm();
    // How many times the handler ran.
    uint64_t Calls() const { return calls_; }

    // Whether an event of this type means that something happened.
    static bool ArmsIdle(QEvent::Type type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();

    std::function<void()> handler_;
    QTimer timer_;
    uint64_t calls_ = 0;
    bool started_ = false;
};
