#include "engine/core/WorkerProcess.h"

#include "engine/worker/DescriptorIo.h"
#include "engine/worker/WorkerProtocol.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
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

// A close-on-exec descriptor at 10 or above, so that putting it at 3, 4 or 5
// in the worker never collides with its own number.
int AboveTen(int fd)
{
    if (fd < 0)
        return -1;
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return high;
}

int MemoryFile(const char* name)
{
    return AboveTen(memfd_create(name, MFD_CLOEXEC));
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
// process (a generous heap top, so growing the heap costs fewer system
// calls). One heap for all the worker's threads: each heap of its own
// starts with a huge page and grows by the heap top. Peak of a 1 MB page
// 41 MB with a heap per thread, 29 MB with one; of a 4 MB page 69 and 63 MB;
// no change in time. The heap asks for no huge pages: they paid off while
// the parsers' trees lived in it, but the trees live in arenas now, which
// ask for them themselves, and what is left in the heap (the page's line
// table, its spelling runs, the findings) would be rounded up to 2 MB each
// time it grows: at the peak of a 5 MB page 59 to 61 MB with them, 55 MB
// without, in the same time.
std::vector<std::string> WorkerEnvironment()
{
    static const char kTunables[] = "glibc.malloc.top_pad=67108864:glibc.malloc.arena_max=1";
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

// How a worker is started: for its request, or ahead of it (waiting on
// `startFd`), with the script parser started or not.
struct StartMode {
    int startFd = -1;
    bool scripts = false;
};

// `startersPeak` gets this process's resident high-water mark once the
// worker runs its program, which is at least what the system's record of the
// worker starts from (WorkerProtocol.h).
pid_t Spawn(const std::string& path, const std::vector<std::string>& environment, int requestFd, int answerFd,
            StartMode mode, int& error, uint64_t& startersPeak)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, requestFd, 3);
    posix_spawn_file_actions_adddup2(&actions, answerFd, 4);
    if (mode.startFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, mode.startFd, kWorkerStartFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, kWorkerStartFd + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::string parent = std::to_string(getpid());
    std::vector<char*> arguments = {const_cast<char*>(path.c_str()), const_cast<char*>(parent.c_str())};
    if (mode.startFd >= 0)
        arguments.push_back(const_cast<char*>(kWorkerAheadArgument));
    if (mode.startFd >= 0 && mode.scripts)
        arguments.push_back(const_cast<char*>(kWorkerScriptsArgument));
    arguments.push_back(nullptr);
    std::vector<char*> variables;
    for (const std::string& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    pid_t pid = -1;
    error = posix_spawn(&pid, path.c_str(), &actions, &attributes, arguments.data(), variables.data());
    if (error != 0)
        pid = -1;
    startersPeak = ResidentHighWaterMark();
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A worker started ahead of the next run, loaded and waiting for its request,
// so that a run does not wait for the process and its libraries to start.
// It serves only a run that would have started the same worker the same way:
// the same program file, unchanged on disk, the same environment (the test
// hooks are read from it), and asked for on the thread that started it, whose
// end would end the worker (it dies with the thread that made it). One that
// started the script parser serves only a page that would have had it
// started ahead too (StartsScriptsAhead): other pages keep their smaller memory.
class SpareWorker {
public:
    static std::unique_ptr<SpareWorker> Start(const std::string& path, std::vector<std::string> environment,
                                              bool scripts)
    {
        auto spare = std::unique_ptr<SpareWorker>(new SpareWorker(path, std::move(environment)));
        spare->scripts_ = scripts;
        // A socket rather than a pipe: a send to a worker that died meanwhile
        // fails instead of raising SIGPIPE in the program.
        int fds[2];
        if (!spare->request_.valid() || !spare->answer_.valid() || !spare->program_ ||
            socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return nullptr;
        const Descriptor readEnd(AboveTen(fds[0]));
        spare->start_ = std::make_unique<Descriptor>(AboveTen(fds[1]));
        if (!readEnd.valid() || !spare->start_->valid())
            return nullptr;
        int error = 0;
        spare->pid_ = Spawn(path, spare->environment_, spare->request_.get(), spare->answer_.get(),
                            {readEnd.get(), scripts}, error, spare->startersPeak_);
        return spare->pid_ > 0 ? std::move(spare) : nullptr;
    }
    ~SpareWorker()
    {
        if (pid_ <= 0)
            return;
        start_.reset(); // the end of our side alone makes it leave; the kill makes sure
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    SpareWorker(const SpareWorker&) = delete;
    SpareWorker& operator=(const SpareWorker&) = delete;

    bool Serves(const std::string& path, const std::vector<std::string>& environment, bool scripts)
    {
        return path == path_ && environment == environment_ && (scripts || !scripts_) &&
               owner_ == std::this_thread::get_id() && program_ == ProgramStamp(path) && Alive();
    }
    // Hands the request over and lets the worker go; its process id then
    // belongs to the caller, who waits for it.
    pid_t Begin(std::string_view requestHeader, std::string_view text)
    {
        if (!WriteAll(request_.get(), requestHeader) || !WriteAll(request_.get(), text))
            return -1;
        const char go = 1;
        if (send(start_->get(), &go, 1, MSG_NOSIGNAL) != 1)
            return -1;
        start_.reset();
        return std::exchange(pid_, -1);
    }
    int AnswerFd() const { return answer_.get(); }
    uint64_t StartersPeak() const { return startersPeak_; }

private:
    SpareWorker(const std::string& path, std::vector<std::string> environment)
        : path_(path), environment_(std::move(environment)), program_(ProgramStamp(path))
    {
    }
    // A worker that ended while it waited is reaped here, so that its
    // process id, free for reuse, is never signalled.
    bool Alive()
    {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0)
            return true;
        pid_ = -1;
        return false;
    }
    // The program file's identity and last change; 0 when it cannot be read.
    static uint64_t ProgramStamp(const std::string& path)
    {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0)
            return 0;
        return (uint64_t(info.st_ino) << 32) ^ uint64_t(info.st_mtim.tv_sec) ^ uint64_t(info.st_mtim.tv_nsec) ^
               uint64_t(info.st_size);
    }

    std::string path_;
    std::vector<std::string> environment_;
    uint64_t program_;
    std::thread::id owner_ = std::this_thread::get_id();
    Descriptor request_{MemoryFile("zov-request")};
    Descriptor answer_{MemoryFile("zov-answer")};
    std::unique_ptr<Descriptor> start_;
    pid_t pid_ = -1;
    bool scripts_ = false;
    uint64_t startersPeak_ = 0;
};

// Whether a worker for this page may have the script parser started ahead:
// the page has scripts to check, and is small enough to check them while its
// trees are built; a larger page checks them once its trees are gone.
bool StartsScriptsAhead(std::string_view text)
{
    return text.size() < kTreesInTurnFrom && text.find("<script") != std::string_view::npos;
}

std::mutex spareLock;
std::unique_ptr<SpareWorker> spare;

std::unique_ptr<SpareWorker> TakeSpare(const std::string& path, const std::vector<std::string>& environment,
                                       bool scripts)
{
    std::unique_ptr<SpareWorker> taken;
    {
        const std::lock_guard<std::mutex> hold(spareLock);
        taken = std::move(spare);
    }
    if (taken && !taken->Serves(path, environment, scripts))
        taken.reset();
    return taken;
}

void KeepSpare(const std::string& path, const std::vector<std::string>& environment, bool scripts)
{
    std::unique_ptr<SpareWorker> started = SpareWorker::Start(path, environment, scripts);
    const std::lock_guard<std::mutex> hold(spareLock);
    spare = std::move(started);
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
    const std::string path = workerPath.toStdString();
    std::vector<std::string> environment = WorkerEnvironment();
    pid_t pid = -1;
    int answerFd = -1;
    uint64_t startersPeak = 0;
    const bool scripts = StartsScriptsAhead(text);
    const std::unique_ptr<SpareWorker> ready = TakeSpare(path, environment, scripts);
    if (ready) {
        pid = ready->Begin(requestHeader, text);
        answerFd = ready->AnswerFd();
        startersPeak = ready->StartersPeak();
        run.startedAhead = pid > 0;
    }
    const Descriptor request(pid > 0 ? -1 : MemoryFile("zov-request"));
    const Descriptor answer(pid > 0 ? -1 : MemoryFile("zov-answer"));
    if (pid <= 0) {
        if (!request.valid() || !answer.valid() || !WriteAll(request.get(), requestHeader) ||
            !WriteAll(request.get(), text))
            return run;
        pid = Spawn(path, environment, request.get(), answer.get(), {}, run.startError, startersPeak);
        if (pid <= 0)
            return run;
        answerFd = answer.get();
    }
    // The next run finds its worker started, most often for the same page
    // again. It starts now, so that loading its libraries, which costs as
    // much as checking a small page, goes on beside this run's check: a round
    // over many pages then waits for the checks alone.
    KeepSpare(path, environment, scripts);
    Finish(run, pid, answerFd, startersPeak, limit, whileWaiting);
    // One that could not start leaves nothing behind for the next to trip over.
    if (run.outcome == Outcome::NotStarted)
        TakeSpare(path, environment, scripts).reset();
    return run;
}

void WorkerProcess::Finish(Run& run, pid_t pid, int answerFd, uint64_t startersPeak, std::chrono::milliseconds limit,
                           const WhileWaiting& whileWaiting)
{
    int status = 0;
    rusage usage{};
    const Wait wait = WaitForExit(pid, Clock::now() + limit, whileWaiting, status, usage);
    // Until an answer tells the worker's own figure, the system's record
    // stands for it where it is higher than what it started from.
    const uint64_t recorded = uint64_t(usage.ru_maxrss) * 1024;
    run.peakMemory = recorded > startersPeak ? recorded : 0;
    if (wait != Wait::Exited) {
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.outcome = wait == Wait::Cancelled ? Outcome::Cancelled : Outcome::TimedOut;
        return;
    }
    if (WIFSIGNALED(status)) {
        run.outcome = Outcome::Crashed;
        run.signal = WTERMSIG(status);
        return;
    }
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    switch (exitStatus) {
    case kWorkerExitDone: break;
    // The worker could not even be executed (a missing or broken file).
    case kWorkerExitNotExecuted: run.outcome = Outcome::NotStarted; return;
    case kWorkerExitOutOfMemory: run.outcome = Outcome::OutOfMemory; return;
    default:
        run.outcome = Outcome::Crashed;
        run.exitStatus = exitStatus;
        return;
    }
    run.outcome = ReadAll(answerFd, run.answer) ? Outcome::Answered : Outcome::Crashed;
    if (const std::optional<uint64_t> peak = WorkerProtocol::PeakResident(run.answer); peak && *peak > 0)
        run.peakMemory = *peak;
}
