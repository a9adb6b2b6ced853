#include "mainform/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor and set a lock-free flag; the
// loop reads the other end, and long work reads the flag.
int g_signalSockets[2] = {-1, -1};
std::atomic<bool> g_signalPending{false};
static_assert(std::atomic<bool>::is_always_lock_free);
TerminationSignals* g_instance = nullptr;

void OnTerminationSignal(int)
{
    g_signalPending.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}

void InstallHandler(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
        return;
    // Several signals leave several bytes, read at once; the handler never blocks on a full buffer.
    for (const int socket : g_signalSockets)
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(g_signalSockets[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::Deliver);
    g_instance = this;
    InstallHandler(SIGTERM, OnTerminationSignal);
    InstallHandler(SIGINT, OnTerminationSignal);
}

TerminationSignals::~TerminationSignals()
{
    InstallHandler(SIGTERM, SIG_DFL);
    InstallHandler(SIGINT, SIG_DFL);
    if (g_instance == this)
        g_instance = nullptr;
    notifier_.reset();
    for (int& socket : g_signalSockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
    g_signalPending.store(false);
}

bool TerminationSignals::DeliverPending()
{
    if (!g_instance || !g_signalPending.exchange(false))
        return false;
    if (g_instance->onSignal_)
        g_instance->onSignal_();
    return true;
}

void TerminationSignals::Deliver()
{
    char bytes[64];
    while (::read(g_signalSockets[1], bytes, sizeof bytes) > 0) {
    }
    // The bytes of a signal that long work has delivered already ask for nothing more.
    if (g_signalPending.exchange(false) && onSignal_)
        onSignal_();
}
