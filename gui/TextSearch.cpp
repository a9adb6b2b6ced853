/*
 * Finds and replaces a text or a pattern in a document, giving UTF-16 offsets to callers while
 * mostly scanning the document's UTF-8 bytes. The constructor picks the way by what it fills:
 * regex_ for a pattern, needle_ for a text whose bytes can be compared directly, neither when
 * letter case needs UTF-16. forEach and replaceAll follow that choice through searchesBytes, to
 * scanBytes or to regionFor and scanUnits. The scanners report matches in order, without overlap,
 * and stop when the visitor returns false. A pattern's groups are read from regex_ right after its
 * match, before the next one replaces them.
 */
#include "gui/TextSearch.h"

#include "gui/CrlfUtf8Encoder.h"
#include "gui/EditDocument.h"
#include "gui/TLMDEditSearchDlgOptions.h"
#include "gui/Utf8Regex.h"

#include <algorithm>
#include <cstring>

namespace {

using Options = TLMDEditSearchDlgOptions;

bool IsSearchWordUnit(QChar unit) { return unit.isLetterOrNumber() || unit.isMark() || unit == u'_'; }

// The group's text from a match's list (0: the whole match).
struct GroupSource {
    const QStringList* groups = nullptr;
    int count = 0;   // groups besides the whole match

    QString at(int index) const { return groups ? groups->value(index) : QString(); }
};

// The number that starts at text[at]: one or two digits, two only when such a group exists.
int GroupNumber(QStringView text, qsizetype& at, int groupCount)
{
    int number = text[at].digitValue();
    if (at + 1 < text.size() && text[at + 1].isDigit()) {
        // With five groups $12 is group 1 followed by a plain 2; with twelve it is group 12. at
        // ends on the last digit used, as the caller's loop steps past it.
        const int twoDigits = number * 10 + text[at + 1].digitValue();
        if (twoDigits <= groupCount) {
            ++at;
            return twoDigits;
        }
    }
    return number;
}

// Builds the replacement for one match: with the groups ab and cd, "$2-$1" gives "cd-ab", and
// "$$5" gives "$5". A group that does not exist gives nothing. An escape sign that starts none of
// the forms below, or ends the text, is kept as written.
QString Expand(QStringView replacement, const GroupSource& source)
{
    QString out;
    out.reserve(replacement.size());
    for (qsizetype at = 0; at < replacement.size(); ++at) {
        const QChar unit = replacement[at];
        const bool escape = unit == u'\\' || unit == u'$';
        if (!escape || at + 1 >= replacement.size()) {
            out.append(unit);
            continue;
        }
        const QChar following = replacement[at + 1];
        if (following.isDigit()) {
            ++at;
            out.append(source.at(GroupNumber(replacement, at, source.count)));
        } else if (following == unit) {
            ++at;
            out.append(unit);
        } else if (unit == u'$' && following == u'&') {
            ++at;
            out.append(source.at(0));
        } else if (unit == u'\\' && following == u'n') {
            ++at;
            out.append(u"\r\n");
        } else if (unit == u'\\' && following == u't') {
            ++at;
            out.append(u'\t');
        } else {
            out.append(unit);
        }
    }
    return out;
}

// The document's UTF-8 as UTF-16. Pages are mostly ASCII: eight bytes at a
// time while no byte has its high bit set.
QString DecodeUtf8(const char* text, long length)
{
    // UTF-8 never gives more UTF-16 units than it has bytes (four bytes make two units), so length
    // is room enough; truncate cuts off what was not used.
    QString out(qsizetype(length), Qt::Uninitialized);
    auto* to = reinterpret_cast<char16_t*>(out.data());
    const auto* from = reinterpret_cast<const unsigned char*>(text);
    qsizetype written = 0;
    long at = 0;
    while (at < length) {
        uint64_t eight = 0;
        if (at + 8 <= length && (std::memcpy(&eight, from + at, 8), (eight & 0x8080808080808080ULL) == 0)) {
            for (int index = 0; index < 8; ++index)
                to[written++] = from[at + index];
            at += 8;
            continue;
        }
        const unsigned lead = from[at];
        const int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A sequence cut off by the end, or a continuation byte where a character should start,
        // gives one U+FFFD and moves on by a single byte.
        if (at + size > length || (size > 1 && lead < 0xC0)) {
            to[written++] = 0xFFFD;
            ++at;
            continue;
        }
        // The mask keeps the lead byte's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        char32_t code = size == 1 ? lead : lead & (0x7F >> size);
        for (int index = 1; index < size; ++index)
            code = (code << 6) | (from[at + index] & 0x3F);
        if (code > 0xFFFF) {
            // Example: U+1F600 less 0x10000 is 0xF600, which gives the pair 0xD83D, 0xDE00.
            to[written++] = char16_t(0xD800 + ((code - 0x10000) >> 10));
            to[written++] = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            to[written++] = char16_t(code);
        }
        at += size;
    }
    out.truncate(written);
    return out;
}

// The code point that ends before the byte position, and the one that starts
// at it; 0 at either end of the text.
char32_t CodePointBefore(QByteArrayView bytes, long at)
{
    if (at <= 0)
        return 0;
    // Walks back over continuation bytes, to four bytes in all at most, the longest a UTF-8
    // character gets.
    long start = at - 1;
    while (start > 0 && at - start < 4 && (uint8_t(bytes[start]) & 0xC0) == 0x80)
        --start;
    const QString decoded = QString::fromUtf8(bytes.sliced(start, at - start));
    return decoded.isEmpty() ? 0 : decoded.toUcs4().value(0);
}

char32_t SearchCodePointAt(QByteArrayView bytes, long at)
{
    if (at >= bytes.size())
        return 0;
    const auto lead = uint8_t(bytes[at]);
    const long size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const QString decoded = QString::fromUtf8(bytes.sliced(at, std::min<long>(size, bytes.size() - at)));
    return decoded.isEmpty() ? 0 : decoded.toUcs4().value(0);
}

// The 0 that stands for either end of the text is not a word character, so a match at an end has
// its boundary there.
bool IsWordCodePoint(char32_t code)
{
    return code != 0 && (QChar::isLetterOrNumber(code) || QChar::isMark(code) || code == U'_');
}

// The byte after the character that starts at position (a line break's pair counts as two).
long NextCharacter(QByteArrayView bytes, long position)
{
    ++position;
    while (position < bytes.size() && (uint8_t(bytes[position]) & 0xC0) == 0x80)
        ++position;
    return position;
}

// Letter case folded unit by unit maps a few letters outside ASCII onto i and
// k (the Kelvin sign, the dotted capital I): a text with them is compared in
// UTF-16, everything else of ASCII in the bytes.
bool FoldsInAsciiBytes(const QString& text)
{
    for (const QChar unit : text)
        if (unit.unicode() >= 0x80 || unit.toLower() == u'i' || unit.toLower() == u'k')
            return false;
    return true;
}

} // namespace

TextSearch::TextSearch(const EditDocument& document, const QString& text, uint8_t options)
    : document_(document), text_(text), options_(options)
{
    if (text_.isEmpty())
        return;
    if (!(options_ & Options::kRegularExpression)) {
        // A case-sensitive text needs one needle. Without case, an ASCII text such as "tab" gets a
        // lower and an upper form of equal length, which bytesMatchAt relies on; one such as
        // "find", which holds an i, leaves needle_ empty and is searched in UTF-16.
        if (options_ & Options::kCaseSensitive) {
            needle_ = text_.toUtf8();
        } else if (FoldsInAsciiBytes(text_)) {
            needle_ = text_.toLower().toUtf8();
            upperNeedle_ = text_.toUpper().toUtf8();
        }
        return;
    }
    regex_ = std::make_unique<Utf8Regex>(text_, (options_ & Options::kCaseSensitive) != 0);
}

TextSearch::~TextSearch() = default;

bool TextSearch::isValid() const
{
    if (text_.isEmpty())
        return false;
    return !regex_ || regex_->isValid();
}

QString TextSearch::errorText() const
{
    if (text_.isEmpty())
        return QStringLiteral("The search text is empty.");
    return regex_ ? regex_->errorText() : QString();
}

bool TextSearch::searchesBytes() const { return regex_ || !needle_.isEmpty(); }

// Decodes whole lines around the range, from the start of its first line to the end of its last,
// so isWholeWord can look at characters beyond the range's ends. Places in the region's text count
// from region.offset. Both ends are clamped into the document, and an empty document gives an
// empty region.
TextSearch::Region TextSearch::regionFor(int32_t from, int32_t to) const
{
    Region region;
    const int32_t length = document_.length();
    if (length == 0)
        return region;
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    region.offset = std::max(0, document_.lineStart(document_.lineFromOffset(from)));
    const Utf16Positions& positions = document_.positions();
    const long position = positions.positionFromOffset(region.offset);
    const long end = lineEndAfter(positions.positionFromOffset(to));
    region.text = DecodeUtf8(document_.utf8Text().data() + position, end - position);
    return region;
}

bool TextSearch::startsInsidePair(const QString& text, qsizetype at)
{
    if (at <= 0 || at >= text.size())
        return false;
    return (text[at - 1] == u'\r' && text[at] == u'\n') || (text[at - 1].isHighSurrogate() && text[at].isLowSurrogate());
}

bool TextSearch::isWholeWord(const QString& text, qsizetype at, qsizetype length) const
{
    if (!(options_ & Options::kWholeWords))
        return true;
    if (at > 0 && IsSearchWordUnit(text[at - 1]))
        return false;
    return at + length >= text.size() || !IsSearchWordUnit(text[at + length]);
}

void TextSearch::scanUnits(const Region& region, qsizetype from, qsizetype to,
                           const std::function<bool(qsizetype)>& visit) const
{
    const QStringView text(region.text);
    for (qsizetype at = std::max<qsizetype>(0, from);;) {
        // Always without case: a case-sensitive text has a needle and is searched in the bytes
        // instead.
        at = text.indexOf(text_, at, Qt::CaseInsensitive);
        // A match must end within the range, and later ones would end later still, so the scan is
        // over.
        if (at < 0 || at + text_.size() > to)
            return;
        if (!isWholeWord(region.text, at, text_.size()) || startsInsidePair(region.text, at)) {
            // A refused match moves on by one unit only, as another may begin inside it; an
            // accepted one is jumped over whole, so matches never overlap.
            ++at;
            continue;
        }
        if (!visit(at))
            return;
        at += text_.size();
    }
}

bool TextSearch::bytesMatchAt(const char* at) const
{
    if (upperNeedle_.isEmpty())
        return std::memcmp(at, needle_.constData(), size_t(needle_.size())) == 0;
    // Each byte may match either form: the needles ab and AB accept aB.
    for (qsizetype index = 0; index < needle_.size(); ++index)
        if (at[index] != needle_[index] && at[index] != upperNeedle_[index])
            return false;
    return true;
}

bool TextSearch::isWholeWordAt(long start, long end) const
{
    if (!(options_ & Options::kWholeWords))
        return true;
    const QByteArrayView bytes = document_.utf8Text();
    return !IsWordCodePoint(CodePointBefore(bytes, start)) && !IsWordCodePoint(SearchCodePointAt(bytes, end));
}

void TextSearch::scanBytes(long position, long end, const std::function<bool(long, long)>& visit) const
{
    if (regex_)
        scanRegex(position, end, visit);
    else
        scanPlainBytes(position, end, visit);
}

void TextSearch::scanPlainBytes(long position, long end, const std::function<bool(long, long)>& visit) const
{
    const char* bytes = document_.utf8Text().data();
    const long size = long(needle_.size());
    const char first[2] = {needle_[0], upperNeedle_.isEmpty() ? needle_[0] : upperNeedle_[0]};
    // The next place of each form of the first byte, kept until passed; the
    // last place a match can start when there is none.
    const char* const last = bytes + end - size;
    const char* next[2] = {nullptr, nullptr};
    while (position + size <= end) {
        const char* candidate = nullptr;
        if (upperNeedle_.isEmpty()) {
            candidate = static_cast<const char*>(
                memmem(bytes + position, size_t(end - position), needle_.constData(), size_t(size)));
        } else {
            // The nearer of the two places is the candidate. A form that does not occur again is
            // set to last + 1, beyond the last possible start, so the rest of the text is not
            // searched for it a second time.
            for (int form = 0; form < 2; ++form) {
                if (!next[form] || next[form] < bytes + position) {
                    const void* found = std::memchr(bytes + position, first[form], size_t(last + 1 - bytes - position));
                    next[form] = found ? static_cast<const char*>(found) : last + 1;
                }
                if (next[form] <= last && (!candidate || next[form] < candidate))
                    candidate = next[form];
            }
        }
        if (!candidate)
            return;
        const long found = long(candidate - bytes);
        if (!bytesMatchAt(candidate) || !isWholeWordAt(found, found + size)) {
            position = found + 1;
            continue;
        }
        if (!visit(found, found + size))
            return;
        position = found + size;
    }
}

// The result is the start of the next line, so the line's own break is included; on the last line
// it is the end of the text.
long TextSearch::lineEndAfter(long position) const
{
    const Utf16Positions& positions = document_.positions();
    const int32_t next = document_.lineFromOffset(positions.offsetFromPosition(position)) + 1;
    if (next >= document_.lineCount())
        return long(document_.utf8Text().size());
    return positions.positionFromOffset(document_.lineStart(next));
}

void TextSearch::scanRegex(long position, long end, const std::function<bool(long, long)>& visit) const
{
    if (!regex_->isValid() || position > end)
        return;
    const QByteArrayView bytes = document_.utf8Text();
    // The matcher sees the whole line that holds the end, so $ and lookahead see what follows.
    const long seen = lineEndAfter(end);
    // at may equal seen, because an empty match can lie at the very end of the text.
    for (long at = position; at <= seen;) {
        if (!regex_->match(bytes.data(), size_t(seen), size_t(at)))
            return;
        const long start = regex_->start();
        const long stop = std::max(start, regex_->end());
        // With end at 10, an empty match at 10 still counts, but one from 10 to 12 lies outside
        // and ends the scan.
        if (start > end || (start == end && stop > end))
            return;
        // An empty match can fall between the two bytes of a line break, and a replacement there
        // would split the break.
        const bool insidePair = start > 0 && bytes[start - 1] == '\r' && start < bytes.size() && bytes[start] == '\n';
        const bool fits = stop <= end && !insidePair && isWholeWordAt(start, stop);
        if (fits && !visit(start, stop))
            return;
        // An empty match moves on by one character, so the next one starts further on.
        at = stop > start ? stop : NextCharacter(bytes, start);
    }
}

// Has to run before regex_ matches again, since the groups come from its latest match. Without a
// pattern the list has one entry, the matched text.
TextSearch::Match TextSearch::matchAt(long start, long end) const
{
    const Utf16Positions& positions = document_.positions();
    const int32_t offset = positions.offsetFromPosition(start);
    Match match{offset, positions.offsetFromPosition(end) - offset, {}};
    const QByteArrayView bytes = document_.utf8Text();
    match.groups = regex_ ? regex_->groups(bytes.data()) : QStringList{QString::fromUtf8(bytes.sliced(start, end - start))};
    return match;
}

std::optional<TextSearch::Match> TextSearch::next(int32_t from, int32_t to) const
{
    std::optional<Match> found;
    forEach(from, to, [&](const Match& match) {
        found = match;
        // False ends the scan at the first match.
        return false;
    });
    return found;
}

std::optional<TextSearch::Match> TextSearch::previous(int32_t from, int32_t to) const
{
    std::optional<Match> found;
    // There is no backward scan: the matches are walked from the range's start and the last one is
    // kept. So aa in aaa is found at 0, not at 1, the same as going forwards.
    forEach(from, to, [&](const Match& match) {
        found = match;
        return true;
    });
    return found;
}

void TextSearch::forEach(int32_t from, int32_t to, const std::function<bool(const Match&)>& visit) const
{
    if (!isValid() || from > to)
        return;
    if (searchesBytes()) {
        const Utf16Positions& positions = document_.positions();
        scanBytes(positions.positionFromOffset(from), positions.positionFromOffset(to),
                  [&](long start, long end) { return visit(matchAt(start, end)); });
        return;
    }
    const Region region = regionFor(from, to);
    scanUnits(region, from - region.offset, to - region.offset, [&](qsizetype at) {
        return visit(Match{int32_t(region.offset + at), int32_t(text_.size()), {region.text.mid(at, text_.size())}});
    });
}

// Leaves the document as it is and returns one stretch of new bytes, from the first match to the
// end of the last, with the place it belongs to. Replacing b by xy in abcbd gives position 1,
// length 3, count 2 and the bytes xycxy. Without a match the count and the length are 0.
TextSearch::Replaced TextSearch::replaceAll(int32_t from, int32_t to, const QString& replacement) const
{
    Replaced result;
    if (!isValid() || from > to)
        return result;
    const Utf16Positions& positions = document_.positions();
    const QByteArrayView bytes = document_.utf8Text();
    const bool substitute = regex_ && (options_ & Options::kRegexSubstitution);
    const QByteArray replacementBytes = CrlfUtf8Encoder::encodeText(replacement);
    // The document byte up to which result.bytes is complete; -1 until the first match.
    long copied = -1;
    const auto replace = [&](long start, long end) {
        if (copied < 0) {
            result.position = copied = start;
            // Room for the whole stretch at once: growing a buffer of many
            // megabytes step by step copies it again and again.
            result.bytes.reserve(qsizetype(positions.positionFromOffset(to) - start) + 1024);
        }
        // The untouched text between the last match and this one goes over as it stands.
        result.bytes.append(bytes.data() + copied, start - copied);
        const qsizetype before = result.bytes.size();
        if (substitute) {
            const QStringList groups = regex_->groups(bytes.data());
            result.bytes.append(CrlfUtf8Encoder::encodeText(Expand(replacement, {&groups, int(groups.size()) - 1})));
        } else {
            result.bytes.append(replacementBytes);
        }
        result.map.add(start, end - start, long(result.bytes.size() - before));
        copied = end;
        ++result.count;
        return true;
    };
    if (searchesBytes()) {
        scanBytes(positions.positionFromOffset(from), positions.positionFromOffset(to), replace);
    } else {
        const Region region = regionFor(from, to);
        // The matches come in order: one walk over the text finds their bytes.
        qsizetype walkedUnit = 0;
        long walkedByte = positions.positionFromOffset(region.offset);
        const auto byteAt = [&](qsizetype unit) {
            walkedByte += long(QStringView(region.text).sliced(walkedUnit, unit - walkedUnit).toUtf8().size());
            walkedUnit = unit;
            return walkedByte;
        };
        scanUnits(region, from - region.offset, to - region.offset, [&](qsizetype at) {
            // The start is taken in a statement of its own: byteAt only walks forwards, and two
            // calls in one argument list could run in either order.
            const long start = byteAt(at);
            return replace(start, byteAt(at + text_.size()));
        });
    }
    result.length = copied < 0 ? 0 : copied - result.position;
    return result;
}

// Gives the text for a single match from the groups saved in it rather than from regex_, so it
// still works after other searches have run.
QString TextSearch::replacementFor(const Match& match, const QString& replacement) const
{
    if (!regex_ || !(options_ & Options::kRegexSubstitution))
        return replacement;
    return Expand(replacement, {&match.groups, int(match.groups.size()) - 1});
}
