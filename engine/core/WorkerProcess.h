#pragma once
// Runs the engine's worker process for one request and collects its answer
// within a time limit. The worker gets the request in descriptor 3 and writes
// its answer to descriptor 4; both are anonymous memory files, so neither
// side can block on a full pipe. A worker that crashes, fails or overruns the
// limit (it is killed then) gives no answer; the caller always survives.
// With each run the next worker is started beside it and waits, loaded, for
// the next request, so a run only pays for the check itself.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include <QString>

class WorkerProcess {
public:
    enum class Outcome { Answered, NotStarted, Crashed, TimedOut, OutOfMemory, Cancelled };
    struct Run {
        Outcome outcome = Outcome::NotStarted;
        std::string answer;
        int signal = 0;       // Crashed: the signal that ended the worker, or 0
        int exitStatus = 0;   // Crashed without a signal: the worker's failure status
        int startError = 0;   // NotStarted: errno of the failed start, 0 when unknown
        uint64_t memoryLimit = 0; // the worker's memory limit for this request
        // The most the worker held resident, in bytes, once it has ended: its
        // own figure from its answer; without one, the system's when that
        // shows the worker went beyond this program's peak, else 0 (unknown).
        uint64_t peakMemory = 0;
        bool startedAhead = false; // the worker was started before the run, after the one before
    };

    // The limit unless ZOV_ENGINE_TIME_LIMIT_MS sets another.
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{60000};
    static std::chrono::milliseconds TimeLimit();

    // `whileWaiting` runs every few dozen milliseconds once a run has taken a
    // moment, so the caller can keep its windows painted; when it answers
    // false the worker is killed and the run is Cancelled.
    using WhileWaiting = std::function<bool()>;
    static Run Execute(const QString& workerPath, std::string_view requestHeader, std::string_view text,
                       std::chrono::milliseconds limit, const WhileWaiting& whileWaiting);

private:
    // Waits for the worker's end and reads its answer.
    // `startersPeak`: this program's high-water mark when the worker started.
    static void Finish(Run& run, pid_t pid, int answerFd, uint64_t startersPeak, std::chrono::milliseconds limit,
                       const WhileWaiting& whileWaiting);
};
