/*
 * Turns style sheet text into a flat list of tokens in one forward pass. Run looks at the
 * character at pos_ and picks a reader for it; the reader moves pos_ past what it took and appends
 * to out_. Tokens hold byte offsets, so Name has to be given the same text that was tokenized. The
 * order of tests in Run matters: a unicode range must be tried before an identifier, as both can
 * begin with "u". Names and strings stay as written, with their escapes undecoded.
 */
#include "engine/css/CssTokenizer.h"

#include "engine/shared/AsciiText.h"

#include <charconv>
#include <string>

namespace {

using AsciiText::IsDigit;

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes from 0x80 up count as name characters, so a UTF-8 character outside ASCII joins a name
// whole without being decoded.
bool IsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || uint8_t(c) >= 0x80;
}

bool IsCssNameChar(char c)
{
    return IsNameStart(c) || IsDigit(c) || c == '-';
}

class CssReader {
public:
    explicit CssReader(std::string_view text) : text_(text) {}

    CssTokens Run();

private:
    // Reading past the end gives '\0', which lets the lookahead tests below peek several
    // characters on without bounds checks.
    char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
    // A backslash before a newline or at the very end of the text does not escape anything.
    bool ValidEscape(size_t i) const { return At(i) == '\\' && i + 1 < text_.size() && At(i + 1) != '\n'; }
    bool StartsIdentifier(size_t i) const;
    bool StartsNumber(size_t i) const;
    size_t SkipEscape(size_t i) const; // i is just past the backslash
    size_t SkipName(size_t i) const;
    void ReadNumeric();
    void ReadIdentLike();
    void ReadString(char quote);
    void ReadUrl(size_t contentStart);
    bool ReadUnicodeRange();
    void Push(CssTokenKind kind, size_t begin) { Push(kind, begin, pos_); }
    // The casts to 32 bits lose nothing because Tokenize cuts the text to UINT32_MAX bytes first.
    void Push(CssTokenKind kind, size_t begin, size_t end)
    {
        CssToken token;
        token.kind = kind;
        token.begin = uint32_t(begin);
        token.end = uint32_t(end);
        out_.tokens.push_back(token);
    }

    std::string_view text_;
    size_t pos_ = 0;
    CssTokens out_;
};

// A leading "-" needs a second character to decide: "-a" and "--" start an identifier, "-5" does
// not.
bool CssReader::StartsIdentifier(size_t i) const
{
    const char c = At(i);
    if (c == '-')
        return IsNameStart(At(i + 1)) || At(i + 1) == '-' || ValidEscape(i + 1);
    return IsNameStart(c) || ValidEscape(i);
}

// Accepts "5", "+5", ".5" and "-.5"; a sign or a dot without a digit after it is left to the other
// token kinds.
bool CssReader::StartsNumber(size_t i) const
{
    char c = At(i);
    if (c == '+' || c == '-')
        c = At(++i);
    if (IsDigit(c))
        return true;
    return c == '.' && IsDigit(At(i + 1));
}

// A hex escape takes up to six digits plus one white space character that ends it, so in "\31 0"
// the space belongs to the escape and "0" is the next name character. Any other escape takes one
// byte; the remaining bytes of a multi-byte character then pass as name characters.
size_t CssReader::SkipEscape(size_t i) const
{
    if (i >= text_.size())
        return i;
    if (!IsHexDigit(text_[i]))
        return i + 1;
    size_t end = i;
    while (end < text_.size() && end - i < 6 && IsHexDigit(text_[end]))
        ++end;
    if (end < text_.size() && AsciiText::IsSpace(text_[end]))
        ++end;
    return end;
}

size_t CssReader::SkipName(size_t i) const
{
    while (i < text_.size()) {
        if (IsCssNameChar(text_[i]))
            ++i;
        else if (ValidEscape(i))
            i = SkipEscape(i + 1);
        else
            break;
    }
    return i;
}

// Finds the end of the number by hand, converts that range, then looks at what follows it: an
// identifier makes a dimension, "%" a percentage.
void CssReader::ReadNumeric()
{
    const size_t begin = pos_;
    size_t i = pos_;
    bool integer = true;
    if (At(i) == '+' || At(i) == '-')
        ++i;
    while (IsDigit(At(i)))
        ++i;
    if (At(i) == '.' && IsDigit(At(i + 1))) {
        integer = false;
        i += 2;
        while (IsDigit(At(i)))
            ++i;
    }
    // The "e" is an exponent only with a digit after it or after its sign. So "1e3" is the number
    // 1000, while "1em" keeps "em" as its unit.
    if ((At(i) == 'e' || At(i) == 'E') &&
        (IsDigit(At(i + 1)) || ((At(i + 1) == '+' || At(i + 1) == '-') && IsDigit(At(i + 2))))) {
        integer = false;
        i += 2;
        while (IsDigit(At(i)))
            ++i;
    }
    double value = 0;
    // from_chars accepts a leading "-" but not a "+", so a plus sign is stepped over.
    const char* first = text_.data() + begin + (At(begin) == '+' ? 1 : 0);
    std::from_chars(first, text_.data() + i, value);
    pos_ = i;
    CssTokenKind kind = CssTokenKind::kNumber;
    size_t unitBegin = i;
    if (StartsIdentifier(i)) {
        kind = CssTokenKind::kDimension;
        pos_ = SkipName(i);
    } else if (At(i) == '%') {
        kind = CssTokenKind::kPercentage;
        pos_ = i + 1;
    }
    // Push fills in the common fields only; the numeric ones are set on the token it has just
    // appended.
    Push(kind, begin);
    out_.tokens.back().integer = integer;
    out_.tokens.back().number = value;
    out_.tokens.back().unitBegin = uint32_t(unitBegin);
}

// Reads a name, then decides by the next character: without "(" it is an identifier, otherwise a
// function token that includes the parenthesis.
void CssReader::ReadIdentLike()
{
    const size_t begin = pos_;
    pos_ = SkipName(pos_);
    if (At(pos_) != '(') {
        Push(CssTokenKind::kIdent, begin);
        return;
    }
    const std::string_view name = text_.substr(begin, pos_ - begin);
    ++pos_;
    const bool isUrl = name.size() == 3 && (name[0] | 0x20) == 'u' && (name[1] | 0x20) == 'r' && (name[2] | 0x20) == 'l';
    if (isUrl) {
        size_t i = pos_;
        while (AsciiText::IsSpace(At(i)))
            ++i;
        // A quoted address stays an ordinary function token followed by a string token; an
        // unquoted one is read whole as a single URL token.
        if (At(i) != '"' && At(i) != '\'') {
            ReadUrl(i);
            // ReadUrl starts its token after the parenthesis, so the start is moved back to cover
            // "url(" too.
            out_.tokens.back().begin = uint32_t(begin);
            return;
        }
    }
    Push(CssTokenKind::kFunction, begin);
}

// A string cut off by a newline or by the end of the text becomes a bad string. The newline is not
// consumed, so reading resumes there and one missing quote does not swallow the rest of the sheet.
void CssReader::ReadString(char quote)
{
    const size_t begin = pos_++;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == quote) {
            ++pos_;
            Push(CssTokenKind::kString, begin);
            return;
        }
        if (c == '\n') {
            Push(CssTokenKind::kBadString, begin);
            return;
        }
        // Skipping the character after a backslash keeps an escaped quote or newline from ending
        // the string. At the end of the text this can overshoot by one, hence the clamp after the
        // loop.
        pos_ += c == '\\' ? 2 : 1;
    }
    pos_ = text_.size();
    Push(CssTokenKind::kBadString, begin);
}

void CssReader::ReadUrl(size_t contentStart)
{
    const size_t begin = pos_;
    pos_ = contentStart;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == ')') {
            ++pos_;
            Push(CssTokenKind::kUrl, begin);
            return;
        }
        // White space may stand before the closing parenthesis but not inside the address: "url(a
        // )" is good, "url(a b)" is bad.
        if (AsciiText::IsSpace(c)) {
            size_t i = pos_;
            while (AsciiText::IsSpace(At(i)))
                ++i;
            if (At(i) == ')') {
                pos_ = i + 1;
                Push(CssTokenKind::kUrl, begin);
                return;
            }
            break;
        }
        if (c == '"' || c == '\'' || c == '(')
            break;
        pos_ = c == '\\' ? pos_ + 2 : pos_ + 1;
    }
    // A bad URL runs to its closing parenthesis, skipping escapes.
    while (pos_ < text_.size() && text_[pos_] != ')')
        pos_ += text_[pos_] == '\\' ? 2 : 1;
    // Takes the closing parenthesis too; the minimum covers text that ends first or an escape that
    // stepped past the end.
    pos_ = std::min(pos_ + 1, text_.size());
    Push(CssTokenKind::kBadUrl, begin);
}

// "U+26", "u+0-7F", "U+4??": read as one token where a unicode range can stand.
bool CssReader::ReadUnicodeRange()
{
    // Works on a local index and moves pos_ only on success, so after a false return Run can read
    // the same text as an identifier.
    size_t i = pos_ + 2;
    size_t digits = 0;
    while (IsHexDigit(At(i)) && digits < 6)
        ++i, ++digits;
    while (At(i) == '?' && digits < 6)
        ++i, ++digits;
    if (digits == 0)
        return false;
    if (At(i) == '-' && IsHexDigit(At(i + 1))) {
        ++i;
        for (size_t n = 0; IsHexDigit(At(i)) && n < 6; ++n)
            ++i;
    }
    // A name character right after the range means it was something else: in "u+button" the "b"
    // passes as a hex digit, but the "u" after it rejects the match.
    if (IsCssNameChar(At(i)))
        return false;
    Push(CssTokenKind::kUnicodeRange, pos_, i);
    pos_ = i;
    return true;
}

CssTokens CssReader::Run()
{
    out_.tokens.reserve(text_.size() / 4);
    while (pos_ < text_.size()) {
        const size_t begin = pos_;
        const char c = text_[pos_];
        if (c == '/' && At(pos_ + 1) == '*') {
            const size_t close = text_.find("*/", pos_ + 2);
            if (close == std::string_view::npos) {
                out_.unclosedComment = pos_;
                break;
            }
            pos_ = close + 2;
            continue;
        }
        if (AsciiText::IsSpace(c)) {
            while (pos_ < text_.size() && AsciiText::IsSpace(text_[pos_]))
                ++pos_;
            Push(CssTokenKind::kWhitespace, begin);
            continue;
        }
        if (c == '"' || c == '\'') {
            ReadString(c);
            continue;
        }
        if ((c == 'u' || c == 'U') && At(pos_ + 1) == '+' && ReadUnicodeRange())
            continue;
        if (StartsNumber(pos_)) {
            ReadNumeric();
            continue;
        }
        if (StartsIdentifier(pos_)) {
            ReadIdentLike();
            continue;
        }
        if (c == '#' && (IsCssNameChar(At(pos_ + 1)) || ValidEscape(pos_ + 1))) {
            // Both "#abc" and "#123" are hash tokens, but only the first has a name that would be
            // an identifier.
            const bool id = StartsIdentifier(pos_ + 1);
            pos_ = SkipName(pos_ + 1);
            Push(CssTokenKind::kHash, begin);
            out_.tokens.back().idHash = id;
            continue;
        }
        if (c == '@' && StartsIdentifier(pos_ + 1)) {
            pos_ = SkipName(pos_ + 1);
            Push(CssTokenKind::kAtKeyword, begin);
            continue;
        }
        if (text_.substr(pos_, 4) == "<!--") {
            pos_ += 4;
            Push(CssTokenKind::kCdo, begin);
            continue;
        }
        if (text_.substr(pos_, 3) == "-->") {
            pos_ += 3;
            Push(CssTokenKind::kCdc, begin);
            continue;
        }
        CssTokenKind kind = CssTokenKind::kDelim;
        switch (c) {
        case ':': kind = CssTokenKind::kColon; break;
        case ';': kind = CssTokenKind::kSemicolon; break;
        case ',': kind = CssTokenKind::kComma; break;
        case '[': kind = CssTokenKind::kOpenSquare; break;
        case ']': kind = CssTokenKind::kCloseSquare; break;
        case '(': kind = CssTokenKind::kOpenParen; break;
        case ')': kind = CssTokenKind::kCloseParen; break;
        case '{': kind = CssTokenKind::kOpenCurly; break;
        case '}': kind = CssTokenKind::kCloseCurly; break;
        default: break;
        }
        // A delimiter is one code point, so a stray multi-byte character stays whole.
        size_t length = 1;
        if (kind == CssTokenKind::kDelim && uint8_t(c) >= 0xC0)
            while (pos_ + length < text_.size() && (uint8_t(text_[pos_ + length]) & 0xC0) == 0x80)
                ++length;
        // A backslash gets here only before a newline or at the end of the text, so it takes the
        // newline along if there is one.
        if (c == '\\')
            length = std::min<size_t>(2, text_.size() - pos_);
        pos_ += length;
        Push(kind, begin);
    }
    // The list is moved out of the reader, which is then spent: a reader serves a single Run.
    return std::move(out_);
}

} // namespace

CssTokens CssTokenizer::Tokenize(std::string_view text)
{
    if (text.size() > UINT32_MAX)
        text = text.substr(0, UINT32_MAX);
    return CssReader(text).Run();
}

// Narrows the token's range by kind, so "@media" gives "media" and "10px" gives "px". The result
// is a view into `text` and lives no longer than it.
std::string_view CssTokenizer::Name(std::string_view text, const CssToken& token)
{
    size_t begin = token.begin;
    size_t end = token.end;
    switch (token.kind) {
    case CssTokenKind::kFunction: --end; break;
    case CssTokenKind::kAtKeyword:
    case CssTokenKind::kHash: ++begin; break;
    case CssTokenKind::kDimension: begin = token.unitBegin; break;
    default: break;
    }
    return text.substr(begin, end - begin);
}
