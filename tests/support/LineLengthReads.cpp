#include "support/LineLengthReads.h"

#include "gui/EditDocument.h"

#include <atomic>

namespace {

std::atomic<long> lineLengthReads{0};

} // namespace

long LineLengthReads()
{
    return lineLengthReads.load();
}

// The test programs that count are linked with --wrap for this member (see
// tests/CMakeLists.txt): every call from another object file comes here
// first, counts, and goes on to the real one.
extern "C" int32_t __real__ZNK12EditDocument10lineLengthEi(const EditDocument* self, int32_t line);

extern "C" int32_t __wrap__ZNK12EditDocument10lineLengthEi(const EditDocument* self, int32_t line)
{
    lineLengthReads.fetch_add(1);
    return __real__ZNK12EditDocument10lineLengthEi(self, line);
}
