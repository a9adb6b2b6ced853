/*
 * Cuts markup into tokens that follow one another without gaps: Next looks at the characters at
 * pos_ and hands over to one reader, which fills in the token and moves pos_ past it. A start tag
 * such as "script" leaves its name in rawElement_, and the following call then takes everything up
 * to the matching end tag as one token. Broken markup is not an error; it ends a token early or at
 * the text's end and is flagged on the token or attribute. Names and values are views into the
 * scanned text, which must outlive the tokens.
 */
#include "engine/html/MarkupScanner.h"

#include "engine/shared/AsciiText.h"

#include <cstring>

namespace {

using AsciiText::IsSpace;

// Elements whose content is not markup.
bool HasRawContent(std::string_view lowerName)
{
    // The comparison is exact, so the name has to be lowered first, as ReadTag does.
    return lowerName == "script" || lowerName == "style" || lowerName == "textarea" || lowerName == "title" ||
           lowerName == "xmp";
}

} // namespace

bool MarkupScanner::EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiText::Lower(a[i]) != AsciiText::Lower(b[i]))
            return false;
    }
    return true;
}

std::string MarkupScanner::Lower(std::string_view text)
{
    return AsciiText::LowerCase(text);
}

// Decides whether a "<" opens markup or is plain text. "a < b" and "</3" stay text because no
// letter follows, and so does a "<" that is the last character. Next relies on a true result to
// read the character after the "<" without a bounds check.
bool MarkupScanner::IsTagStart(size_t offset) const
{
    if (offset + 1 >= text_.size() || text_[offset] != '<')
        return false;
    const char next = text_[offset + 1];
    if (AsciiText::IsAlpha(next) || next == '!' || next == '?' || next == '%')
        return true;
    return next == '/' && offset + 2 < text_.size() && AsciiText::IsAlpha(text_[offset + 2]);
}

void MarkupScanner::SkipSpace()
{
    while (pos_ < text_.size() && IsSpace(text_[pos_]))
        ++pos_;
}

bool MarkupScanner::Next(MarkupToken& token)
{
    // The readers add to the token or set single fields, so whatever the last token left behind
    // has to go first.
    token.attributes.clear();
    token.name = {};
    token.nameOffset = 0;
    token.selfClosing = false;
    token.closed = true;
    if (pos_ >= text_.size())
        return false;
    token.begin = pos_;
    // Raw content comes before any look at tags, or a "<b>" inside a script would be cut out as a
    // tag.
    if (!rawElement_.empty()) {
        ReadRawText(token);
        if (token.end > token.begin)
            return true;
        if (pos_ >= text_.size()) // an empty element: go straight on with its end tag
            return false;
        token.begin = pos_;
        // ReadRawText put the raw element's name here. The token is now read afresh, and the
        // readers for text and comments would leave that name standing.
        token.name = {};
    }
    if (!IsTagStart(pos_)) {
        ReadText(token);
        return true;
    }
    // The longer openings are tested before the shorter ones they begin with: "<!--" and
    // "<![CDATA[" before "<!", and "<?=" before "<?". In another order a comment would end at its
    // first ">".
    const std::string_view rest = text_.substr(pos_);
    if (rest.starts_with("<!--"))
        ReadDelimited(token, MarkupToken::Comment, "-->", 4);
    else if (rest.starts_with("<![CDATA["))
        ReadDelimited(token, MarkupToken::CData, "]]>", 9);
    else if (rest.starts_with("<!"))
        ReadDelimited(token, MarkupToken::Declaration, ">", 2);
    else if (rest.starts_with("<?="))
        ReadDelimited(token, MarkupToken::Instruction, "?>", 2);
    else if (rest.starts_with("<?"))
        // PHP code may hold ">"; any other "<?" ends at the first ">", as browsers read it.
        ReadDelimited(token, MarkupToken::Instruction, EqualsNoCase(rest.substr(2, 3), "php") ? "?>" : ">", 2);
    else if (rest.starts_with("<%"))
        ReadDelimited(token, MarkupToken::Instruction, "%>", 2);
    else
        ReadTag(token, rest[1] == '/');
    return true;
}

void MarkupScanner::ReadText(MarkupToken& token)
{
    token.kind = MarkupToken::Text;
    // The character at pos_ is known not to open a tag, so the search starts one further on. That
    // also makes the token at least one character long, so Next moves forward. In "a < b<i>" the
    // "<" at 2 is passed over and the text ends at 5.
    size_t next = pos_ + 1;
    while (next < text_.size()) {
        const void* found = std::memchr(text_.data() + next, '<', text_.size() - next);
        if (!found) {
            next = text_.size();
            break;
        }
        next = size_t(static_cast<const char*>(found) - text_.data());
        if (IsTagStart(next))
            break;
        ++next;
    }
    pos_ = std::min(next, text_.size());
    token.end = pos_;
}

// Reads up to the end tag of rawElement_, or to the end of the text when there is none. The end
// tag itself is left for the next read, and the token is empty when it comes at once.
void MarkupScanner::ReadRawText(MarkupToken& token)
{
    token.kind = MarkupToken::RawText;
    token.name = rawName_;
    size_t search = pos_;
    size_t end = text_.size();
    while (search < text_.size()) {
        const void* found = std::memchr(text_.data() + search, '<', text_.size() - search);
        if (!found)
            break;
        const size_t at = size_t(static_cast<const char*>(found) - text_.data());
        // A "<" that ends the page (one being typed) has no name after it to compare.
        if (at + 1 < text_.size() && text_[at + 1] == '/' &&
            EqualsNoCase(text_.substr(at + 2, rawElement_.size()), rawElement_)) {
            const size_t after = at + 2 + rawElement_.size();
            // The name must stop here, so "</scripts>" does not end a script, while "</script >"
            // and a "</script" at the very end of the text do.
            if (after >= text_.size() || IsSpace(text_[after]) || text_[after] == '>' || text_[after] == '/') {
                end = at;
                break;
            }
        }
        search = at + 1;
    }
    // The name serves for one read. Were it kept, the end tag now at pos_ would be met as raw
    // content again and not come out as a tag.
    rawElement_.clear();
    pos_ = end;
    token.end = end;
}

// The search starts `skip` characters in, so that the opening is not searched for the terminator.
// Without a terminator the token takes the rest of the text and is marked as not closed.
void MarkupScanner::ReadDelimited(MarkupToken& token, MarkupToken::Kind kind, std::string_view terminator, size_t skip)
{
    token.kind = kind;
    const size_t found = text_.find(terminator, pos_ + skip);
    if (found == std::string_view::npos) {
        token.closed = false;
        pos_ = text_.size();
    } else {
        pos_ = found + terminator.size();
    }
    token.end = pos_;
}

void MarkupScanner::ReadTag(MarkupToken& token, bool endTag)
{
    token.kind = endTag ? MarkupToken::EndTag : MarkupToken::StartTag;
    pos_ += endTag ? 2 : 1;
    token.nameOffset = pos_;
    // A "/" or "<" ends the name too: "<br/>" is named "br", and "<b<i>" gives a "b" tag that is
    // not closed, followed by an "i" tag.
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '>' && text_[pos_] != '/' &&
           text_[pos_] != '<')
        ++pos_;
    token.name = text_.substr(token.nameOffset, pos_ - token.nameOffset);
    ReadAttributes(token);
    if (pos_ < text_.size() && text_[pos_] == '>') {
        ++pos_;
    } else {
        token.closed = false; // ended by the text's end or by the next "<"
    }
    token.end = pos_;
    // Only an open start tag sets up a raw read. After "<script/>" the text that follows is
    // scanned as markup.
    if (!endTag && !token.selfClosing) {
        std::string lower = Lower(token.name);
        if (HasRawContent(lower)) {
            rawElement_ = std::move(lower);
            rawName_ = token.name;
        }
    }
}

// Reads attributes until ">", the start of another tag or the end of the text, and leaves pos_ on
// that character. ReadTag decides from it whether the tag was closed.
void MarkupScanner::ReadAttributes(MarkupToken& token)
{
    while (true) {
        SkipSpace();
        if (pos_ >= text_.size() || text_[pos_] == '>')
            return;
        if (text_[pos_] == '<' && IsTagStart(pos_))
            return;
        // "/>" marks the tag as self-closing and leaves the ">" to ReadTag. A slash elsewhere only
        // separates, so "<a/b>" is tag "a" with attribute "b".
        if (text_[pos_] == '/') {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '>') {
                token.selfClosing = true;
                return;
            }
            continue;
        }
        MarkupAttribute attribute;
        attribute.nameOffset = pos_;
        // A "<" may be the first character of a name but not a later one. ReadAttributes has
        // already returned if it opens a tag, so here it is a stray one, and taking it keeps the
        // loop moving.
        while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '>' && text_[pos_] != '=' &&
               !(text_[pos_] == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '>') &&
               !(pos_ > attribute.nameOffset && text_[pos_] == '<'))
            ++pos_;
        attribute.name = text_.substr(attribute.nameOffset, pos_ - attribute.nameOffset);
        // Blanks may stand before the "=", as in "a = b". If no "=" comes, the position goes back
        // to the end of the name.
        size_t afterName = pos_;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '=') {
            ++pos_;
            SkipSpace();
            attribute.hasValue = true;
            if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\'')) {
                attribute.quote = text_[pos_];
                attribute.valueOffset = ++pos_;
                // A ">" between two quotes is part of the value, so title="a>b" does not end the
                // tag.
                const size_t close = text_.find(attribute.quote, pos_);
                if (close == std::string_view::npos) {
                    // A lost quote would swallow the rest of the text: end the value with the tag.
                    attribute.quoteClosed = false;
                    const size_t tagEnd = text_.find('>', pos_);
                    pos_ = tagEnd == std::string_view::npos ? text_.size() : tagEnd;
                    attribute.value = text_.substr(attribute.valueOffset, pos_ - attribute.valueOffset);
                } else {
                    attribute.value = text_.substr(attribute.valueOffset, close - attribute.valueOffset);
                    pos_ = close + 1;
                }
            } else {
                attribute.valueOffset = pos_;
                // A slash belongs to an unquoted value: "<a href=x/>" has the value "x/" and is
                // not self-closing.
                while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '>')
                    ++pos_;
                attribute.value = text_.substr(attribute.valueOffset, pos_ - attribute.valueOffset);
            }
        } else {
            pos_ = afterName;
        }
        if (attribute.name.empty() && !attribute.hasValue) { // a stray character: step over it
            ++pos_;
            continue;
        }
        // An "=" with nothing before it gives an attribute with a value and an empty name, so
        // callers must be ready for one.
        token.attributes.push_back(attribute);
    }
}
