/*
 * Text is encoded piece by piece into a memory batch, which goes to the stream once it reaches 64
 * KB. Call finish last, since nothing else writes the remainder; it flushes the stream but leaves
 * it open. The first failure sticks: later batches are dropped and finish returns false.
 */
#include "foundation/TextFileEncoding.h"

#include "platform/CodePages.h"

#include <cerrno>

namespace CodePages = platform::CodePages;

namespace {

// Bytes gathered before one write call.
constexpr size_t kWriteBatchBytes = 64 * 1024;

constexpr int32_t kIso2022Korean = 50225;
constexpr std::string_view kKoreanDesignation = "\x1B$)C";
constexpr char kShiftOut = '\x0E';

} // namespace

bool CodePageHasMark(int32_t codePage)
{
    return !CodePageMark(codePage).empty();
}

std::string_view CodePageMark(int32_t codePage)
{
    switch (codePage) {
    case CodePages::kUtf16LE:
        return "\xFF\xFE";
    case CodePages::kUtf16BE:
        return "\xFE\xFF";
    case CodePages::kUtf8:
        return "\xEF\xBB\xBF";
    default:
        return {};
    }
}

EncodedTextWriter::EncodedTextWriter(FILE* file, int32_t codePage) : file_(file), codePage_(codePage) {}

void EncodedTextWriter::writeMark()
{
    batch_.append(CodePageMark(codePage_));
}

std::string EncodedTextWriter::encode(const char16_t* text, size_t length) const
{
    std::string bytes;
    CodePages::Encode(text, length, codePage_, bytes);
    return bytes;
}

void EncodedTextWriter::writeText(const char16_t* text, size_t length)
{
    CodePages::Encode(text, length, codePage_, encoded_);
    writeEncoded(encoded_);
}

void EncodedTextWriter::writeEncoded(std::string_view bytes)
{
    // The encoder's designation is cut from each piece and added back just once, ahead of the
    // first piece holding a shift-out byte, so output without one never carries it. Results of
    // encode may be passed in as they are.
    if (codePage_ == kIso2022Korean) {
        if (bytes.substr(0, kKoreanDesignation.size()) == kKoreanDesignation)
            bytes.remove_prefix(kKoreanDesignation.size());
        if (!designated_ && bytes.find(kShiftOut) != std::string_view::npos) {
            add(kKoreanDesignation);
            designated_ = true;
        }
    }
    add(bytes);
}

void EncodedTextWriter::add(std::string_view bytes)
{
    batch_.append(bytes);
    if (batch_.size() >= kWriteBatchBytes)
        flush();
}

void EncodedTextWriter::fail()
{
    ok_ = false;
    // Read errno before another library call can change it. Callers check ok_ first, so the first
    // error number is never overwritten.
    error_ = errno;
}

void EncodedTextWriter::flush()
{
    if (ok_ && !batch_.empty() && std::fwrite(batch_.data(), 1, batch_.size(), file_) != batch_.size())
        fail();
    batch_.clear();
}

bool EncodedTextWriter::finish()
{
    flush();
    if (ok_ && std::fflush(file_) != 0)
        fail();
    return ok_;
}
