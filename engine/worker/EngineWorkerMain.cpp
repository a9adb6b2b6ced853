// The engine's worker process. The engine library starts one for every run,
// most often ahead of it (WorkerProcess.h), with the request in descriptor 3
// and an empty file in descriptor 4 for the answer, so that no document,
// however malformed, can crash or hang the program that asked: the library
// waits with a time limit and survives whatever happens here.

#include "engine/worker/DescriptorIo.h"
#include "engine/script/ScriptSyntaxLoader.h"
#include "engine/html/TidyDocument.h"
#include "engine/worker/WorkerProtocol.h"
#include "engine/worker/WorkerTask.h"
#include "engine/worker/WorkerThread.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZOV_WORKER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOV_WORKER_SANITIZED 1
#endif
#endif

namespace {

constexpr int kRequestFd = 3;
// The threads that allocate much: this one, the markup library's and the tree's.
constexpr int kAllocatorArenas = 3;
constexpr int kResponseFd = 4;

struct Work {
    std::string_view requestBytes;
    int exitCode = kWorkerExitDone;
};

// Every failed allocation, C++ or the markup library's, ends here: the
// library tells this status apart from a crash and names the cause.
[[noreturn]] void OutOfMemory()
{
    _exit(kWorkerExitOutOfMemory);
}

// A hostile page must fail alone instead of pushing the desktop into swap.
// Sanitizer builds reserve terabytes of shadow address space, so there the
// address-space limit cannot work; their allocator returns null instead of
// reporting (see __asan_default_options) and a failed allocation still
// reaches OutOfMemory.
void LimitMemory(uint64_t requestBytes)
{
#if !defined(ZOV_WORKER_SANITIZED)
    rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    const rlim_t wanted = rlim_t(WorkerMemoryLimit(requestBytes));
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted)
        return; // a stricter limit is set already
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_AS, &limit);
#else
    (void)requestBytes;
#endif
}

// Allocates until the memory limit stops it, as a runaway check would.
void ExhaustMemory()
{
#if defined(ZOV_WORKER_SANITIZED)
    // No limit here: one allocation beyond what the sanitizer's allocator hands out takes the same road.
    if (!std::malloc(size_t(1) << 45))
        OutOfMemory();
#endif
    std::vector<std::vector<char>> blocks;
    while (true)
        blocks.emplace_back(size_t(64) << 20, 'x');
}

// Test hook: ZOV_ENGINE_WORKER_FAULT=crash|hang|garble|oom makes the worker fail on purpose.
void InjectFault()
{
    const char* fault = getenv("ZOV_ENGINE_WORKER_FAULT");
    if (!fault)
        return;
    if (std::strcmp(fault, "oom") == 0)
        ExhaustMemory();
    if (std::strcmp(fault, "crash") == 0) {
        signal(SIGSEGV, SIG_DFL); // a sanitizer's handler would turn the signal into an exit status
        raise(SIGSEGV);
    }
    if (std::strcmp(fault, "hang") == 0) {
        while (true)
            pause();
    }
    if (std::strcmp(fault, "garble") == 0) {
        WriteAll(kResponseFd, "not an answer");
        _exit(kWorkerExitDone);
    }
}

void RunWork(Work& work)
{
    const std::optional<WorkerRequest> request = WorkerProtocol::DecodeRequest(work.requestBytes);
    if (!request) {
        work.exitCode = kWorkerExitBadRequest;
        return;
    }
    try {
        std::string answer = WorkerProtocol::EncodeResponse(WorkerTask::Run(*request));
        // Writing to the answer's memory file adds nothing resident here.
        WorkerProtocol::SetPeakResident(answer, ResidentHighWaterMark());
        // Once answered, nothing is left to do: the end of the process
        // returns the run's memory, and waits for no library's clean-up.
        _exit(WriteAll(kResponseFd, answer) ? kWorkerExitDone : kWorkerExitWriteFailed);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    } catch (const std::length_error&) {
        OutOfMemory(); // a size beyond what a container can hold
    }
}

// The worker must not outlive the program that waits for it.
void EndWithParent(const char* parentPid)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (parentPid && getppid() != pid_t(std::atol(parentPid)))
        _exit(kWorkerExitBadRequest);
}

// A worker started ahead of its run waits here, loaded, for the byte that
// says its request is written; anything else means it is not wanted.
bool AwaitRequest()
{
    char go = 0;
    ssize_t got = 0;
    do {
        got = read(kWorkerStartFd, &go, 1);
    } while (got < 0 && errno == EINTR);
    close(kWorkerStartFd);
    return got == 1;
}

int RunRequest()
{
    struct stat info {};
    if (fstat(kRequestFd, &info) != 0 || info.st_size <= 0)
        return kWorkerExitBadRequest;
    LimitMemory(uint64_t(info.st_size));
    InjectFault();
    void* mapped = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, kRequestFd, 0);
    if (mapped == MAP_FAILED)
        return kWorkerExitBadRequest;
    Work work{std::string_view(static_cast<const char*>(mapped), size_t(info.st_size))};
    RunWork(work);
    munmap(mapped, size_t(info.st_size));
    return work.exitCode;
}

bool Argument(int argc, char** argv, int index, const char* expected)
{
    return argc > index && std::strcmp(argv[index], expected) == 0;
}

} // namespace

// In sanitizer builds the markup library's many small allocations dominate a
// run: keep the checks, drop the costly extras (fill, long quarantine, deep
// allocation stacks, the leak scan of a large heap at exit).
extern "C" const char* __asan_default_options()
{
    return "max_malloc_fill_size=0:quarantine_size_mb=16:malloc_context_size=4:detect_leaks=0:"
           "allocator_may_return_null=1";
}

int main(int argc, char** argv)
{
    EndWithParent(argc > 1 ? argv[1] : nullptr);
    // Each thread that allocates would get an allocator arena of its own,
    // reserving 64 MB of address space each; the script parser's helper
    // threads alone would take half of what the memory limit allows.
    mallopt(M_ARENA_MAX, kAllocatorArenas);
    std::set_new_handler(OutOfMemory);
    TidyDocument::LeaveToProcessEnd();
    const bool ahead = Argument(argc, argv, 2, kWorkerAheadArgument);
    const bool scripts = ahead && Argument(argc, argv, 3, kWorkerScriptsArgument);
    int exitCode = kWorkerExitDone;
    // The checks and the clean-up tools run the markup library and the
    // script parser (one per thread) on this thread.
    WorkerThread(TidyDocument::kStackSize, [&] {
        if (scripts)
            ScriptSyntaxLoader::Warm();
        exitCode = !ahead || AwaitRequest() ? RunRequest() : kWorkerExitBadRequest;
    }).Join();
    return exitCode;
}
