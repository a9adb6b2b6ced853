/*
 * Checks one declaration, descriptor or at-rule prelude at a time, given as a range of token
 * indexes. Split cuts a declaration into name and value and decides whether the value can be
 * judged at all; the caller looks up the syntax by the lower-case name, and CheckValue matches the
 * value against it. CheckPrelude builds its pieces itself, since a prelude has no colon, and joins
 * the same path at CheckValue. A mismatch becomes a single message, a warning instead of an error
 * when a vendor's name is involved.
 */
#include "engine/css/CssDeclarationCheck.h"

#include "engine/css/CssValueMatcher.h"
#include "engine/css/CssValueSyntax.h"
#include "engine/html/MarkupScanner.h"
#include "engine/ZovEngineApi.h"

#include <algorithm>

namespace {

using zovengine::kError;
using zovengine::kFromCss;
using zovengine::kWarning;
using TokenKind = CssTokenKind;

// True for "-webkit-box", but not for a custom property such as "--x" or for "-x", which has no
// second dash.
bool IsVendorName(std::string_view name)
{
    return name.size() > 2 && name[0] == '-' && name[1] != '-' && name.find('-', 1) != std::string_view::npos;
}

// Meant for names that pass IsVendorName. In "-webkit-box-shadow" the second dash is at 7, so the
// result starts at 8: "box-shadow". A name without that dash would come back whole, as npos + 1 is
// 0.
std::string_view Unprefixed(std::string_view name)
{
    return name.substr(name.find('-', 1) + 1);
}

// Values that cannot be judged from their text: var() and env() are replaced when the page is shown.
bool IsSubstitution(std::string_view css, const CssToken& token)
{
    if (token.kind != TokenKind::kFunction)
        return false;
    const std::string name = MarkupScanner::Lower(CssTokenizer::Name(css, token));
    return name == "var" || name == "env" || name == "-webkit-var";
}

bool IsVendorToken(std::string_view css, const CssToken& token)
{
    return (token.kind == TokenKind::kIdent || token.kind == TokenKind::kFunction) &&
           IsVendorName(CssTokenizer::Name(css, token));
}

// Old IE filters ("progid:DXImage...") and expressions, which no other browser reads.
bool IsLegacyIeValue(std::string_view css, const CssToken& token)
{
    const std::string name = MarkupScanner::Lower(CssTokenizer::Name(css, token));
    return (token.kind == TokenKind::kIdent && name == "progid") ||
           (token.kind == TokenKind::kFunction && name == "expression");
}

// The unused parameter gives the function the type ValueHolds takes. A value with an unclosed
// string is left alone because SheetReader has already reported the string.
bool IsBadToken(std::string_view, const CssToken& token)
{
    return token.kind == TokenKind::kBadString || token.kind == TokenKind::kBadUrl;
}

} // namespace

void CssDeclarationCheck::Report(size_t offset, size_t length, int32_t type, const std::string& text)
{
    messages_.AddAt(base_ + offset, length, type, kFromCss, text);
}

// False means there is nothing more to check: either the missing colon was reported here, or the
// declaration is skipped without a message. `pieces` is complete only when the answer is true.
bool CssDeclarationCheck::Split(uint32_t begin, uint32_t end, Pieces& pieces)
{
    // The first colon divides the declaration, so in "filter: progid:DX..." the second one stays
    // in the value.
    uint32_t colon = begin;
    while (colon < end && tokens_[colon].kind != TokenKind::kColon)
        ++colon;
    if (colon == end) {
        // The range must not be empty or start with white space, or `last` could fall back to
        // `begin`. SheetReader steps over white space and semicolons before it hands a range on.
        uint32_t last = end;
        while (last > begin && tokens_[last - 1].kind == TokenKind::kWhitespace)
            --last;
        const size_t from = tokens_[begin].begin;
        const size_t to = tokens_[last - 1].end;
        Report(from, to - from, kError, "Declaration \"" + std::string(css_.substr(from, to - from)) + "\" has no colon.");
        return false;
    }
    uint32_t name = begin;
    uint32_t nameEnd = colon;
    while (nameEnd > name && tokens_[nameEnd - 1].kind == TokenKind::kWhitespace)
        --nameEnd;
    pieces.name = name;
    // "*zoom", "_height": hacks that hide a declaration from all but old IE; not checked, as browsers skip them.
    if (nameEnd != name + 1 || tokens_[name].kind != TokenKind::kIdent)
        return false;
    // "_height" is a plain identifier token and passes the test above, so it is sorted out here. A
    // custom property may hold almost anything, so there is no syntax to match.
    const std::string_view written = CssTokenizer::Name(css_, tokens_[name]);
    if (written.starts_with('_') || written.starts_with("--"))
        return false;

    // An empty value, as in "color:", leaves both bounds equal; CheckValue then reports it as
    // missing if the syntax does not accept it.
    uint32_t valueBegin = colon + 1;
    uint32_t valueEnd = end;
    while (valueBegin < valueEnd && tokens_[valueBegin].kind == TokenKind::kWhitespace)
        ++valueBegin;
    while (valueEnd > valueBegin && tokens_[valueEnd - 1].kind == TokenKind::kWhitespace)
        --valueEnd;
    // "!important", and the "!ie" style hacks after it.
    for (uint32_t i = valueEnd; i-- > valueBegin;) {
        if (tokens_[i].kind == TokenKind::kDelim && css_[tokens_[i].begin] == '!') {
            // The names after "!" are not compared with a list. "red !important" and "red !ie"
            // both shrink to "red", while a "!" followed by a number stays in the value for the
            // matcher to judge.
            bool onlyNames = true;
            for (uint32_t j = i + 1; j < valueEnd; ++j)
                onlyNames =
                    onlyNames && (tokens_[j].kind == TokenKind::kIdent || tokens_[j].kind == TokenKind::kWhitespace);
            if (onlyNames) {
                valueEnd = i;
                while (valueEnd > valueBegin && tokens_[valueEnd - 1].kind == TokenKind::kWhitespace)
                    --valueEnd;
            }
            break;
        }
    }
    // The bounds have to be stored before the calls below, because ValueHolds reads them from
    // `pieces`.
    pieces.valueBegin = valueBegin;
    pieces.valueEnd = valueEnd;
    pieces.legacyIe = ValueHolds(pieces, IsLegacyIeValue);
    pieces.checkable = !ValueHolds(pieces, IsBadToken) && !ValueHolds(pieces, IsSubstitution) && !pieces.legacyIe;
    return true;
}

// Looks at function arguments too, so "calc(1px + var(--x))" counts as holding a substitution. An
// empty value holds nothing.
bool CssDeclarationCheck::ValueHolds(const Pieces& pieces, bool (*test)(std::string_view, const CssToken&)) const
{
    for (uint32_t i = pieces.valueBegin; i < pieces.valueEnd; ++i)
        if (test(css_, tokens_[i]))
            return true;
    return false;
}

void CssDeclarationCheck::CheckProperty(uint32_t begin, uint32_t end)
{
    Pieces pieces;
    if (!Split(begin, end, pieces))
        return;
    const CssToken& nameToken = tokens_[pieces.name];
    const std::string_view written = CssTokenizer::Name(css_, nameToken);
    const std::string name = MarkupScanner::Lower(written);
    const bool vendor = IsVendorName(name);
    const CssData::NamedSyntax* property = CssData::FindProperty(name);
    // The full name goes first, so an entry of its own wins. Otherwise the value is checked by the
    // syntax of the unprefixed property, with mismatches lowered to warnings.
    if (!property && vendor)
        property = CssData::FindProperty(Unprefixed(name));
    if (!property) {
        if (vendor)
            Report(nameToken.begin, nameToken.end - nameToken.begin, kWarning,
                   "Property \"" + std::string(written) + "\" is not standard CSS; only some browsers may know it.");
        else
            Report(nameToken.begin, nameToken.end - nameToken.begin, kError,
                   "Property \"" + std::string(written) + "\" does not exist.");
        return;
    }
    // The name has been judged by now even when the value cannot be: "color: var(--x)" passes, but
    // an unknown property with the same value was reported above.
    if (pieces.checkable)
        CheckValue(pieces, property->syntax, "property \"" + std::string(written) + "\"", vendor);
    else if (vendor && pieces.legacyIe && pieces.valueBegin < pieces.valueEnd) // "-ms-filter: progid:..."
        Report(tokens_[pieces.valueBegin].begin, tokens_[pieces.valueEnd - 1].end - tokens_[pieces.valueBegin].begin,
               kWarning, "Invalid value for property \"" + std::string(written) +
                             "\": old IE reads this filter only when it is written as a quoted string.");
}

void CssDeclarationCheck::CheckDescriptor(uint32_t begin, uint32_t end, const CssData::AtRule& rule, bool orProperty)
{
    Pieces pieces;
    if (!Split(begin, end, pieces))
        return;
    const CssToken& nameToken = tokens_[pieces.name];
    const std::string_view written = CssTokenizer::Name(css_, nameToken);
    const CssData::NamedSyntax* descriptor = CssData::FindDescriptor(rule, MarkupScanner::Lower(written));
    if (!descriptor && orProperty) {
        // Splits the range a second time, without a double message: Split reports only when it
        // answers false, and that case has already returned.
        CheckProperty(begin, end);
        return;
    }
    if (!descriptor) {
        // An unknown vendor descriptor passes silently, unlike an unknown vendor property, which
        // gets a warning.
        if (IsVendorName(written))
            return;
        Report(nameToken.begin, nameToken.end - nameToken.begin, kError,
               "Descriptor \"" + std::string(written) + "\" is not allowed in \"@" + std::string(rule.name) + "\".");
        return;
    }
    if (pieces.checkable)
        CheckValue(pieces, descriptor->syntax,
                   "descriptor \"" + std::string(written) + "\" of \"@" + std::string(rule.name) + "\"", false);
}

void CssDeclarationCheck::CheckPrelude(uint32_t atKeyword, uint32_t end, std::string_view syntax, bool vendor)
{
    Pieces pieces;
    // The at-keyword stands in for the name, so a message about an empty value has a token to
    // point at.
    pieces.name = atKeyword;
    pieces.valueBegin = atKeyword + 1;
    pieces.valueEnd = end;
    if (ValueHolds(pieces, IsBadToken) || ValueHolds(pieces, IsSubstitution))
        return;
    const CssToken& nameToken = tokens_[atKeyword];
    const std::string written(CssTokenizer::Name(css_, nameToken));
    while (pieces.valueBegin < end && tokens_[pieces.valueBegin].kind == TokenKind::kWhitespace)
        ++pieces.valueBegin;
    // `vendor` is set when the at-rule was found under a name other than the written one, so
    // "@-moz-document {" gets a warning where "@document {" gets an error.
    if (pieces.valueBegin == end)
        Report(nameToken.begin, nameToken.end - nameToken.begin, vendor ? kWarning : kError,
               "At-rule \"@" + written + "\" needs a prelude.");
    else
        CheckValue(pieces, syntax, "the prelude of \"@" + written + "\"", vendor);
}

void CssDeclarationCheck::CheckValue(const Pieces& pieces, std::string_view syntaxText, const std::string& what,
                                     bool vendor)
{
    // The matcher sees no white space, so the index it fails at counts in `value`, not in
    // `tokens_`. The copied tokens keep their offsets in the sheet, which the report needs.
    std::vector<CssToken> value;
    for (uint32_t i = pieces.valueBegin; i < pieces.valueEnd; ++i)
        if (tokens_[i].kind != TokenKind::kWhitespace)
            value.push_back(tokens_[i]);
    // Such a keyword is accepted for any syntax, but only as the whole value; beside other tokens
    // it goes to the matcher.
    if (value.size() == 1 && value[0].kind == TokenKind::kIdent &&
        CssValueMatcher::IsWideKeyword(CssTokenizer::Name(css_, value[0])))
        return;
    // Without a usable syntax the value is left unjudged.
    const CssSyntaxNode* syntax = CssValueSyntax::ForText(syntaxText);
    if (!syntax)
        return;
    CssValueMatcher matcher(css_, value);
    if (matcher.Match(*syntax) != CssValueMatcher::Result::kMismatch)
        return;
    // What only some browsers know may well be right for them: a warning, not an error.
    const bool vendorValue = vendor || ValueHolds(pieces, IsVendorToken);
    // At the token no reading of the value could take, where the user has to look.
    const size_t failedAt = matcher.FailedAt();
    // An empty value is marked at the name, a failure at the token that caused it. If the value
    // ended too early, the whole of it is marked: with two tokens and `failedAt` 2, from the start
    // of the first to the end of the second.
    const CssToken& at = value.empty()                ? tokens_[pieces.name]
                         : failedAt < value.size()    ? value[failedAt]
                                                      : value.front();
    const size_t from = at.begin;
    const size_t to = failedAt < value.size() || value.empty() ? at.end : value.back().end;
    Report(from, to - from, vendorValue ? kWarning : kError,
           "Invalid value for " + what + ": " +
               (matcher.OutOfRange(failedAt) ? std::string("\"").append(Text(value[failedAt]).substr(0, 60)) +
                                                   "\" is out of the range allowed here."
                                             : Describe(value, failedAt)));
}

std::string CssDeclarationCheck::Describe(const std::vector<CssToken>& value, size_t failedAt) const
{
    // Has to come before the next test, which an empty value would also meet, since 0 >= 0.
    if (value.empty())
        return "the value is missing.";
    if (failedAt >= value.size())
        return "the value is incomplete.";
    const CssToken& token = value[failedAt];
    const std::string written(Text(token).substr(0, 60));
    // A case answers only when the token itself is wrong: "10pxx" has an unknown unit, but "10px"
    // where no length fits drops to the general text at the end.
    switch (token.kind) {
    case TokenKind::kDimension: {
        const std::string unit = MarkupScanner::Lower(CssTokenizer::Name(css_, token));
        if (!CssData::FindUnit(unit))
            return "\"" + written + "\" has the unknown unit \"" + std::string(CssTokenizer::Name(css_, token)) + "\".";
        break;
    }
    case TokenKind::kHash: {
        const std::string_view digits = CssTokenizer::Name(css_, token);
        const bool hex = std::all_of(digits.begin(), digits.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
        const size_t n = digits.size();
        // "#12345" has five digits and is refused here. "#abc" is well formed, so if it failed, it
        // did so because of its place.
        if (!hex || (n != 3 && n != 4 && n != 6 && n != 8))
            return "\"" + written + "\" is not a colour; write 3, 4, 6 or 8 hexadecimal digits after \"#\".";
        break;
    }
    case TokenKind::kCloseParen:
    case TokenKind::kCloseSquare:
        // The matcher wanted more before the bracket closed, so the closer is named as the place
        // where something is missing, not as unexpected.
        return "something is missing before \"" + written + "\".";
    default: break;
    }
    return "\"" + written + "\" is not expected here.";
}
