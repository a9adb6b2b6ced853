#pragma once
// The system asks a program to end with SIGTERM (at logout, from a service
// manager or `kill`) and the terminal with SIGINT (Ctrl+C). While an object of
// this class lives, both reach the event loop and call the given function
// there, instead of killing the process on the spot.

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void Deliver();

    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
