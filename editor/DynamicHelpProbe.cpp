/*
 * Finds the help topic nearest the caret by probing single characters of one line. FindDynamicHelp
 * walks outward and hands positions to ProbeDynamicHelp, which picks the property or the element
 * probe by the character it finds there. The two sides of the caret keep separate flags of what
 * was crossed, and a probe gives up when the flag that matters to it is set. The caller's lookup
 * decides which names count, so the walk goes on past unknown ones.
 */
#include "editor/DynamicHelpProbe.h"

#include <QChar>
#include <QStringView>

namespace {

bool IsNameLetter(char16_t c) { return QChar(c).isLetter(); }
bool IsBlank(char16_t c) { return QChar(c).isSpace(); }

bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return QStringView(a).compare(QStringView(b), Qt::CaseInsensitive) == 0;
}

// The name comes in as a view into the line; the topic takes its own copy and may outlive the
// line.
DynamicHelpTopic HelpTopic(int32_t kind, std::u16string_view name) { return {kind, std::u16string(name)}; }

// The run of letters and "-" that ends before the ":", white space between them allowed.
DynamicHelpTopic ProbeProperty(std::u16string_view line, size_t colon, uint32_t flags, const DynamicHelpLookup& known)
{
    if ((flags & kProbeSemicolonBetween) || colon == 0)
        return {};
    // Both scans run to the left. In "color : red" the colon is at 6: end goes from 5 to 4, start
    // from 5 to 0, and the name is "color".
    size_t end = colon - 1;
    while (end > 0 && IsBlank(line[end]))
        --end;
    size_t start = end + 1;
    while (start > 0 && (IsNameLetter(line[start - 1]) || line[start - 1] == u'-'))
        --start;
    const std::u16string_view name = line.substr(start, end + 1 - start);
    if (name.empty() || !known(kDynamicHelpCssProperty, name))
        return {};
    return HelpTopic(kDynamicHelpCssProperty, name);
}

// The name after the "<": past white space and one "/"; a "!" and the "-" after it start a declaration's name.
DynamicHelpTopic ProbeElement(std::u16string_view line, size_t open, uint32_t flags, const DynamicHelpLookup& known)
{
    if (flags & kProbeTagEndBetween)
        return {};
    size_t start = open + 1;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    if (start >= line.size())
        return {};
    // If the "/" ends the line, start now equals its size; substr accepts that and the name is
    // empty.
    if (line[start] == u'/')
        ++start;
    size_t end = start;
    if (end < line.size() && line[end] == u'!') {
        ++end;
        while (end < line.size() && line[end] == u'-')
            ++end;
    }
    while (end < line.size() && (IsNameLetter(line[end]) || QChar(line[end]).isDigit() || line[end] == u':'))
        ++end;
    const std::u16string_view name = line.substr(start, end - start);
    if (name.empty())
        return {};
    if (known(kDynamicHelpElement, name) || SameNameIgnoringCase(name, u"!DOCTYPE") || SameNameIgnoringCase(name, u"!--"))
        return HelpTopic(kDynamicHelpElement, name);
    return {};
}

} // namespace

DynamicHelpTopic ProbeDynamicHelp(std::u16string_view line, int32_t position, uint32_t flags,
                                  const DynamicHelpLookup& known)
{
    if (position < 0 || size_t(position) >= line.size())
        return {};
    switch (line[size_t(position)]) {
    case u':': return ProbeProperty(line, size_t(position), flags, known);
    case u'<': return ProbeElement(line, size_t(position), flags, known);
    default: return {};
    }
}

DynamicHelpTopic FindDynamicHelp(std::u16string_view line, int32_t column, const DynamicHelpLookup& known)
{
    DynamicHelpTopic topic = ProbeDynamicHelp(line, column, 0, known);
    if (topic.found())
        return topic;
    const int64_t length = int64_t(line.size());
    const auto at = [&](int64_t position) { return line[size_t(position)]; };
    // What was crossed counts once, however often it occurs: the flags are bits, not counts.
    uint32_t leftFlags = 0;
    // A caret on a ">" belongs to the tag ending there, not to one further right. In "<b><i>" with
    // column 2 the "<" at 3 is probed first but refused, and distance 2 finds "b" at 0.
    uint32_t rightFlags = (column >= 0 && column < length && at(column) == u'>') ? kProbeTagEndBetween : 0;
    for (int64_t distance = 1;; ++distance) {
        const int64_t left = int64_t(column) - distance;
        const int64_t right = int64_t(column) + distance;
        const bool leftOpen = left >= 0 && left < length;
        const bool rightOpen = right >= 0 && right < length;
        // Both ends must be passed, since a column at or beyond the line's end has nothing to its
        // right but may still find a topic on its left.
        if (left < 0 && right >= length)
            return {};
        if (leftOpen) {
            if (at(left) == u';')
                leftFlags |= kProbeSemicolonBetween;
            topic = ProbeDynamicHelp(line, int32_t(left), leftFlags, known);
            if (topic.found())
                return topic;
        }
        if (rightOpen) {
            if (at(right) == u';')
                rightFlags |= kProbeSemicolonBetween;
            else if (at(right) == u'>')
                rightFlags |= kProbeTagEndBetween;
            topic = ProbeDynamicHelp(line, int32_t(right), rightFlags, known);
            if (topic.found())
                return topic;
        }
    }
}
