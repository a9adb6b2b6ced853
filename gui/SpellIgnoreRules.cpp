/*
 * Recognises, from a single offset, stretches of text that are not prose, and answers where each
 * one ends. The public functions work without stored state: they test the character at the offset,
 * hand over to a small scanner for the shape found, and give the same offset back when the shape
 * does not hold. MarkupEnd also serves EnclosingMarkupEnd, which first looks backwards for the "<"
 * to start from, and AddressEnd serves LooksLikeAddress. Callers tell a match from a miss by
 * comparing the answer with the offset they passed.
 */
#include "gui/SpellIgnoreRules.h"

#include <algorithm>
#include <array>
#include <string>

namespace SpellIgnoreRules {

namespace {

// Longest shapes looked for, so that a failed match never rescans far.
constexpr size_t kLongestReferenceName = 32;
constexpr size_t kLongestMailbox = 64;
constexpr size_t kLongestHost = 255;
constexpr size_t kLongestLookBack = 4096;

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c)
{
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsSpace(char16_t c)
{
    // The no-break space counts too, so an address followed by one ends there instead of running
    // into the next word.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == u'\u00A0';
}

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether `text` holds `prefix` at `at`, ignoring ASCII case.
bool StartsWithAt(std::u16string_view text, size_t at, std::u16string_view prefix)
{
    // Needs `at` no greater than text.size(), since the unsigned subtraction would wrap otherwise.
    // Only the text is lowered, so `prefix` must be given in small letters.
    if (text.size() - at < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[at + i]) != prefix[i])
            return false;
    return true;
}

// The first place at or after `from` where `needle` stands, ignoring ASCII case; npos when none.
size_t FindIgnoringCase(std::u16string_view text, size_t from, std::u16string_view needle)
{
    // Jumps from one "<" to the next and compares only there, so `needle` has to begin with "<".
    for (size_t at = text.find(u'<', from); at != std::u16string_view::npos; at = text.find(u'<', at + 1))
        if (StartsWithAt(text, at, needle))
            return at;
    return std::u16string_view::npos;
}

size_t EndAfter(std::u16string_view text, size_t from, std::u16string_view closing)
{
    const size_t found = text.find(closing, from);
    return found == std::u16string_view::npos ? text.size() : found + closing.size();
}

// The ">" that closes a tag whose name begins at `from`; a quoted attribute value may hold ">".
size_t TagClose(std::u16string_view text, size_t from)
{
    // A quote opens a value only when the last character that was not a space is "=". In <a title
    // = "x>y"> the inner ">" is passed over, while the apostrophe in <p don't> opens nothing and
    // the tag still closes at its ">". The closing quote itself clears afterEquals, so a value
    // that ends in "=" does not open another.
    char16_t quote = 0;
    bool afterEquals = false;
    for (size_t at = from; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == u'>') {
            return at + 1;
        } else if ((c == u'"' || c == u'\'') && afterEquals) {
            quote = c;
        }
        if (!IsSpace(c))
            afterEquals = c == u'=';
    }
    return text.size();
}

// The element whose content is code: after its start tag, its content up to its end tag is skipped too.
bool OpensCodeElement(std::u16string_view text, size_t at, std::u16string_view name)
{
    if (!StartsWithAt(text, at + 1, name))
        return false;
    // The character after the name must end it, or "<styles>" would be taken for "<style>" and the
    // text behind it skipped as code.
    const size_t after = at + 1 + name.size();
    return after < text.size() && (IsSpace(text[after]) || text[after] == u'>' || text[after] == u'/');
}

bool IsHostCharacter(char16_t c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == u'-' || c == u'.' || c >= 0x80;
}

bool IsMailboxCharacter(char16_t c)
{
    constexpr std::u16string_view kOthers = u".!#$%'*+/=?^_`{|}~-";
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c >= 0x80 || kOthers.find(c) != std::u16string_view::npos;
}

bool EndsAddress(char16_t c)
{
    constexpr std::u16string_view kEnds = u"<>\"'`";
    return IsSpace(c) || kEnds.find(c) != std::u16string_view::npos;
}

size_t UrlEnd(std::u16string_view text, size_t at)
{
    size_t end = at;
    while (end < text.size() && !EndsAddress(text[end]))
        ++end;
    return end;
}

// "mailbox@host.domain" at `at`: its end, or `at`.
size_t MailEnd(std::u16string_view text, size_t at)
{
    // A run of dots or dashes is no mailbox, and looking past each of them would scan it many times over.
    if (!IsAsciiLetter(text[at]) && !IsAsciiDigit(text[at]) && text[at] < 0x80)
        return at;
    const size_t mailboxLimit = std::min(text.size(), at + kLongestMailbox + 1);
    size_t sign = at;
    while (sign < mailboxLimit && IsMailboxCharacter(text[sign]))
        ++sign;
    if (sign == at || sign >= text.size() || text[sign] != u'@')
        return at;
    const size_t hostLimit = std::min(text.size(), sign + 1 + kLongestHost);
    size_t end = sign + 1;
    bool dot = false;
    while (end < hostLimit && IsHostCharacter(text[end])) {
        // A dot in first place does not count, so "bob@.org" is no address.
        dot = dot || (text[end] == u'.' && end > sign + 1);
        ++end;
    }
    while (end > sign + 1 && text[end - 1] == u'.')   // a sentence's full stop is not the host's
        --end;
    const bool hostHasDot = dot && text.substr(sign + 1, end - sign - 1).find(u'.') != std::u16string_view::npos;
    return hostHasDot ? end : at;
}

} // namespace

size_t MarkupEnd(std::u16string_view text, size_t at)
{
    if (at + 1 >= text.size() || text[at] != u'<')
        return at;
    const char16_t next = text[at + 1];
    // Comments come before the general "<!" case because TagClose would stop at the first ">"
    // inside the comment.
    if (StartsWithAt(text, at, u"<!--"))
        return EndAfter(text, at + 4, u"-->");
    if (next == u'?')
        return EndAfter(text, at + 2, u">");
    if (!IsAsciiLetter(next) && next != u'/' && next != u'!')
        return at;   // "a < b" is text
    const size_t close = TagClose(text, at + 1);
    for (std::u16string_view name : {std::u16string_view(u"script"), std::u16string_view(u"style")}) {
        // A tag closed by "/>" has no content to skip, so it falls through and ends like an
        // ordinary tag.
        if (!OpensCodeElement(text, at, name) || (close >= 2 && text[close - 2] == u'/'))
            continue;
        const std::u16string closing = u"</" + std::u16string(name);
        // Nothing between the start tag and the end tag is read as markup, so a "<" in the code
        // does no harm. For "<style>a{}</style>x", close is 7, the end tag is found at 10 and the
        // answer is 18, the place of "x".
        const size_t endTag = FindIgnoringCase(text, close, closing);
        return endTag == std::u16string_view::npos ? text.size() : TagClose(text, endTag + 1);
    }
    return close;
}

size_t ReferenceEnd(std::u16string_view text, size_t at)
{
    // The shortest reference takes three characters, as "&a;" does.
    if (at + 2 >= text.size() || text[at] != u'&')
        return at;
    size_t end = at + 1;
    bool (*accepts)(char16_t) = nullptr;
    if (text[end] == u'#') {
        ++end;
        accepts = IsAsciiDigit;
        if (end < text.size() && (text[end] == u'x' || text[end] == u'X')) {
            ++end;
            accepts = IsHexDigit;
        }
    } else if (IsAsciiLetter(text[end])) {
        accepts = [](char16_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c); };
    } else {
        return at;
    }
    // Marks where the name or number begins, past "#" or "#x", so that "&#x;" with no digits is
    // refused. For "&#x1F;", first is 3, the scan stops on the ";" at 5 and the answer is 6.
    // "AT&T" has no ";" and stays text.
    const size_t first = end;
    const size_t limit = std::min(text.size(), first + kLongestReferenceName);
    while (end < limit && accepts(text[end]))
        ++end;
    return end > first && end < text.size() && text[end] == u';' ? end + 1 : at;
}

size_t AddressEnd(std::u16string_view text, size_t at)
{
    if (at >= text.size())
        return at;
    static constexpr std::array<std::u16string_view, 5> kSchemes = {u"http://", u"https://", u"ftp://", u"mailto:",
                                                                     u"www."};
    for (std::u16string_view scheme : kSchemes)
        if (StartsWithAt(text, at, scheme) && at + scheme.size() < text.size() &&
            !EndsAddress(text[at + scheme.size()]))
            return UrlEnd(text, at);
    return MailEnd(text, at);
}

size_t EnclosingMarkupEnd(std::u16string_view text, size_t at)
{
    // The nearest bracket before `at` decides: ">" means the last tag is already closed, "<" means
    // one may still be open. `at` may equal text.size() but not pass it.
    const size_t limit = at > kLongestLookBack ? at - kLongestLookBack : 0;
    for (size_t back = at; back > limit; --back) {
        const char16_t c = text[back - 1];
        if (c == u'>')
            return at;
        if (c == u'<') {
            const size_t end = MarkupEnd(text, back - 1);
            // When the "<" proves to be plain text, MarkupEnd gives back its own offset, which
            // lies before `at`. In "a < b" asked at 4 it gives 2, and the larger value keeps the
            // answer at 4.
            return std::max(end, at);
        }
    }
    return at;
}

bool LooksLikeAddress(std::u16string_view word)
{
    return !word.empty() && (AddressEnd(word, 0) == word.size());
}

} // namespace SpellIgnoreRules
