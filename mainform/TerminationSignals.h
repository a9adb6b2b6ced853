#pragma once
// The system asks a program to end with SIGTERM (at logout, from a service
// manager or `kill`) and the terminal with SIGINT (Ctrl+C). While an object of
// this class lives, both reach the event loop and call the given function
// there, instead of killing the process on the spot.
//
// Long work does not return to the event loop between its steps; it asks
// DeliverPending between them, so that a signal that arrived meanwhile is
// honoured before the next step rather than after the whole work.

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

    // Calls the function now for a signal that has arrived but that the event
    // loop has not delivered yet; true when there was one.
    static bool DeliverPending();

private:
    void Deliver();

    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
