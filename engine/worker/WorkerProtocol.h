#pragma once
// What the engine library hands to its worker process and what the worker
// answers, and the byte form of both (native byte order: both ends are built
// together). Texts are UTF-8; the document's lines are joined by line feeds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The checks a configuration switches on, as one word.
enum CheckSwitch : uint32_t {
    kCheckAccessibility = 0x1,
    kCheckCss = 0x2,
    kCheckTidyAdvice = 0x4,
    kCheckMarkupErrors = 0x8,
    kCheckPhp = 0x10,
    kCheckJavaScript = 0x20,
    kCheckJsLint = 0x40,
    kCheckSpelling = 0x80,
};

// How the worker process ends, when it ends by itself.
enum WorkerExit : int {
    kWorkerExitDone = 0,
    kWorkerExitBadRequest = 2,
    kWorkerExitWriteFailed = 3,
    kWorkerExitOutOfMemory = 4, // an allocation failed at the memory limit
    kWorkerExitNotExecuted = 127, // the spawned file could not be executed
};

// A worker started ahead of its run gets this argument after the parent's
// process id, and waits until one byte arrives on descriptor
// kWorkerStartFd; then its request is in descriptor 3. The end of that pipe
// without a byte means the worker is not wanted: it ends at once.
// A further kWorkerScriptsArgument has it start the script parser meanwhile.
inline constexpr const char kWorkerAheadArgument[] = "--ahead";
inline constexpr const char kWorkerScriptsArgument[] = "--scripts";
inline constexpr int kWorkerStartFd = 5;

// An HTML page from this size on has its two trees built one after the other
// and its scripts checked once both are gone; a worker started ahead of such
// a page does not start the script parser, which would stay resident beside
// each tree.
inline constexpr size_t kTreesInTurnFrom = size_t(768) << 10;

// The worker's address-space limit for a request of this many bytes: a floor
// for the libraries and the largest fixed costs, plus a multiple of the text
// for the markup library's tree and the messages. Both ends compute it, so
// the library can name the limit a worker ran into.
uint64_t WorkerMemoryLimit(uint64_t requestBytes);

// The most this process has held resident so far, in bytes, from its own
// address space's record; 0 when unknown. The record the system keeps per
// process is no use for the worker: a process started with posix_spawn
// shares its starter's address space until it runs the new program, and that
// address space's high-water mark, the editor's with all its documents,
// is carried over into the new process's record.
uint64_t ResidentHighWaterMark();

// Options of the markup clean-up tools.
enum CleanupOption : uint32_t { kCleanupIndent = 0x1, kCleanupXhtml = 0x2 };

struct WorkerRequest {
    int32_t kind = 6;
    uint32_t switches = 0;
    uint32_t cleanupOptions = 0;
    std::string documentName;
    std::string dateText; // the template tool's date and time, formatted by the library
    std::string timeText;
    std::string_view text; // not owned
};

// A message; its text lies in the response's text store, so that thousands
// of messages cost no allocation each on either side.
struct WorkerMessage {
    int32_t type = 0;
    int32_t line = 0;
    int32_t character = 0;
    int32_t span = 0;
    uint32_t flags = 0;
    uint32_t textOffset = 0;
    uint32_t textLength = 0;
};

// A stretch of document text for the spelling check, with its position:
// where it lies in the request's text, which the asking side still holds,
// so a page's text does not travel back in the answer.
struct SpellRun {
    int32_t line = 0;
    int32_t character = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
};

struct WorkerResponse {
    uint64_t peakResident = 0; // the worker's own peak, in bytes, once the answer is written out
    uint32_t outcomeFlags = 0; // 3000
    uint32_t failureFlags = 0; // 3001
    uint32_t resultFlags = 0;  // 3002
    int32_t changedCount = 0;  // 15016
    std::vector<WorkerMessage> messages;
    std::string messageTexts;
    bool hasOutput = false;
    std::string output; // lines joined by line feeds
    std::vector<SpellRun> spellRuns;

    std::string_view Text(const WorkerMessage& message) const
    {
        return std::string_view(messageTexts).substr(message.textOffset, message.textLength);
    }
    // Appends a message without a position.
    void AddGeneral(int32_t type, uint32_t flags, std::string_view text);
};

namespace WorkerProtocol {

// The request's text follows its header, so the worker can map it in place.
std::string EncodeRequestHeader(const WorkerRequest& request);
// Reads a request whose text points into `bytes`.
std::optional<WorkerRequest> DecodeRequest(std::string_view bytes);

std::string EncodeResponse(const WorkerResponse& response);
std::optional<WorkerResponse> DecodeResponse(std::string_view bytes);
// The peak is known only once the answer's bytes exist: it is set in them
// last, and read back without decoding the rest.
void SetPeakResident(std::string& encodedResponse, uint64_t bytes);
std::optional<uint64_t> PeakResident(std::string_view encodedResponse);

} // namespace WorkerProtocol
