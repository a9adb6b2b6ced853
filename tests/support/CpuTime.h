#pragma once
// The CPU time a piece of work costs, for tests that compare costs: a busy
// machine stretches wall-clock time without bound, but leaves the CPU time a
// computation needs nearly as it is.

#include <sys/resource.h>

#include <chrono>
#include <ctime>

namespace testsupport {

// What the calling thread has used so far.
inline std::chrono::nanoseconds ThreadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// What the child processes that have ended and been waited for have used so far.
inline std::chrono::nanoseconds ChildrenCpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto time = [](const timeval& value) {
        return std::chrono::seconds(value.tv_sec) + std::chrono::microseconds(value.tv_usec);
    };
    return time(usage.ru_utime) + time(usage.ru_stime);
}

} // namespace testsupport
