#include "support/TextDecodes.h"

#include <cstddef>
#include <mutex>
#include <unordered_map>

namespace {

std::mutex decodedLock;
std::unordered_map<int32_t, long long> decodedBytes;

} // namespace

long long BytesDecodedToUtf16(int32_t codePage)
{
    const std::lock_guard<std::mutex> hold(decodedLock);
    const auto found = decodedBytes.find(codePage);
    return found == decodedBytes.end() ? 0 : found->second;
}

// The test programs that count are linked with --wrap for this function (see
// tests/CMakeLists.txt): every call from another object file comes here
// first, counts, and goes on to the real one.
extern "C" int64_t __real__ZN8platform9CodePages6DecodeEPKcmiPDs(const char* bytes, size_t byteCount,
                                                                 int32_t codePage, char16_t* out);

extern "C" int64_t __wrap__ZN8platform9CodePages6DecodeEPKcmiPDs(const char* bytes, size_t byteCount,
                                                                 int32_t codePage, char16_t* out)
{
    {
        const std::lock_guard<std::mutex> hold(decodedLock);
        decodedBytes[codePage] += static_cast<long long>(byteCount);
    }
    return __real__ZN8platform9CodePages6DecodeEPKcmiPDs(bytes, byteCount, codePage, out);
}
