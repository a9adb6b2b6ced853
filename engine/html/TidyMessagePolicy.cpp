#include "engine/html/TidyMessagePolicy.h"

#include <tidyenum.h>

#include <array>

namespace {

using Verdict = TidyMessagePolicy::Verdict;

struct Entry {
    tidyStrings code;
    Verdict verdict;
};

constexpr Verdict kKeep = Verdict::Keep;
constexpr Verdict kDrop = Verdict::Drop;
constexpr Verdict kCovered = Verdict::DropWhenCovered;

// Every report code of the library, decided by comparing its reports with the
// Nu checker's on real and hand-written pages. Drop: the library narrates a
// repair, applies a rule the standard no longer has, or the engine's own
// checks judge the same construct by the standard (elements, attributes and
// their places and values, ids, the doctype, character references, comments).
// Kept: faults of the text's encoding, and the one comment that names the
// version of HTML the page reads as.
// Covered: a real syntax fault, often worded more helpfully than the parser's
// error, shown where our checks say nothing on its line.
constexpr Entry kEntries[] = {
    {ADDED_MISSING_CHARSET, kDrop},
    {ANCHOR_NOT_UNIQUE, kDrop},
    {APOS_UNDEFINED, kDrop},
    {ATTR_VALUE_NOT_LCASE, kDrop},
    {ATTRIBUTE_IS_NOT_ALLOWED, kDrop},
    {ATTRIBUTE_VALUE_REPLACED, kDrop},
    {BACKSLASH_IN_URI, kCovered},
    {BAD_ATTRIBUTE_VALUE_REPLACED, kDrop},
    {BAD_ATTRIBUTE_VALUE, kDrop},
    {BAD_CDATA_CONTENT, kDrop},
    {BAD_SUMMARY_HTML5, kDrop},
    {BAD_SURROGATE_LEAD, kKeep},
    {BAD_SURROGATE_PAIR, kKeep},
    {BAD_SURROGATE_TAIL, kKeep},
    {CANT_BE_NESTED, kDrop},
    {COERCE_TO_ENDTAG, kDrop},
    {CONTENT_AFTER_BODY, kDrop},
    {CUSTOM_TAG_DETECTED, kDrop},
    {DISCARDING_UNEXPECTED, kDrop},
    {DOCTYPE_AFTER_TAGS, kDrop},
    {DUPLICATE_FRAMESET, kDrop},
    {ELEMENT_NOT_EMPTY, kDrop},
    {ELEMENT_VERS_MISMATCH_ERROR, kDrop},
    {ELEMENT_VERS_MISMATCH_WARN, kDrop},
    {ENCODING_MISMATCH, kDrop},
    {ESCAPED_ILLEGAL_URI, kDrop},
    {FILE_CANT_OPEN, kDrop},
    {FILE_CANT_OPEN_CFG, kDrop},
    {FILE_NOT_FILE, kDrop},
    {FIXED_BACKSLASH, kDrop},
    {FOUND_STYLE_IN_BODY, kDrop},
    {ID_NAME_MISMATCH, kDrop},
    {ILLEGAL_NESTING, kDrop},
    {ILLEGAL_URI_CODEPOINT, kDrop},
    {ILLEGAL_URI_REFERENCE, kDrop},
    {INSERTING_AUTO_ATTRIBUTE, kDrop},
    {INSERTING_TAG, kDrop},
    {INVALID_ATTRIBUTE, kCovered},
    {INVALID_NCR, kDrop},
    {INVALID_SGML_CHARS, kCovered},
    {INVALID_UTF8, kKeep},
    {INVALID_UTF16, kKeep},
    {INVALID_XML_ID, kDrop},
    {JOINING_ATTRIBUTE, kDrop},
    {MALFORMED_COMMENT, kDrop},
    {MALFORMED_COMMENT_DROPPING, kDrop},
    {MALFORMED_COMMENT_EOS, kDrop},
    {MALFORMED_COMMENT_WARN, kDrop},
    {MALFORMED_DOCTYPE, kDrop},
    {MISMATCHED_ATTRIBUTE_ERROR, kDrop},
    {MISMATCHED_ATTRIBUTE_WARN, kDrop},
    {MISSING_ATTR_VALUE, kDrop},
    {MISSING_ATTRIBUTE, kDrop},
    {MISSING_DOCTYPE, kDrop},
    {MISSING_ENDTAG_BEFORE, kDrop},
    {MISSING_ENDTAG_FOR, kDrop},
    {MISSING_ENDTAG_OPTIONAL, kDrop},
    {MISSING_IMAGEMAP, kDrop},
    {MISSING_QUOTEMARK, kCovered},
    {MISSING_QUOTEMARK_OPEN, kDrop},
    {MISSING_SEMICOLON_NCR, kDrop},
    {MISSING_SEMICOLON, kDrop},
    {MISSING_STARTTAG, kDrop},
    {MISSING_TITLE_ELEMENT, kDrop},
    {MOVED_STYLE_TO_HEAD, kDrop},
    {NESTED_EMPHASIS, kDrop},
    {NESTED_QUOTATION, kDrop},
    {NEWLINE_IN_URI, kCovered},
    {NOFRAMES_CONTENT, kDrop},
    {NON_MATCHING_ENDTAG, kDrop},
    {OBSOLETE_ELEMENT, kDrop},
    {OPTION_REMOVED, kDrop},
    {OPTION_REMOVED_APPLIED, kDrop},
    {OPTION_REMOVED_UNAPPLIED, kDrop},
    {PREVIOUS_LOCATION, kDrop},
    {PROPRIETARY_ATTR_VALUE, kDrop},
    {PROPRIETARY_ATTRIBUTE, kDrop},
    {PROPRIETARY_ELEMENT, kDrop},
    {REMOVED_HTML5, kDrop},
    {REPEATED_ATTRIBUTE, kDrop},
    {REPLACING_ELEMENT, kDrop},
    {REPLACING_UNEX_ELEMENT, kDrop},
    {SPACE_PRECEDING_XMLDECL, kDrop},
    {STRING_CONTENT_LOOKS, kKeep},
    {STRING_ARGUMENT_BAD, kDrop},
    {STRING_DOCTYPE_GIVEN, kDrop},
    {STRING_MISSING_MALFORMED, kDrop},
    {STRING_MUTING_TYPE, kDrop},
    {STRING_NO_SYSID, kDrop},
    {STRING_UNKNOWN_OPTION, kDrop},
    {SUSPECTED_MISSING_QUOTE, kCovered},
    {TAG_NOT_ALLOWED_IN, kDrop},
    {TOO_MANY_ELEMENTS_IN, kDrop},
    {TOO_MANY_ELEMENTS, kDrop},
    {TRIM_EMPTY_ELEMENT, kDrop},
    {UNESCAPED_AMPERSAND, kDrop},
    {UNEXPECTED_END_OF_FILE_ATTR, kDrop},
    {UNEXPECTED_END_OF_FILE, kDrop},
    {UNEXPECTED_ENDTAG_ERR, kDrop},
    {UNEXPECTED_ENDTAG_IN, kDrop},
    {UNEXPECTED_ENDTAG, kDrop},
    {UNEXPECTED_EQUALSIGN, kCovered},
    {UNEXPECTED_GT, kCovered},
    {UNEXPECTED_QUOTEMARK, kCovered},
    {UNKNOWN_ELEMENT_LOOKS_CUSTOM, kDrop},
    {UNKNOWN_ELEMENT, kDrop},
    {UNKNOWN_ENTITY, kDrop},
    {USING_BR_INPLACE_OF, kDrop},
    {VENDOR_SPECIFIC_CHARS, kCovered},
    {WHITE_IN_URI, kCovered},
    {XML_DECLARATION_DETECTED, kDrop},
    {XML_ID_SYNTAX, kDrop},
};

constexpr int8_t kUnlisted = -1;

// Verdicts indexed by code, built once: a large page brings thousands of reports.
const std::array<int8_t, REPORT_MESSAGE_LAST>& Verdicts()
{
    static const std::array<int8_t, REPORT_MESSAGE_LAST> verdicts = [] {
        std::array<int8_t, REPORT_MESSAGE_LAST> table;
        table.fill(kUnlisted);
        for (const Entry& entry : kEntries)
            table[entry.code] = int8_t(entry.verdict);
        return table;
    }();
    return verdicts;
}

int8_t Lookup(unsigned code)
{
    return code < REPORT_MESSAGE_LAST ? Verdicts()[code] : kUnlisted;
}

} // namespace

TidyMessagePolicy::Verdict TidyMessagePolicy::For(unsigned code)
{
    const int8_t verdict = Lookup(code);
    return verdict == kUnlisted ? Verdict::Keep : Verdict(verdict);
}

bool TidyMessagePolicy::Listed(unsigned code)
{
    return Lookup(code) != kUnlisted;
}
