#include "gui/ReplacementMap.h"

#include <algorithm>

void ReplacementMap::add(long position, long oldLength, long newLength)
{
    const long shiftBefore = edits_.empty() ? 0 : edits_.back().shiftAfter;
    edits_.push_back({position, oldLength, shiftBefore + newLength - oldLength});
}

long ReplacementMap::map(long position) const
{
    const auto after = std::upper_bound(edits_.begin(), edits_.end(), position,
                                        [](long value, const Edit& edit) { return value < edit.position; });
    if (after == edits_.begin())
        return position;
    const Edit& edit = *(after - 1);
    const long shiftBefore = after - 1 == edits_.begin() ? 0 : (after - 2)->shiftAfter;
    if (position < edit.position + edit.oldLength)
        return edit.position + shiftBefore;
    return position + edit.shiftAfter;
}
