#pragma once

#include <cstdint>
// How many bytes the process has decoded to UTF-16 from the given code page
// through platform::CodePages::Decode since it started.
long long BytesDecodedToUtf16(int32_t codePage);
