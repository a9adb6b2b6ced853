/*
 * Turns worker requests and answers into flat byte strings and back. Writer appends each field's
 * own bytes, and Reader takes them off the front of a shrinking view, so an encoder and its
 * decoder must name the same fields in the same order and width. A decoder gives nullopt as soon
 * as one read fails, and also when bytes are left over. The peak in an answer has a fixed place
 * near the front, so it can be set or read there without touching the rest.
 */
#include "engine/worker/WorkerProtocol.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

constexpr uint32_t kRequestMagic = 0x515a4f5a;  // "ZOZQ"
constexpr uint32_t kResponseMagic = 0x415a4f5a; // "ZOZA"
// The peak follows the magic, where it can be set in an encoded answer.
constexpr size_t kPeakResidentOffset = sizeof kResponseMagic;

class Writer {
public:
    template <typename T>
    void Put(T value)
    {
        // Values are copied as raw memory, which is only defined for trivially copyable types; a
        // string or vector put this way would send its pointers.
        static_assert(std::is_trivially_copyable_v<T>);
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void PutText(std::string_view text)
    {
        // The length goes first as 64 bits, so "abc" takes 8 + 3 = 11 bytes and may hold zero
        // bytes.
        Put(uint64_t(text.size()));
        bytes_.append(text);
    }
    template <typename T>
    void PutArray(const std::vector<T>& items)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        Put(uint64_t(items.size()));
        // An empty vector's data() may be null; the count of 0 written above stands for it alone.
        if (!items.empty())
            bytes_.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T));
    }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Every read checks the remaining length, so a short or damaged answer is
// refused instead of read past its end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    template <typename T>
    bool Get(T& value)
    {
        // When too few bytes are left, neither the value nor the read position changes.
        if (bytes_.size() < sizeof value)
            return false;
        // Fields lie back to back without alignment, so the value is copied out rather than read
        // through a cast pointer.
        std::memcpy(&value, bytes_.data(), sizeof value);
        bytes_.remove_prefix(sizeof value);
        return true;
    }
    bool GetView(std::string_view& text)
    {
        uint64_t size = 0;
        // The size is compared as 64 bits before it is narrowed to size_t, so a huge one is
        // refused rather than cut short.
        if (!Get(size) || size > bytes_.size())
            return false;
        text = bytes_.substr(0, size_t(size));
        bytes_.remove_prefix(size_t(size));
        return true;
    }
    bool GetText(std::string& text)
    {
        std::string_view view;
        if (!GetView(view))
            return false;
        text.assign(view);
        return true;
    }
    template <typename T>
    bool GetArray(std::vector<T>& items)
    {
        uint64_t count = 0;
        // Dividing the remaining length avoids an overflow that count * sizeof(T) could have. With
        // 100 bytes left and 28-byte messages, at most 3 are accepted, and resize never sees a
        // larger count.
        if (!Get(count) || count > bytes_.size() / sizeof(T))
            return false;
        items.resize(size_t(count));
        if (count > 0)
            std::memcpy(items.data(), bytes_.data(), size_t(count) * sizeof(T));
        bytes_.remove_prefix(size_t(count) * sizeof(T));
        return true;
    }
    // A count of items that each take at least `minimumItemBytes`.
    bool GetCount(uint64_t& count, size_t minimumItemBytes)
    {
        return Get(count) && count <= bytes_.size() / minimumItemBytes;
    }
    bool AtEnd() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

} // namespace

void WorkerResponse::AddGeneral(int32_t type, uint32_t flags, std::string_view text)
{
    // The offset is the store's size before the text goes in, so the message must be recorded
    // first. With 10 bytes stored, a text of 5 gets offset 10 and length 5.
    messages.push_back({type, 0, 0, 0, flags, uint32_t(messageTexts.size()), uint32_t(text.size())});
    messageTexts.append(text);
}

// Measured peaks (resident) of the markup check: about 16 bytes per byte of
// a page of prose and links, 32 per byte of a page of nothing but tiny
// elements. 20 lets every real page through with room to spare, while a page
// of tiny elements fails from about 90 MB on instead of taking the machine's
// memory (200 MB of them peaked at 6.5 GB). The floor holds the libraries,
// the deep stack the check runs on, and the heap reserves of small pages.
uint64_t WorkerMemoryLimit(uint64_t requestBytes)
{
    constexpr uint64_t kFloor = uint64_t(1) << 30;
    constexpr uint64_t kPerTextByte = 20;
    // A request of 50 MiB gets 1024 + 20 * 50 = 2024 MiB.
    return kFloor + kPerTextByte * requestBytes;
}

uint64_t ResidentHighWaterMark()
{
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (!status)
        return 0;
    char line[256];
    unsigned long long kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        // sscanf gives 1 only on the line that starts with the label and has a number; other lines
        // leave the 0, which is also the answer when no line matches.
        if (std::sscanf(line, "VmHWM: %llu kB", &kilobytes) == 1)
            break;
    }
    std::fclose(status);
    return uint64_t(kilobytes) * 1024;
}

namespace WorkerProtocol {

std::string EncodeRequestHeader(const WorkerRequest& request)
{
    Writer out;
    out.Put(kRequestMagic);
    out.Put(request.kind);
    out.Put(request.switches);
    out.Put(request.cleanupOptions);
    out.PutText(request.documentName);
    out.PutText(request.dateText);
    out.PutText(request.timeText);
    // Only the length is written here. The text's bytes must follow the header directly, as
    // DecodeRequest expects them there and nothing after them.
    out.Put(uint64_t(request.text.size()));
    return out.Take();
}

std::optional<WorkerRequest> DecodeRequest(std::string_view bytes)
{
    Reader in(bytes);
    WorkerRequest request;
    uint32_t magic = 0;
    // The chain reads in the order of EncodeRequestHeader and stops at the first failure. The kind
    // is not checked against the known jobs here.
    if (!in.Get(magic) || magic != kRequestMagic || !in.Get(request.kind) || !in.Get(request.switches) ||
        !in.Get(request.cleanupOptions) || !in.GetText(request.documentName) || !in.GetText(request.dateText) ||
        !in.GetText(request.timeText) || !in.GetView(request.text) || !in.AtEnd())
        return std::nullopt;
    return request;
}

std::string EncodeResponse(const WorkerResponse& response)
{
    Writer out;
    out.Put(kResponseMagic);
    out.Put(response.peakResident);
    out.Put(response.outcomeFlags);
    out.Put(response.failureFlags);
    out.Put(response.resultFlags);
    out.Put(response.changedCount);
    out.PutArray(response.messages);
    out.PutText(response.messageTexts);
    // The flag travels beside the text because an empty output differs from no output.
    out.Put(uint8_t(response.hasOutput));
    out.PutText(response.output);
    out.Put(uint64_t(response.spellRuns.size()));
    for (const SpellRun& run : response.spellRuns) {
        out.Put(run.line);
        out.Put(run.character);
        out.Put(run.offset);
        out.Put(run.length);
    }
    return out.Take();
}

std::optional<WorkerResponse> DecodeResponse(std::string_view bytes)
{
    Reader in(bytes);
    WorkerResponse response;
    uint32_t magic = 0;
    uint64_t count = 0;
    uint8_t hasOutput = 0;
    if (!in.Get(magic) || magic != kResponseMagic || !in.Get(response.peakResident) || !in.Get(response.outcomeFlags) ||
        !in.Get(response.failureFlags) || !in.Get(response.resultFlags) || !in.Get(response.changedCount) ||
        !in.GetArray(response.messages) || !in.GetText(response.messageTexts) || !in.Get(hasOutput) ||
        !in.GetText(response.output) || !in.GetCount(count, 16))
        return std::nullopt;
    // WorkerResponse::Text passes these offsets to substr, which throws when one lies past the
    // end. The sum is made in 64 bits: offset 4294967295 plus length 2 would wrap to 1 in 32 bits
    // and pass.
    for (const WorkerMessage& message : response.messages) {
        if (uint64_t(message.textOffset) + message.textLength > response.messageTexts.size())
            return std::nullopt;
    }
    response.hasOutput = hasOutput != 0;
    response.spellRuns.resize(size_t(count));
    // A run takes 4 + 4 + 8 + 8 = 24 bytes, so the count, checked against 16 bytes each, may still
    // be too high; these reads then refuse the answer.
    for (SpellRun& run : response.spellRuns) {
        if (!in.Get(run.line) || !in.Get(run.character) || !in.Get(run.offset) || !in.Get(run.length))
            return std::nullopt;
    }
    if (!in.AtEnd())
        return std::nullopt;
    return response;
}

void SetPeakResident(std::string& encodedResponse, uint64_t bytes)
{
    // The string needs 4 + 8 = 12 bytes to hold the peak; a shorter one is left as it is.
    if (encodedResponse.size() >= kPeakResidentOffset + sizeof bytes)
        std::memcpy(encodedResponse.data() + kPeakResidentOffset, &bytes, sizeof bytes);
}

std::optional<uint64_t> PeakResident(std::string_view encodedResponse)
{
    Reader in(encodedResponse);
    uint32_t magic = 0;
    uint64_t bytes = 0;
    if (!in.Get(magic) || magic != kResponseMagic || !in.Get(bytes))
        return std::nullopt;
    return bytes;
}

} // namespace WorkerProtocol
