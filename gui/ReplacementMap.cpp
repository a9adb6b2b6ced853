/*
 * Records edits in ascending order of their old positions and answers position queries against
 * them. Each edit carries the running length change up to and including itself, so a lookup is one
 * binary search with no summing. byLines trims the lines both texts share at either end and feeds
 * the rest through add.
 */
#include "gui/ReplacementMap.h"

#include <algorithm>

namespace {

// The lines of a text, each with its line break.
std::vector<QByteArrayView> Lines(QByteArrayView text)
{
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype feed = text.indexOf('\n', start);
        const qsizetype end = feed < 0 ? text.size() : feed + 1;
        lines.push_back(text.sliced(start, end - start));
        start = end;
    }
    return lines;
}

} // namespace

ReplacementMap ReplacementMap::byLines(long position, QByteArrayView before, QByteArrayView after)
{
    const std::vector<QByteArrayView> old = Lines(before);
    const std::vector<QByteArrayView> now = Lines(after);
    const size_t shorter = std::min(old.size(), now.size());
    size_t same = 0;
    while (same < shorter && old[same] == now[same])
        ++same;
    size_t sameAtEnd = 0;
    // The bound shorter - same keeps both ends from claiming one line: "a\n" against "a\na\n"
    // gives same = 1 and leaves none for the end.
    while (sameAtEnd < shorter - same && old[old.size() - 1 - sameAtEnd] == now[now.size() - 1 - sameAtEnd])
        ++sameAtEnd;
    ReplacementMap map;
    long at = position;
    for (size_t line = 0; line < same; ++line)
        at += old[line].size();
    size_t line = same;
    for (; line < shorter - sameAtEnd; ++line) {
        map.add(at, old[line].size(), now[line].size());
        at += old[line].size();
    }
    // Pairing has used up the shorter text, so at most one of the two rests is non-zero: a pure
    // deletion or a pure insertion.
    long oldRest = 0;
    long newRest = 0;
    for (size_t extra = line; extra < old.size() - sameAtEnd; ++extra)
        oldRest += old[extra].size();
    for (size_t extra = line; extra < now.size() - sameAtEnd; ++extra)
        newRest += now[extra].size();
    if (oldRest || newRest)
        map.add(at, oldRest, newRest);
    return map;
}

void ReplacementMap::add(long position, long oldLength, long newLength)
{
    const long shiftBefore = edits_.empty() ? 0 : edits_.back().shiftAfter;
    // Replacing 3 bytes by 5 and then 4 by 1 stores shifts of +2 and -1.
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
    // An insertion has oldLength 0 and so no inside: after add(10, 0, 4), position 10 maps to 14,
    // behind the new text.
    if (position < edit.position + edit.oldLength)
        return edit.position + shiftBefore;
    return position + edit.shiftAfter;
}
