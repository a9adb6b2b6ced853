/*
 * Rewrites markup by running a MarkupScanner over the input and using the offsets in its tokens to
 * change or copy pieces of it. What a tool does not mean to change is copied byte for byte,
 * including broken markup. FillTemplate is the exception: it does not scan for tags and replaces
 * its marks wherever they stand.
 */
#include "engine/html/MarkupTools.h"

#include "engine/html/MarkupScanner.h"

namespace {

// Changes ASCII letters and returns other bytes as they are, so UTF-8 sequences survive and the
// text keeps its length.
char ChangeCase(char c, bool upper)
{
    if (upper && c >= 'a' && c <= 'z')
        return char(c - ('a' - 'A'));
    if (!upper && c >= 'A' && c <= 'Z')
        return char(c + ('a' - 'A'));
    return c;
}

void ChangeRange(std::string& out, size_t from, size_t length, bool upper)
{
    for (size_t i = from; i < from + length; ++i)
        out[i] = ChangeCase(out[i], upper);
}

// Elements whose content is foreign markup with case-sensitive names.
bool IsForeignRoot(std::string_view name)
{
    return MarkupScanner::EqualsNoCase(name, "svg") || MarkupScanner::EqualsNoCase(name, "math");
}

} // namespace

namespace MarkupTools {

// Scans the input but writes into a copy. Both have the same length throughout, so a token's
// offsets fit either one.
std::string ChangeTagCase(std::string_view text, bool upper)
{
    std::string out(text);
    MarkupScanner scanner(text);
    MarkupToken token;
    int foreignDepth = 0;
    while (scanner.Next(token)) {
        const bool start = token.kind == MarkupToken::StartTag;
        if (!start && token.kind != MarkupToken::EndTag)
            continue;
        // The depth counts open svg and math elements. In "<svg><svg></svg></svg>" it goes 1, 2,
        // 1, 0, and only the outer pair is renamed, because an end tag lowers the depth before the
        // test and a start tag raises it after. A stray end tag leaves the depth at zero.
        if (IsForeignRoot(token.name)) {
            // Only the root's own name changes: its attributes are foreign already ("viewBox").
            if (!start && foreignDepth > 0)
                --foreignDepth;
            if (foreignDepth == 0)
                ChangeRange(out, token.nameOffset, token.name.size(), upper);
            if (start && !token.selfClosing)
                ++foreignDepth;
            continue;
        }
        if (foreignDepth > 0)
            continue;
        ChangeRange(out, token.nameOffset, token.name.size(), upper);
        for (const MarkupAttribute& attribute : token.attributes)
            ChangeRange(out, attribute.nameOffset, attribute.name.size(), upper);
    }
    return out;
}

std::string RemoveTags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    MarkupScanner scanner(text);
    MarkupToken token;
    while (scanner.Next(token)) {
        // Raw text of title, textarea and xmp is kept, as a reader would see it. Nothing takes the
        // place of a tag, so "a<br>b" becomes "ab", and character references stay as written.
        const bool keep = token.kind == MarkupToken::Text ||
                          (token.kind == MarkupToken::RawText && !MarkupScanner::EqualsNoCase(token.name, "script") &&
                           !MarkupScanner::EqualsNoCase(token.name, "style"));
        if (keep)
            out.append(text.substr(token.begin, token.end - token.begin));
    }
    return out;
}

std::string QuoteAttributeValues(std::string_view text, int& quoted)
{
    quoted = 0;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // Everything before this input offset is already in the output. Attributes come in text order,
    // so it only grows. In "<a href=x>" the value is at 8: the first 8 characters are copied, then
    // the quoted x, and the offset becomes 9, leaving ">" for the final append.
    size_t copied = 0;
    MarkupScanner scanner(text);
    MarkupToken token;
    while (scanner.Next(token)) {
        if (token.kind != MarkupToken::StartTag)
            continue;
        for (const MarkupAttribute& attribute : token.attributes) {
            // An attribute without a value, one already quoted and one with nothing after its "="
            // stay as they are.
            if (!attribute.hasValue || attribute.quote != 0 || attribute.value.empty())
                continue;
            const char quote = attribute.value.find('"') == std::string_view::npos ? '"' : '\'';
            out.append(text.substr(copied, attribute.valueOffset - copied));
            out += quote;
            out.append(attribute.value);
            out += quote;
            copied = attribute.valueOffset + attribute.value.size();
            ++quoted;
        }
    }
    out.append(text.substr(copied));
    return out;
}

// Replaces the marks in one pass, matching their case exactly. Inserted text is not searched
// again, so a date that held "%TIME%" would keep it.
std::string FillTemplate(std::string_view text, std::string_view date, std::string_view time, int& filled)
{
    filled = 0;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t mark = text.find('%', pos);
        if (mark == std::string_view::npos)
            break;
        out.append(text.substr(pos, mark - pos));
        const std::string_view rest = text.substr(mark);
        if (rest.starts_with("%DATE%")) {
            out.append(date);
            pos = mark + 6;
            ++filled;
        } else if (rest.starts_with("%TIME%")) {
            out.append(time);
            pos = mark + 6;
            ++filled;
        } else {
            // Only this one "%" is passed over, since the next may open a mark: "%%DATE%" gives
            // "%" and then the date.
            out += '%';
            pos = mark + 1;
        }
    }
    // The rest after the last mark, or the whole text when it holds no "%".
    out.append(text.substr(std::min(pos, text.size())));
    return out;
}

} // namespace MarkupTools
