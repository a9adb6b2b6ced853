#include "editor/SelectionTools.h"

#include "foundation/FileStoreW.h"
#include "foundation/StringFunctions.h"
#include "platform/CharClass.h"
#include "platform/Exception.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

using Outcome = SelectionTools::Outcome;

constexpr char16_t kCrLf[] = u"\r\n";

// count + Pluralize(word, pluralOf) + rest, e.g. "3" " characters" " changed to lowercase.".
StrStoreW CountText(int count, const char16_t* word, int pluralOf, const char16_t* rest)
{
    StrStoreW text(count);
    text.appendString(Pluralize(word, pluralOf));
    text.appendString(rest);
    return text;
}

StrStoreW CountText(int count, const char16_t* word, const char16_t* rest)
{
    return CountText(count, word, count, rest);
}

// The one sentence for a count of one, else the count followed by manyTail.
StrStoreW CountOrOne(int count, const char16_t* one, const char16_t* manyTail)
{
    if (count == 1)
        return StrStoreW(one);
    StrStoreW text(count);
    text.appendString(manyTail);
    return text;
}

// The outcome of a tool that always replaces the selection.
Outcome Replaced(StrStoreW text, int count, StrStoreW status)
{
    Outcome outcome;
    outcome.text = std::move(text);
    outcome.count = count;
    outcome.replace = true;
    outcome.status = std::move(status);
    return outcome;
}

// The outcome of a tool that leaves the selection alone when it counted nothing.
Outcome Counted(StrStoreW text, int count, const char16_t* none, StrStoreW done)
{
    if (count > 0)
        return Replaced(std::move(text), count, std::move(done));
    Outcome outcome;
    outcome.count = count;
    outcome.status = StrStoreW(none);
    return outcome;
}

bool EndsWithLineBreak(const StrStoreW& text) { return text.endsWith(kCrLf, 0); }

// The lines joined by CR LF, with one more CR LF when the selection ended in a line break.
StrStoreW JoinedLines(const FileStoreW& lines, bool finalBreak)
{
    StrStoreW joined;
    lines.joinLines(joined, FileStoreW::JoinWithCrLf);
    if (finalBreak)
        joined.appendString(kCrLf, 2);
    return joined;
}

void AssignUnits(StrStoreW& target, const std::u16string& units)
{
    target.setStringAndStringLength(units.data(), int(units.size()));
}

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The lines of a text cut as the line store cuts them: at line feeds, no empty
// line after a final line feed, and up to crsDropped CRs taken off a line
// before a line feed (the last line, without one, keeps its CRs).
std::vector<std::u16string_view> CutLines(std::u16string_view all, int crsDropped)
{
    std::vector<std::u16string_view> lines;
    for (size_t from = 0; from < all.size();) {
        const size_t lineFeed = all.find(u'\n', from);
        if (lineFeed == std::u16string_view::npos) {
            lines.push_back(all.substr(from));
            break;
        }
        std::u16string_view line = all.substr(from, lineFeed - from);
        for (int dropped = 0; dropped < crsDropped && !line.empty() && line.back() == u'\r'; ++dropped)
            line.remove_suffix(1);
        lines.push_back(line);
        from = lineFeed + 1;
    }
    return lines;
}

// The text of the parts, written once into a string of the exact size: on a
// large selection the fresh memory touched is what costs, not the loop.
template <class Parts>
StrStoreW Written(uint64_t size, const Parts& writeParts)
{
    StrStoreW text;
    if (size >= UINT32_MAX - 1)
        throw EOutOfMemoryError(u"SelectionTools: the result is too large");
    text.setStringLength(uint32_t(size) + 1, nullptr);
    char16_t* out = text.getString();
    writeParts([&out](std::u16string_view part) { out = std::copy(part.begin(), part.end(), out); });
    return text;
}

// The lines joined by CR LF, with one more CR LF when the selection ended in a line break.
StrStoreW JoinedViews(const std::vector<std::u16string_view>& lines, bool finalBreak)
{
    uint64_t size = finalBreak ? 2 : 0;
    for (size_t i = 0; i < lines.size(); ++i)
        size += lines[i].size() + (i > 0 ? 2 : 0);
    return Written(size, [&](const auto& put) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                put(kCrLf);
            put(lines[i]);
        }
        if (finalBreak)
            put(kCrLf);
    });
}

} // namespace

// --- Letter case -----------------------------------------------------------------------------------

Outcome SelectionTools::LowerCase(const StrStoreW& selection)
{
    StrStoreW text(selection);
    const int count = LowerCaseInPlace(text.getString());
    return Counted(std::move(text), count, u"No characters were changed to lowercase.",
                   CountText(count, u" character", u" changed to lowercase."));
}

Outcome SelectionTools::UpperCase(const StrStoreW& selection)
{
    StrStoreW text(selection);
    const int count = UpperCaseInPlace(text.getString());
    return Counted(std::move(text), count, u"No characters were changed to uppercase.",
                   CountText(count, u" character", u" changed to uppercase."));
}

Outcome SelectionTools::InvertCase(const StrStoreW& selection)
{
    StrStoreW text(selection);
    const int count = text.toggleCase();
    return Counted(std::move(text), count, u"No characters were inverted.",
                   CountText(count, u" character", u" inverted."));
}

Outcome SelectionTools::Capitalize(const StrStoreW& selection)
{
    StrStoreW text(selection);
    CapitalizeWords(text.getString());
    // Case-sensitive: "hELLO" and "Hello" differ.
    const bool changed = std::u16string_view(text.getString(), text.getLength()) !=
                         std::u16string_view(selection.getString(), selection.getLength());
    return Counted(std::move(text), changed ? 1 : 0, u"No characters were changed.",
                   StrStoreW(u"Each word of the selected text was capitalized."));
}

// --- Characters and references -------------------------------------------------------------------------

Outcome SelectionTools::EncodeEntities(const StrStoreW& selection)
{
    StrStoreW text;
    int count = 0;
    text.encodeEntities(selection.getString(), &count, StrStoreW::kKeepDoubleQuotes);
    return Counted(std::move(text), count, u"No characters were changed to entities.",
                   CountText(count, u" character", u" changed to entities."));
}

Outcome SelectionTools::EncodeReferences(const StrStoreW& selection)
{
    int count = 0;
    StrStoreW text = EncodeNumericCharRefs(selection.getString(), &count);
    return Counted(std::move(text), count, u"No characters were changed to character references.",
                   CountOrOne(count, u"1 character was changed to a character reference.",
                              u" characters were changed to character references."));
}

Outcome SelectionTools::DecodeReferences(const StrStoreW& selection)
{
    StrStoreW text(selection);
    const int count = text.decodeEntities(StrStoreW::kCountDecoded);
    return Counted(std::move(text), count, u"No character references were changed to characters.",
                   CountOrOne(count, u"1 character reference was changed to a character.",
                              u" character references were changed to characters."));
}

Outcome SelectionTools::RemoveTags(const StrStoreW& selection)
{
    StrStoreW text(selection);
    const int count = text.removeTags();
    return Counted(std::move(text), count, u"No tags removed.", CountText(count, u" tag", u" removed."));
}

// --- Line breaks, blank lines and white space ----------------------------------------------------------------

Outcome SelectionTools::RemoveLineBreaks(const StrStoreW& selection)
{
    StrStoreW text(selection);
    const bool finalBreak = text.removeSuffixNoCase(kCrLf) > 0;
    const int count = text.replace(kCrLf, u" ", true, false);
    if (finalBreak)
        text.appendString(kCrLf, 2);
    return Counted(std::move(text), count, u"No line breaks removed.",
                   CountText(count, u" line break", u" removed (changed to spaces)."));
}

int SelectionTools::CapLineBreakRuns(StrStoreW& text, uint32_t keep)
{
    // A CR LF pair never overlaps another, so the runs of pairs are fixed by the
    // text, and shrinking one never joins it to the next: cutting each run once
    // gives what the repeated replacing passes give.
    const char16_t* const units = text.getString();
    const size_t n = text.getLength();
    std::u16string built;
    size_t copied = 0;
    int removed = 0;
    for (size_t i = 0; i + 1 < n;) {
        if (units[i] != u'\r' || units[i + 1] != u'\n') {
            ++i;
            continue;
        }
        size_t end = i;
        uint32_t pairs = 0;
        while (end + 1 < n && units[end] == u'\r' && units[end + 1] == u'\n') {
            end += 2;
            ++pairs;
        }
        if (pairs > keep) {
            if (built.empty())
                built.reserve(n);
            built.append(units + copied, i + 2 * keep - copied);
            copied = end;
            removed += int(pairs - keep);
        }
        i = end;
    }
    if (removed > 0) {
        built.append(units + copied, n - copied);
        AssignUnits(text, built);
    }
    return removed;
}

Outcome SelectionTools::RemoveExtraBlankLines(const StrStoreW& selection)
{
    StrStoreW text(selection);
    const int count = CapLineBreakRuns(text, 2);
    return Counted(std::move(text), count, u"No blank lines removed.", CountText(count, u" blank line", u" removed."));
}

Outcome SelectionTools::RemoveAllBlankLines(const StrStoreW& selection)
{
    StrStoreW text(selection);
    const int count = CapLineBreakRuns(text, 1);
    return Counted(std::move(text), count, u"No blank lines removed.", CountText(count, u" blank line", u" removed."));
}

Outcome SelectionTools::RemoveDoubleLineBreaks(const StrStoreW& selection)
{
    StrStoreW text(selection);
    // Carriage returns doubled before line feeds are repaired first; only a text
    // without them loses its doubled line breaks.
    int count = text.replace(u"\r\r\n", kCrLf, true, false);
    if (count == 0)
        count = text.replace(u"\r\n\r\n", kCrLf, true, false);
    return Counted(std::move(text), count, u"No blank lines removed.", CountText(count, u" blank line", u" removed."));
}

Outcome SelectionTools::RemoveDuplicateLines(const StrStoreW& selection)
{
    // The line store's cut and its rule (every later copy of a non-empty line
    // goes, case-sensitive) over views of the selection: no line is copied
    // before the result is written.
    const std::vector<std::u16string_view> lines =
        CutLines(std::u16string_view(selection.getString(), selection.getLength()), 1);
    std::unordered_set<std::u16string_view> seen;
    seen.reserve(lines.size());
    std::vector<std::u16string_view> kept;
    kept.reserve(lines.size());
    int removed = 0;
    for (const std::u16string_view line : lines) {
        if (!line.empty() && !seen.insert(line).second) {
            ++removed;
            continue;
        }
        kept.push_back(line);
    }
    return Replaced(JoinedViews(kept, EndsWithLineBreak(selection)), removed,
                    CountText(removed, u" duplicate line", u" removed."));
}

Outcome SelectionTools::SortLines(const StrStoreW& selection, uint32_t options)
{
    FileStoreW lines;
    lines.addText(selection, 0);
    const bool caseSensitive = (options & kSortCaseSensitive) != 0;
    const bool descending = (options & kSortDescending) != 0;
    if (caseSensitive)
        descending ? lines.sortLinesDescending() : lines.sortLinesAscending();
    else
        descending ? lines.sortLinesNoCaseDescending() : lines.sortLinesNoCaseAscending();
    const int count = int(lines.getLineCount());
    return Replaced(JoinedLines(lines, EndsWithLineBreak(selection)), count,
                    CountText(count, u" line", u" sorted."));
}

Outcome SelectionTools::RemoveWhiteSpace(const StrStoreW& selection)
{
    StrStoreW text(selection);
    text.collapseWhiteSpace(StrStoreW::kRemoveWhiteSpaceRuns);
    return Replaced(std::move(text), 0, StrStoreW(u"Whitespace characters removed."));
}

Outcome SelectionTools::RemoveWhiteSpaceAtLineEnds(const StrStoreW& selection, bool endsAtLineEnd)
{
    const char16_t* const units = selection.getString();
    const size_t n = selection.getLength();
    std::u16string built;
    built.reserve(n);
    int removed = 0;
    for (size_t i = 0; i < n;) {
        if (!platform::IsSpace(units[i]) || IsLineBreak(units[i])) {
            built += units[i++];
            continue;
        }
        size_t end = i;
        while (end < n && platform::IsSpace(units[end]) && !IsLineBreak(units[end]))
            ++end;
        const bool atLineEnd = end < n ? IsLineBreak(units[end]) : endsAtLineEnd;
        if (atLineEnd)
            removed += int(end - i);
        else
            built.append(units + i, end - i);
        i = end;
    }
    StrStoreW text;
    if (removed > 0)
        AssignUnits(text, built);
    return Counted(std::move(text), removed, u"No lines changed.", StrStoreW(u"Whitespace characters removed."));
}

// --- Elements -------------------------------------------------------------------------------------------------

Outcome SelectionTools::EncloseLines(const StrStoreW& selection, const char16_t* name, uint32_t flags, bool xhtml)
{
    // The lines as the line store cuts them once CR LF pairs are single line
    // feeds: a line before a line feed loses the CR of its pair and one more.
    const std::u16string_view all(selection.getString(), selection.getLength());
    const std::vector<std::u16string_view> lines = CutLines(all, 2);
    const std::u16string element(name ? name : u"");
    const bool endEachLine = (flags & kEndEachLine) != 0;
    const std::u16string start = u"<" + element + (endEachLine && xhtml ? u" />" : u">");
    const std::u16string end = endEachLine ? std::u16string() : u"</" + element + u">";
    const bool finalBreak = !all.empty() && all.back() == u'\n';
    int enclosed = 0;
    uint64_t size = 0;
    for (const std::u16string_view line : lines) {
        if (!line.empty()) {
            size += line.size() + start.size() + end.size();
            ++enclosed;
        }
        size += 2;
    }
    if (!finalBreak && !lines.empty())
        size -= 2;
    StrStoreW text = Written(size, [&](const auto& put) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].empty()) {
                put(endEachLine ? std::u16string_view() : start);
                put(lines[i]);
                put(endEachLine ? start : end);
            }
            if (finalBreak || i + 1 < lines.size())
                put(kCrLf);
        }
    });
    StrStoreW status(enclosed);
    status.appendString(u" out of ");
    status.appendString(CountText(int(lines.size()), u" line", endEachLine ? u" affected." : u" enclosed."));
    return Replaced(std::move(text), enclosed, std::move(status));
}
