#include "gui/TextSearch.h"

#include "gui/CrlfUtf8Encoder.h"
#include "gui/EditDocument.h"
#include "gui/TLMDEditSearchDlgOptions.h"


#include <algorithm>
#include <cstring>

namespace {

using Options = TLMDEditSearchDlgOptions;

bool IsWordUnit(QChar unit) { return unit.isLetterOrNumber() || unit.isMark() || unit == u'_'; }

// The group's text: from a regular-expression match, else from a match's list.
struct GroupSource {
    const QRegularExpressionMatch* match = nullptr;
    const QStringList* groups = nullptr;
    int count = 0;   // groups besides the whole match

    QString at(int index) const
    {
        if (match)
            return match->captured(index);
        return groups ? groups->value(index) : QString();
    }
};

// The number that starts at text[at]: one or two digits, two only when such a group exists.
int GroupNumber(QStringView text, qsizetype& at, int groupCount)
{
    int number = text[at].digitValue();
    if (at + 1 < text.size() && text[at + 1].isDigit()) {
        const int twoDigits = number * 10 + text[at + 1].digitValue();
        if (twoDigits <= groupCount) {
            ++at;
            return twoDigits;
        }
    }
    return number;
}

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
        if (at + size > length || (size > 1 && lead < 0xC0)) {
            to[written++] = 0xFFFD;
            ++at;
            continue;
        }
        char32_t code = size == 1 ? lead : lead & (0x7F >> size);
        for (int index = 1; index < size; ++index)
            code = (code << 6) | (from[at + index] & 0x3F);
        if (code > 0xFFFF) {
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

// The UTF-8 length of UTF-16 units; a surrogate pair counts four.
struct Utf8Walker {
    QStringView text;
    qsizetype unit = 0;
    long byte = 0;

    long advanceTo(qsizetype target)
    {
        while (unit < target) {
            const char16_t code = text[unit].unicode();
            if (code < 0x80) {
                byte += 1;
            } else if (code < 0x800) {
                byte += 2;
            } else if (QChar::isHighSurrogate(code) && unit + 1 < text.size()) {
                byte += 4;
                ++unit;
            } else {
                byte += 3;
            }
            ++unit;
        }
        return byte;
    }
};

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
        if (options_ & Options::kCaseSensitive) {
            needle_ = text_.toUtf8();
        } else if (FoldsInAsciiBytes(text_)) {
            needle_ = text_.toLower().toUtf8();
            upperNeedle_ = text_.toUpper().toUtf8();
        }
        return;
    }
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::MultilineOption;
    if (!(options_ & Options::kCaseSensitive))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    // Lines end in CR LF: $ must match before the pair, not between its halves.
    expression_ = QRegularExpression(QStringLiteral("(*ANYCRLF)") + text_, patternOptions);
}

bool TextSearch::isValid() const
{
    if (text_.isEmpty())
        return false;
    return !(options_ & Options::kRegularExpression) || expression_.isValid();
}

QString TextSearch::errorText() const
{
    if (text_.isEmpty())
        return QStringLiteral("The search text is empty.");
    return expression_.isValid() ? QString() : expression_.errorString();
}

TextSearch::Region TextSearch::regionFor(int32_t from, int32_t to) const
{
    Region region;
    const int32_t length = document_.length();
    if (length == 0)
        return region;
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    region.offset = std::max(0, document_.lineStart(document_.lineFromOffset(from)));
    const int32_t nextLine = document_.lineFromOffset(to) + 1;
    const int32_t end = nextLine < document_.lineCount() ? document_.lineStart(nextLine) : length;
    const Utf16Positions& positions = document_.positions();
    region.position = positions.positionFromOffset(region.offset);
    const long endPosition = positions.positionFromOffset(end);
    region.text = DecodeUtf8(document_.utf8Text().data() + region.position, endPosition - region.position);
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
    if (at > 0 && IsWordUnit(text[at - 1]))
        return false;
    return at + length >= text.size() || !IsWordUnit(text[at + length]);
}

void TextSearch::scan(const Region& region, qsizetype from, qsizetype to,
                      const std::function<bool(qsizetype, qsizetype, const QRegularExpressionMatch*)>& visit) const
{
    if (!isValid() || from > to)
        return;
    if (!(options_ & Options::kRegularExpression)) {
        const Qt::CaseSensitivity sensitivity =
            (options_ & Options::kCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const QStringView text(region.text);
        for (qsizetype at = from;;) {
            at = text.indexOf(text_, at, sensitivity);
            if (at < 0 || at + text_.size() > to)
                return;
            if (!isWholeWord(region.text, at, text_.size()) || startsInsidePair(region.text, at)) {
                ++at;
                continue;
            }
            if (!visit(at, text_.size(), nullptr))
                return;
            at += text_.size();
        }
    }
    // One match at a time: an iterator would look for the next match at once,
    // a second pass over a huge text that a single search never needs.
    for (qsizetype position = from; position <= region.text.size();) {
        const QRegularExpressionMatch match = expression_.match(
            region.text, position, QRegularExpression::NormalMatch,
            QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!match.hasMatch())
            return;
        const qsizetype at = match.capturedStart();
        const qsizetype length = match.capturedLength();
        if (at >= to && !(at == to && length == 0))
            return;
        const bool fits = at + length <= to && !startsInsidePair(region.text, at) &&
                          isWholeWord(region.text, at, length);
        if (fits && !visit(at, length, &match))
            return;
        // An empty match moves on by one unit, so the next one starts further on.
        position = length > 0 ? at + length : at + 1;
    }
}

bool TextSearch::searchesBytes() const { return !needle_.isEmpty(); }

bool TextSearch::bytesMatchAt(const char* at) const
{
    if (upperNeedle_.isEmpty())
        return std::memcmp(at, needle_.constData(), size_t(needle_.size())) == 0;
    for (qsizetype index = 0; index < needle_.size(); ++index)
        if (at[index] != needle_[index] && at[index] != upperNeedle_[index])
            return false;
    return true;
}

bool TextSearch::isWholeWordAt(long found) const
{
    if (!(options_ & Options::kWholeWords))
        return true;
    const int32_t offset = document_.positions().offsetFromPosition(found);
    const QString around = document_.textRange(std::max(0, offset - 1), int32_t(text_.size()) + (offset > 0 ? 2 : 1));
    return isWholeWord(around, offset > 0 ? 1 : 0, text_.size());
}

void TextSearch::scanBytes(long position, long end, const std::function<bool(long)>& visit) const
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
        if (!bytesMatchAt(candidate) || !isWholeWordAt(found)) {
            position = found + 1;
            continue;
        }
        if (!visit(found))
            return;
        position = found + size;
    }
}

std::optional<TextSearch::Match> TextSearch::nextPlainBytes(int32_t from, int32_t to) const
{
    const Utf16Positions& positions = document_.positions();
    std::optional<Match> match;
    scanBytes(positions.positionFromOffset(from), positions.positionFromOffset(to), [&](long found) {
        const int32_t offset = positions.offsetFromPosition(found);
        match = Match{offset, int32_t(text_.size()), {document_.textRange(offset, int32_t(text_.size()))}};
        return false;
    });
    return match;
}

std::optional<TextSearch::Match> TextSearch::next(int32_t from, int32_t to) const
{
    if (!isValid())
        return std::nullopt;
    // A plain text needs no copy of the document.
    if (searchesBytes())
        return nextPlainBytes(from, to);
    std::optional<Match> found;
    forEach(from, to, [&](const Match& match) {
        found = match;
        return false;
    });
    return found;
}

std::optional<TextSearch::Match> TextSearch::previous(int32_t from, int32_t to) const
{
    std::optional<Match> found;
    forEach(from, to, [&](const Match& match) {
        found = match;
        return true;
    });
    return found;
}

void TextSearch::forEach(int32_t from, int32_t to, const std::function<bool(const Match&)>& visit) const
{
    if (searchesBytes()) {
        const Utf16Positions& positions = document_.positions();
        scanBytes(positions.positionFromOffset(from), positions.positionFromOffset(to), [&](long found) {
            const int32_t offset = positions.offsetFromPosition(found);
            return visit(Match{offset, int32_t(text_.size()), {document_.textRange(offset, int32_t(text_.size()))}});
        });
        return;
    }
    const Region region = regionFor(from, to);
    scan(region, from - region.offset, to - region.offset,
         [&](qsizetype at, qsizetype length, const QRegularExpressionMatch* match) {
             Match found{int32_t(region.offset + at), int32_t(length), {}};
             found.groups = match ? match->capturedTexts() : QStringList{region.text.mid(at, length)};
             return visit(found);
         });
}

TextSearch::Replaced TextSearch::replaceAllBytes(int32_t from, int32_t to, const QString& replacement) const
{
    Replaced result;
    const Utf16Positions& positions = document_.positions();
    const char* bytes = document_.utf8Text().data();
    const QByteArray replacementBytes = CrlfUtf8Encoder::encodeText(replacement);
    const long start = positions.positionFromOffset(from);
    const long end = positions.positionFromOffset(to);
    // Room for the whole stretch at once: growing a buffer of many megabytes step by step copies it again and again.
    result.bytes.reserve(qsizetype(end - start) + std::max<qsizetype>(0, replacementBytes.size() - needle_.size()) *
                                                      qsizetype((end - start) / std::max<qsizetype>(1, needle_.size())) / 8);
    long copied = -1;
    scanBytes(start, end, [&](long found) {
        if (copied < 0)
            result.position = copied = found;
        result.bytes.append(bytes + copied, found - copied);
        result.bytes.append(replacementBytes);
        copied = found + long(needle_.size());
        ++result.count;
        return true;
    });
    result.length = copied < 0 ? 0 : copied - result.position;
    return result;
}

TextSearch::Replaced TextSearch::replaceAll(int32_t from, int32_t to, const QString& replacement) const
{
    if (searchesBytes())
        return replaceAllBytes(from, to, replacement);
    Replaced result;
    const Region region = regionFor(from, to);
    const char* bytes = document_.utf8Text().data();
    const bool substitute = (options_ & Options::kRegularExpression) && (options_ & Options::kRegexSubstitution);
    const QByteArray replacementBytes = CrlfUtf8Encoder::encodeText(replacement);
    // The matches come in order: one walk over the text finds their bytes.
    Utf8Walker walker{region.text, 0, region.position};
    long copied = -1;
    scan(region, from - region.offset, to - region.offset,
         [&](qsizetype at, qsizetype length, const QRegularExpressionMatch* match) {
             const long start = walker.advanceTo(at);
             const long end = walker.advanceTo(at + length);
             if (copied < 0)
                 result.position = copied = start;
             result.bytes.append(bytes + copied, start - copied);
             if (substitute)
                 result.bytes.append(CrlfUtf8Encoder::encodeText(
                     Expand(replacement, {match, nullptr, expression_.captureCount()})));
             else
                 result.bytes.append(replacementBytes);
             copied = end;
             ++result.count;
             return true;
         });
    result.length = copied < 0 ? 0 : copied - result.position;
    return result;
}

QString TextSearch::replacementFor(const Match& match, const QString& replacement) const
{
    if (!(options_ & Options::kRegularExpression) || !(options_ & Options::kRegexSubstitution))
        return replacement;
    return Expand(replacement, {nullptr, &match.groups, int(match.groups.size()) - 1});
}
