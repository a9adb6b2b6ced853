#include "engine/WorkerProcess.h"

#include "engine/WorkerProtocol.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Quiet for this long before the caller's events are processed.
constexpr milliseconds kQuietWait{200};
constexpr milliseconds kWaitSlice{40};

// An owned file descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// A close-on-exec memory file at descriptor 10 or above, so that putting it
// at 3 or 4 in the worker never collides with its own number.
int MemoryFile(const char* name)
{
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return high;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

bool ReadAll(int fd, std::string& bytes)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return false;
    bytes.resize(size_t(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

// The worker's environment: ours, with memory tuning for a short-lived
// process that builds a large tree at once (a generous heap top and huge
// pages, so growing the heap costs fewer system calls and page faults).
// Measured on a 5 MB page, CPU time of the worker: 0.76 s with both, 1.49 s
// with huge pages alone, 2.16 s with the heap top alone, 1.94 s with neither.
// Zeroing the huge pages shows in the kernel's share, but far less is spent.
std::vector<std::string> WorkerEnvironment()
{
    static const char kTunables[] = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";
    std::vector<std::string> environment;
    bool tuned = false;
    for (char** entry = environ; *entry; ++entry) {
        std::string variable = *entry;
        if (variable.starts_with("GLIBC_TUNABLES=")) {
            variable += std::string(":") + kTunables;
            tuned = true;
        }
        environment.push_back(std::move(variable));
    }
    if (!tuned)
        environment.push_back(std::string("GLIBC_TUNABLES=") + kTunables);
    return environment;
}

pid_t Spawn(const QString& workerPath, int requestFd, int answerFd, int& error)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, requestFd, 3);
    posix_spawn_file_actions_adddup2(&actions, answerFd, 4);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 5);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::string path = workerPath.toStdString();
    const std::string parent = std::to_string(getpid());
    char* const arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>(parent.c_str()), nullptr};
    std::vector<std::string> environment = WorkerEnvironment();
    std::vector<char*> variables;
    for (std::string& variable : environment)
        variables.push_back(variable.data());
    variables.push_back(nullptr);
    pid_t pid = -1;
    error = posix_spawn(&pid, path.c_str(), &actions, &attributes, arguments, variables.data());
    if (error != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

enum class Wait { Exited, Overran, Cancelled };

// Waits for the worker's exit until the deadline or until the caller gives up.
Wait WaitForExit(pid_t pid, Clock::time_point deadline, const WorkerProcess::WhileWaiting& whileWaiting, int& status,
                 rusage& usage)
{
    const Clock::time_point start = Clock::now();
    const Descriptor exitSignal(int(syscall(SYS_pidfd_open, pid, 0)));
    milliseconds sleep{1};
    while (true) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            return Wait::Exited;
        if (done < 0 && errno != EINTR)
            return Wait::Exited; // reaped elsewhere: nothing more to wait for; no answer counts as a crash
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return Wait::Overran;
        const milliseconds left = std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds(1);
        if (exitSignal.valid()) {
            pollfd item{exitSignal.get(), POLLIN, 0};
            poll(&item, 1, int(std::min(left, kWaitSlice).count()));
        } else {
            std::this_thread::sleep_for(std::min({sleep, left, kWaitSlice}));
            sleep = std::min(sleep * 2, kWaitSlice);
        }
        if (whileWaiting && Clock::now() - start >= kQuietWait && !whileWaiting())
            return Wait::Cancelled;
    }
}

} // namespace

std::chrono::milliseconds WorkerProcess::TimeLimit()
{
    const char* value = std::getenv("ZOV_ENGINE_TIME_LIMIT_MS");
    const long limit = value ? std::strtol(value, nullptr, 10) : 0;
    return limit > 0 ? milliseconds(limit) : kDefaultTimeLimit;
}

WorkerProcess::Run WorkerProcess::Execute(const QString& workerPath, std::string_view requestHeader,
                                          std::string_view text, std::chrono::milliseconds limit,
                                          const WhileWaiting& whileWaiting)
{
    Run run;
    run.memoryLimit = WorkerMemoryLimit(uint64_t(requestHeader.size()) + text.size());
    const Descriptor request(MemoryFile("zov-request"));
    const Descriptor answer(MemoryFile("zov-answer"));
    if (!request.valid() || !answer.valid() || !WriteAll(request.get(), requestHeader) ||
        !WriteAll(request.get(), text))
        return run;

    const pid_t pid = Spawn(workerPath, request.get(), answer.get(), run.startError);
    if (pid <= 0)
        return run;
    int status = 0;
    rusage usage{};
    const Wait wait = WaitForExit(pid, Clock::now() + limit, whileWaiting, status, usage);
    run.peakMemory = uint64_t(usage.ru_maxrss) * 1024;
    if (wait != Wait::Exited) {
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.outcome = wait == Wait::Cancelled ? Outcome::Cancelled : Outcome::TimedOut;
        return run;
    }
    if (WIFSIGNALED(status)) {
        run.outcome = Outcome::Crashed;
        run.signal = WTERMSIG(status);
        return run;
    }
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    switch (exitStatus) {
    case kWorkerExitDone: break;
    // The worker could not even be executed (a missing or broken file).
    case kWorkerExitNotExecuted: run.outcome = Outcome::NotStarted; return run;
    case kWorkerExitOutOfMemory: run.outcome = Outcome::OutOfMemory; return run;
    default:
        run.outcome = Outcome::Crashed;
        run.exitStatus = exitStatus;
        return run;
    }
    run.outcome = ReadAll(answer.get(), run.answer) ? Outcome::Answered : Outcome::Crashed;
    return run;
}
