#include "foundation/PathProcessorW.h"

#include "platform/CharClass.h"

#include <utility>

namespace {

// Assigns the units [begin, end) through a copy, so that the range may lie in out.
void AssignCopy(StrStoreW& out, const char16_t* begin, const char16_t* end)
{
    if (begin == end) {
        out.setString(u"");
        return;
    }
    StrStoreW copy(begin, end - 1, 0);
    out = std::move(copy);
}

const char16_t* LastOf(const char16_t* begin, const char16_t* end, char16_t c)
{
    for (const char16_t* p = end; p != begin;) {
        if (*--p == c)
            return p;
    }
    return nullptr;
}

} // namespace

void GetLastUrlSegment(StrStoreW& out, const char16_t* url, unsigned flags)
{
    if (!url) {
        out.setString(u"");
        return;
    }
    const char16_t* const textEnd = url + platform::TextLength(url);

    const char16_t* decider = textEnd;
    while (decider != url && decider[-1] != u'?' && decider[-1] != u'/')
        --decider;

    const char16_t* segmentEnd = textEnd;
    const char16_t* slashSearchEnd = textEnd == url ? url : textEnd - 1;
    if (decider != url && decider[-1] == u'?') {
        segmentEnd = decider - 1;
        slashSearchEnd = segmentEnd;
    }
    const char16_t* slash = LastOf(url, slashSearchEnd, u'/');
    const char16_t* segmentBegin = slash ? slash + 1 : url;

    if (flags & 0x02) {
        if (const char16_t* hash = LastOf(segmentBegin, segmentEnd, u'#'))
            segmentEnd = hash;
    }
    AssignCopy(out, segmentBegin, segmentEnd);
}

void StripFragment(StrStoreW& out, const char16_t* url)
{
    StrStoreW copy(url);
    copy.removeFragment(nullptr);
    out = std::move(copy);
}
