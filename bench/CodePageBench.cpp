// Loading a large document: decoding 50 MB of windows-1252 and of UTF-8 into
// a string, against a plain iconv loop over the same bytes; then the two
// converters alone, each writing into one reused buffer.

#include "foundation/StrStoreW.h"
#include "platform/CodePages.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kTargetBytes = 50u * 1024 * 1024;

// Mostly ASCII prose with accented letters; the UTF-8 variant adds
// three-byte characters (quotes, euro sign, dashes) and some CJK words.
std::u16string SampleText(bool withThreeByteCharacters)
{
    const std::vector<std::u16string> latin = {
        u"the", u"editor", u"opens", u"documents", u"quickly", u"and", u"with", u"care", u"caf\u00E9",
        u"na\u00EFve", u"r\u00E9sum\u00E9", u"Stra\u00DFe", u"M\u00FCller", u"se\u00F1or", u"gar\u00E7on",
        u"\u00E0", u"d\u00E9j\u00E0", u"co\u00F6perate", u"fa\u00E7ade", u"page", u"table", u"line",
        u"markup", u"style", u"script", u"version", u"HTML", u"is", u"of", u"the", u"a", u"to",
    };
    const std::vector<std::u16string> wide = {
        u"\u201Cquoted\u201D", u"\u20AC12", u"\u2014", u"\u65E5\u672C\u8A9E", u"\u4E2D\u6587", u"\u2026",
    };
    std::mt19937 random(7);
    std::u16string text;
    text.reserve(kTargetBytes + 64);
    size_t lineLength = 0;
    while (text.size() < kTargetBytes) {
        const bool pickWide = withThreeByteCharacters && random() % 12 == 0;
        const std::u16string& word = pickWide ? wide[random() % wide.size()] : latin[random() % latin.size()];
        text += word;
        lineLength += word.size() + 1;
        if (lineLength > 72) {
            text += u"\n";
            lineLength = 0;
        } else {
            text += u" ";
        }
    }
    return text;
}

// The UTF-8 sample is cut to about the target size; a cut through a
// character would only add one U+FFFD.
const std::string& Bytes(int32_t codePage)
{
    static const std::string cp1252 = [] {
        std::string bytes;
        const std::u16string text = SampleText(false);
        platform::CodePages::Encode(text.data(), text.size(), 1252, bytes);
        return bytes;
    }();
    static const std::string utf8 = [] {
        std::string bytes;
        const std::u16string text = SampleText(true);
        platform::CodePages::Encode(text.data(), text.size(), platform::CodePages::kUtf8, bytes);
        bytes.resize(kTargetBytes);
        return bytes;
    }();
    return codePage == 1252 ? cp1252 : utf8;
}

void DecodeWithStrStoreW(benchmark::State& state, int32_t codePage)
{
    const std::string& bytes = Bytes(codePage);
    for (auto _ : state) {
        StrStoreW text;
        const int64_t length = text.setStringFromCodePage(bytes.data(), int64_t(bytes.size()), codePage);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(text.getString());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Runs iconv over all bytes into out, skipping a byte it rejects as ours does.
void RunIconv(iconv_t cd, const std::string& bytes, char* out, size_t capacity)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* o = out;
    size_t outLeft = capacity;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        ++in;
        --inLeft;
    }
    benchmark::DoNotOptimize(o);
    benchmark::ClobberMemory();
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// freshBuffer: a new result buffer per run, as a document load needs (the
// same footing as the string); otherwise one buffer, reused and already
// touched, which measures the converter alone.
void DecodeWithIconv(benchmark::State& state, int32_t codePage, const char* iconvName, bool freshBuffer)
{
    const std::string& bytes = Bytes(codePage);
    iconv_t cd = iconv_open("UTF-16LE", iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    const size_t capacity = bytes.size() * 2 + 2;
    std::vector<char> reused(freshBuffer ? 0 : capacity, 1);
    for (auto _ : state) {
        if (freshBuffer) {
            std::unique_ptr<char, FreeDeleter> out(static_cast<char*>(std::malloc(capacity)));
            RunIconv(cd, bytes, out.get(), capacity);
        } else {
            RunIconv(cd, bytes, reused.data(), capacity);
        }
    }
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Our decoder alone, into one reused buffer.
void DecodeIntoReusedBuffer(benchmark::State& state, int32_t codePage)
{
    const std::string& bytes = Bytes(codePage);
    std::vector<char16_t> out(platform::CodePages::MaxDecodedUnits(bytes.size(), codePage), 1);
    for (auto _ : state) {
        const int64_t units = platform::CodePages::Decode(bytes.data(), bytes.size(), codePage, out.data());
        benchmark::DoNotOptimize(units);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

} // namespace

constexpr int32_t kUtf8 = platform::CodePages::kUtf8;

// A load: the string against iconv into a new buffer.
BENCHMARK_CAPTURE(DecodeWithStrStoreW, windows1252, 1252)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithIconv, windows1252_freshBuffer, 1252, "CP1252", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithStrStoreW, utf8, kUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithIconv, utf8_freshBuffer, kUtf8, "UTF-8", true)->Unit(benchmark::kMillisecond);
// The converters alone: both into a reused buffer.
BENCHMARK_CAPTURE(DecodeIntoReusedBuffer, windows1252, 1252)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithIconv, windows1252_reusedBuffer, 1252, "CP1252", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeIntoReusedBuffer, utf8, kUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithIconv, utf8_reusedBuffer, kUtf8, "UTF-8", false)->Unit(benchmark::kMillisecond);
