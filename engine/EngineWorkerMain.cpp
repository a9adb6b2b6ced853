// The engine's worker process. The engine library starts it for every run
// with the request in descriptor 3 and an empty file in descriptor 4 for the
// answer, so that no document, however malformed, can crash or hang the
// program that asked: the library waits with a time limit and survives
// whatever happens here.

#include "engine/WorkerProtocol.h"
#include "engine/WorkerTask.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int kRequestFd = 3;
constexpr int kResponseFd = 4;
// The markup library recurses per nesting level; a deep stack keeps deep documents from overflowing it.
constexpr size_t kStackSize = size_t(256) * 1024 * 1024;

enum ExitCode { kDone = 0, kBadRequest = 2, kWriteFailed = 3 };

struct Work {
    std::string_view requestBytes;
    int exitCode = kDone;
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0)
            return false;
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// Test hook: ZOV_ENGINE_WORKER_FAULT=crash|hang|garble makes the worker fail on purpose.
void InjectFault()
{
    const char* fault = getenv("ZOV_ENGINE_WORKER_FAULT");
    if (!fault)
        return;
    if (std::strcmp(fault, "crash") == 0)
        raise(SIGSEGV);
    if (std::strcmp(fault, "hang") == 0) {
        while (true)
            pause();
    }
    if (std::strcmp(fault, "garble") == 0) {
        WriteAll(kResponseFd, "not an answer");
        _exit(kDone);
    }
}

void* RunWork(void* argument)
{
    auto* work = static_cast<Work*>(argument);
    const std::optional<WorkerRequest> request = WorkerProtocol::DecodeRequest(work->requestBytes);
    if (!request) {
        work->exitCode = kBadRequest;
        return nullptr;
    }
    const std::string answer = WorkerProtocol::EncodeResponse(WorkerTask::Run(*request));
    if (!WriteAll(kResponseFd, answer))
        work->exitCode = kWriteFailed;
    return nullptr;
}

// The worker must not outlive the program that waits for it.
void EndWithParent(const char* parentPid)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (parentPid && getppid() != pid_t(std::atol(parentPid)))
        _exit(kBadRequest);
}

} // namespace

// In sanitizer builds the markup library's many small allocations dominate a
// run: keep the checks, drop the costly extras (fill, long quarantine, deep
// allocation stacks, the leak scan of a large heap at exit).
extern "C" const char* __asan_default_options()
{
    return "max_malloc_fill_size=0:quarantine_size_mb=16:malloc_context_size=4:detect_leaks=0";
}

int main(int argc, char** argv)
{
    EndWithParent(argc > 1 ? argv[1] : nullptr);
    InjectFault();
    struct stat info {};
    if (fstat(kRequestFd, &info) != 0 || info.st_size <= 0)
        return kBadRequest;
    void* mapped = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, kRequestFd, 0);
    if (mapped == MAP_FAILED)
        return kBadRequest;
    Work work{std::string_view(static_cast<const char*>(mapped), size_t(info.st_size))};

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackSize);
    pthread_t thread;
    if (pthread_create(&thread, &attributes, RunWork, &work) != 0)
        RunWork(&work); // no big stack to be had: run on this one
    else
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    munmap(mapped, size_t(info.st_size));
    return work.exitCode;
}
