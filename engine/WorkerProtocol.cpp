/*
 * Packs the request and the response into flat byte strings for the two processes and unpacks them
 * again. Each message opens with its own magic number, then fields follow in a fixed order with no
 * names or tags, so an encoder and its decoder must change together, in both order and width.
 * Numbers are raw memory in the machine's byte order, which suits two processes on one machine.
 * Decoding gives either a whole message or nothing.
 */
#include "engine/WorkerProtocol.h"

#include <cstring>
#include <type_traits>

namespace {

constexpr uint32_t kRequestMagic = 0x515a4f5a;  // "ZOZQ"
constexpr uint32_t kResponseMagic = 0x415a4f5a; // "ZOZA"

class Writer {
public:
    template <typename T>
    void Put(T value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        // The width on the wire is that of T, so changing a field's type changes the format.
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void PutText(std::string_view text)
    {
        Put(uint64_t(text.size()));
        bytes_.append(text);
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
        // On a short read neither the value nor the position changes.
        if (bytes_.size() < sizeof value)
            return false;
        // Copied rather than cast, because a field after a text of odd length may be unaligned.
        std::memcpy(&value, bytes_.data(), sizeof value);
        bytes_.remove_prefix(sizeof value);
        return true;
    }
    // The view points into the reader's input and lives only as long as those bytes.
    bool GetView(std::string_view& text)
    {
        uint64_t size = 0;
        // Compared as 64 bits before any narrowing, against what remains after the length itself.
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
    // A count of items that each take at least `minimumItemBytes`.
    bool GetCount(uint64_t& count, size_t minimumItemBytes)
    {
        // Bounds the later resize by the bytes really there: with 100 left and 28 per item, a
        // count of 3 passes and 4 fails. Dividing avoids the overflow a multiplication could have.
        return Get(count) && count <= bytes_.size() / minimumItemBytes;
    }
    bool AtEnd() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

} // namespace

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
    // Only the length of the text goes in; the sender writes the text itself right after the
    // header, which spares a copy.
    out.Put(uint64_t(request.text.size()));
    return out.Take();
}

std::optional<WorkerRequest> DecodeRequest(std::string_view bytes)
{
    Reader in(bytes);
    WorkerRequest request;
    uint32_t magic = 0;
    // The text stays a view, so `bytes` must outlive the returned request.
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
    out.Put(response.outcomeFlags);
    out.Put(response.failureFlags);
    out.Put(response.resultFlags);
    out.Put(response.changedCount);
    out.Put(uint64_t(response.messages.size()));
    for (const WorkerMessage& message : response.messages) {
        out.Put(message.type);
        out.Put(message.line);
        out.Put(message.character);
        out.Put(message.span);
        out.Put(message.flags);
        out.PutText(message.text);
    }
    // Kept apart from the text, so an empty output differs from none.
    out.Put(uint8_t(response.hasOutput));
    out.PutText(response.output);
    out.Put(uint64_t(response.spellRuns.size()));
    for (const SpellRun& run : response.spellRuns) {
        out.Put(run.line);
        out.Put(run.character);
        out.PutText(run.text);
    }
    return out.Take();
}

std::optional<WorkerResponse> DecodeResponse(std::string_view bytes)
{
    Reader in(bytes);
    WorkerResponse response;
    uint32_t magic = 0;
    uint64_t count = 0;
    // An empty answer already fails at the magic number. 28 is five 4-byte numbers plus the 8-byte
    // length of an empty text.
    if (!in.Get(magic) || magic != kResponseMagic || !in.Get(response.outcomeFlags) ||
        !in.Get(response.failureFlags) || !in.Get(response.resultFlags) || !in.Get(response.changedCount) ||
        !in.GetCount(count, 28))
        return std::nullopt;
    response.messages.resize(size_t(count));
    for (WorkerMessage& message : response.messages) {
        if (!in.Get(message.type) || !in.Get(message.line) || !in.Get(message.character) || !in.Get(message.span) ||
            !in.Get(message.flags) || !in.GetText(message.text))
            return std::nullopt;
    }
    uint8_t hasOutput = 0;
    // 16 is two 4-byte numbers plus a text length.
    if (!in.Get(hasOutput) || !in.GetText(response.output) || !in.GetCount(count, 16))
        return std::nullopt;
    response.hasOutput = hasOutput != 0;
    response.spellRuns.resize(size_t(count));
    for (SpellRun& run : response.spellRuns) {
        if (!in.Get(run.line) || !in.Get(run.character) || !in.GetText(run.text))
            return std::nullopt;
    }
    // Leftover bytes mean the two sides disagree about the format.
    if (!in.AtEnd())
        return std::nullopt;
    return response;
}

} // namespace WorkerProtocol
