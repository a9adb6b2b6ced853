// The checks of attribute values and form controls: each syntax on a table
// of right and wrong values, and the checks as the walk over a parsed page
// runs them, each fault on its own line.

#include "engine/html/FormCheck.h"
#include "engine/html/HtmlConformance.h"
#include "engine/html/KeywordSyntax.h"
#include "engine/html/LanguageTag.h"
#include "engine/html/PathDataSyntax.h"
#include "engine/html/SrcsetSyntax.h"
#include "engine/html/UrlSyntax.h"
#include "engine/html/ValueSyntax.h"
#include "engine/ZovEngineApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A value and a word the reason must hold; an empty word: the value is right.
struct ValueCase {
    const char* value;
    const char* word;
};

// The checks report a right value as an empty reason, so an empty word asks for exactly that. It
// needs its own branch because a search for an empty word succeeds in any string and would let a
// wrong rejection pass.
void ExpectVerdict(const std::string& why, const ValueCase& test)
{
    // The expectations below serve many tables, so their own line would not tell which value
    // failed.
    SCOPED_TRACE(test.value);
    if (std::string(test.word).empty())
        EXPECT_EQ(why, "");
    else
        EXPECT_NE(why.find(test.word), std::string::npos) << "reason: \"" << why << "\"";
}

} // namespace

TEST(ValueSyntaxTest, DatesAndTimesOfEachKind)
{
    using Moment = ValueSyntax::Moment;
    // The kind stands beside the value because one shape can suit one kind and not another: a date
    // and time without a zone is what LocalDateTime wants and what DateOrGlobal refuses.
    struct Case {
        Moment kind;
        ValueCase value;
    };
    // Ranges are checked as well as shapes: 2024 is a leap year, so its 29 February passes, and
    // that of 2023 is no such day. AnyMoment takes surrounding spaces, a bare year, a day without
    // a year, an offset and both duration syntaxes, but not a unit given twice or a PT with
    // nothing after it. A value shaped like a date still gets the precise reason about its month
    // there.
    const Case cases[] = {
        {Moment::Date, {"2024-02-29", ""}},
        {Moment::Date, {"2023-02-29", "no such day"}},
        {Moment::Date, {"2024-13-01", "12 or less"}},
        {Moment::Date, {"2024-00-10", "1 or more"}},
        {Moment::Date, {"0000-01-01", "1 or later"}},
        {Moment::Date, {"2024-1-1", "such as 2024-01-31"}},
        {Moment::Date, {"2024-01", "such as 2024-01-31"}},
        {Moment::Month, {"2024-13", "12 or less"}},
        {Moment::Week, {"2024-W53", ""}},
        {Moment::Week, {"2024-W54", "weeks 01 to"}},
        {Moment::Time, {"23:59:59.999", ""}},
        {Moment::Time, {"24:00", "23 or less"}},
        {Moment::Time, {"12:60", "59 or less"}},
        {Moment::LocalDateTime, {"2024-01-31 10:30", ""}},
        {Moment::LocalDateTime, {"2024-01-31T10:30Z", "without a time zone"}},
        {Moment::DateOrGlobal, {"2024-01-31T10:30:00+05:30", ""}},
        {Moment::DateOrGlobal, {"2024-01-31T10:30", "time zone"}},
        {Moment::DateOrGlobal, {"2024-01-31T10:30+25:00", "time zone must be 23"}},
        {Moment::DateOrGlobal, {"2024-01-31T10:30-0800", ""}},
        {Moment::AnyMoment, {" 2024-01-31 ", ""}},
        {Moment::AnyMoment, {"02-29", ""}},
        {Moment::AnyMoment, {"2024", ""}},
        {Moment::AnyMoment, {"-08:00", ""}},
        {Moment::AnyMoment, {"P1DT2H30M5.5S", ""}},
        {Moment::AnyMoment, {"1h 30m 2.5s", ""}},
        {Moment::AnyMoment, {"1h 1h", "duration"}},
        {Moment::AnyMoment, {"PT", "duration"}},
        {Moment::AnyMoment, {"2024-13-01", "12 or less"}},
        {Moment::AnyMoment, {"tomorrow", "duration"}},
    };
    for (const Case& test : cases)
        ExpectVerdict(ValueSyntax::CheckMoment(test.value.value, test.kind), test.value);
}

TEST(ValueSyntaxTest, NumbersColoursAndBooleans)
{
    using Integer = ValueSyntax::Integer;
    // The reason quotes the character that does not fit, such as the point of 1.5 or the space
    // before 100. Positive judges the number and not its spelling, so 00 is refused as zero.
    const std::pair<Integer, ValueCase> integers[] = {
        {Integer::Any, {"-3", ""}},         {Integer::Any, {"1.5", "saw \".\""}},
        {Integer::Any, {"", "integer"}},    {Integer::NonNegative, {"0", ""}},
        {Integer::NonNegative, {"-1", "saw \"-\""}}, {Integer::NonNegative, {"100px", "saw \"p\""}},
        {Integer::NonNegative, {" 100", "saw \" \""}}, {Integer::Positive, {"00", "zero"}},
        {Integer::Positive, {"10", ""}},
    };
    for (const auto& [kind, test] : integers)
        ExpectVerdict(ValueSyntax::CheckInteger(test.value, kind), test);
    // A leading point is fine, a leading plus is not, and an exponent needs digits. The last value
    // has 22 digits before the point and an exponent of 18 digits, far beyond a double, and must
    // pass: the syntax is judged, not whether the number can be stored.
    const ValueCase floats[] = {{"-1.5e3", ""}, {".5", ""}, {"1e", "exponent"}, {"+5", "saw \"+\""},
                                {"1.2.3", "saw \".\""}, {"", "number"}, {"1234567890123456789012.5e123456789012345678", ""}};
    for (const ValueCase& test : floats)
        ExpectVerdict(ValueSyntax::CheckFloat(test.value), test);
    // The keyword any is taken in capitals too. 0.0e5 is refused like 0, since no exponent lifts a
    // zero above zero.
    const ValueCase steps[] = {{"ANY", ""}, {"0.25", ""}, {"0", "above zero"}, {"0.0e5", "above zero"},
                               {"-1", "above zero"}};
    for (const ValueCase& test : steps)
        ExpectVerdict(ValueSyntax::CheckStep(test.value), test);
    const ValueCase colours[] = {{"#Ff8800", ""}, {"red", "six hexadecimal"}, {"#ff880", "six hexadecimal"},
                                 {"#gg8800", "six hexadecimal"}};
    for (const ValueCase& test : colours)
        ExpectVerdict(ValueSyntax::CheckColour(test.value), test);
    // A boolean attribute may be empty or repeat its own name in any case. In HTML its presence
    // alone means true, so the value false would not switch it off and is refused as well.
    const ValueCase booleans[] = {{"", ""}, {"Disabled", ""}, {"true", "remove it"}, {"false", "remove it"}};
    for (const ValueCase& test : booleans)
        ExpectVerdict(ValueSyntax::CheckBoolean("disabled", test.value), test);
    // hidden has a keyword besides its own name, so the verdict depends on the attribute and not
    // just on the value.
    EXPECT_EQ(ValueSyntax::CheckBoolean("hidden", "until-found"), "");
}

TEST(LanguageTagTest, TagsAreWellFormedAndTheirSubtagsRegistered)
{
    // Shape and registry are separate hurdles: english has seven letters, a permitted length, and
    // fails as unregistered, while abcdefghi has nine and fails for its length. After the
    // language, four letters are a script, three digits a region and four digits a variant, and a
    // second US finds no place left. Reasons quote subtags in lower case whatever the input, hence
    // qqqq and us.
    const ValueCase cases[] = {
        {"", ""},
        {"en", ""},
        {"EN-us", ""},
        {"zh-Hant-TW", ""},
        {"de-CH-1901", ""},
        {"sr-Latn-RS", ""},
        {"es-419", ""},
        {"qaa", ""},               // a private-use range of the registry
        {"en-US-x-twain", ""},
        {"x-private", ""},
        {"en-Latn-US-u-ca-gregory", ""},
        {"i-klingon", ""},         // a whole registered tag
        {"english", "\"english\" is not in the IANA registry"},
        {"xx", "\"xx\" is not in the IANA registry"},
        {"en_US", "only letters, digits"},
        {" en ", "only letters, digits"},
        {"fr-", "may not end"},
        {"en--us", "empty subtag"},
        {"abcdefghi", "longer than 8"},
        {"en-Qqqq", "script subtag \"qqqq\""},
        {"en-999", "region subtag \"999\""},
        {"de-1234", "variant subtag \"1234\""},
        {"en-US-US", "\"us\" is in no place"},
        {"en-a-bbb", "extension \"a\""},
        {"en-u", "extension"},
    };
    for (const ValueCase& test : cases)
        ExpectVerdict(LanguageTag::Check(test.value), test);

    // Advice is for tags that pass the check and could still be better, as i-klingon does in both
    // tables. The pair in and en-IN guards against mixing up roles: in is an outdated language
    // code, but IN is a current region.
    const ValueCase advice[] = {{"en-GB", ""},         {"iw", "use \"he\""},      {"en-Latn", "leave it out"},
                                {"i-klingon", "\"tlh\""}, {"en-BU", "use \"mm\""}, {"in", "use \"id\""},
                                {"en-IN", ""}};
    for (const ValueCase& test : advice)
        ExpectVerdict(LanguageTag::Advice(test.value), test);
}

// The same character can pass in one part of a URL and fail in another: percent escapes are fine
// in a path or query but not in the host. Schemes without a host, such as tel and urn, still have
// their characters checked. An empty value passes here, and the attributes that may not be empty
// are covered by the walk further down.
TEST(UrlSyntaxTest, CharactersHostsAndPorts)
{
    // In an IPv4 host the last part fills the bytes that are left: 1.2.65535 has two bytes for
    // 65535, and 65536 needs a third. 999999999 alone has four bytes and is below 4294967296. In
    // ## the first sign starts the fragment and the second is a character inside it. The literal
    // before cher is split because a hex escape in C++ takes all the hex digits that follow and
    // would swallow the c.
    const ValueCase cases[] = {
        {"https://example.com:8080/a/b.html?q=a%20b&x=1#top", ""},
        {"//example.com/x", ""},
        {"../up/file.html", ""},
        {"  https://example.com/  ", ""},
        {"http://[2001:db8::1]/", ""},
        {"http://192.168.1.1/", ""},
        {"https://b\xc3\xbc" "cher.example/stra\xc3\x9f" "e", ""},
        {"mailto:someone@example.com", ""},
        {"javascript:void(0)", ""},
        {"http://example.com:0/", ""},
        {"http://example.com:/", ""},
        {"", ""},
        {"http://example.com:99999/", "0 to 65535"},
        {"http://example.com:8o/", "only digits, not \"o\""},
        {"http://exa mple.com/", "host name"},
        {"http://ex<ample.com/", "host name"},
        {"http://exa%41mple.com/", "may not hold \"%\""},
        {"http://a.b..c/", "empty label"},
        {"http://300.1.1.1/", "out of range"},
        {"http://999999999/", ""}, // one number for all four bytes
        {"http://1.2.65535/", ""},
        {"http://1.2.65536/", "out of range"},
        {"http://1.2.3.4.5/", "more than four parts"},
        {"http://0x7f.1/", "plain decimal"},
        {"http://[::1/", "closing \"]\""},
        {"http://[1:2:3]/", "IPv6 address"},
        {"http:///x", "host is missing"},
        {"http:example.com", "followed by \"//\""},
        {"https://user:pw@example.com/", "password"},
        {"my photo.jpg", "path of a URL may not hold spaces"},
        {"/a|b", "\"|\"; write it as \"%7C\""},
        {"/s?q=[1]", "query of a URL may not hold \"[\""},
        {"/s?q=a\\b", "query of a URL may not hold \"\\\""},
        {"/p#a b", "fragment"},
        {"/p#a|b", "fragment of a URL may not hold \"|\""},
        {"/p#it's", ""},
        {"/p#a%23b", ""},
        {"/p#a#b", "fragment of a URL may not hold \"#\"; write it as \"%23\""},
        {"##", "fragment of a URL may not hold \"#\""},
        {"mailto:a@example.com#x#y", "\"#\""},
        {"/a\tb", "tabs"},
        {"/100%", "two hexadecimal digits"},
        {"/a\\b", "path separator"},
        {"tel:+1 234", "spaces"},
        {"mailto:a|b@example.com", "\"|\""},
        {"data:text/html,<b>", "\"<\""},
        {"urn:a\\b", "\"\\\""},
    };
    for (const ValueCase& test : cases)
        ExpectVerdict(UrlSyntax::Check(test.value), test);
}

TEST(KeywordSyntaxTest, FileTypesTargetsAndCustomElementNames)
{
    // Commas separate the entries, with optional white space around them, and repeated entries
    // pass. An empty place before a comma or between two counts as an extra comma, while a space
    // inside an entry is taken for a forgotten one. The unfamiliar type foo passes, so its form is
    // what counts.
    const ValueCase accepts[] = {
        {"image/*", ""},
        {".jpg, .png,image/png , application/pdf", ""},
        {"audio/*,video/*", ""},
        {"foo/*", ""},
        {"IMAGE/PNG", ""},
        {"image/svg+xml, application/vnd.ms-excel", ""},
        {".tar.gz", ""},
        {"..jpg", ""},
        {"image/*, image/*", ""},
        {"", "at least one"},
        {"  ", "at least one"},
        {"image/", "subtype"},
        {"image/*;q=1", "subtype"},
        {"image/*x", "subtype"},
        {"image/png/x", "subtype"},
        {"*", "no MIME type"},
        {".", "extension"},
        {".jp\xc3\xa9", "extension"},
        {"image/png image/gif", "commas, not spaces"},
        {". jpg", "commas, not spaces"},
        {",image/png", "extra comma"},
        {"image/png,,image/gif", "extra comma"},
    };
    for (const ValueCase& test : accepts)
        ExpectVerdict(KeywordSyntax::CheckAccept(test.value), test);

    // The four keywords match in any case, and other names that begin with an underscore are
    // refused. The one with a space before _x passes because its first character is the space.
    const ValueCase targets[] = {{"_blank", ""},     {"_Self", ""},      {"_PARENT", ""},  {"_top", ""},
                                 {"frame", ""},      {" _x", ""},        {"_", "\"_\""},   {"__blank", "\"_\""},
                                 {"_search", "\"_\""}, {"_unfencedTop", "\"_\""}, {"", "empty"}};
    for (const ValueCase& test : targets)
        ExpectVerdict(KeywordSyntax::CheckBrowsingContext(test.value, true), test);
    // The second argument decides whether the keywords are allowed, and with false even _blank is
    // refused.
    EXPECT_NE(KeywordSyntax::CheckBrowsingContext("_blank", false), "");

    // The start must be a lower-case ASCII letter, while later characters may lie outside ASCII,
    // and nothing need follow the hyphen. The last two names have the right form and are refused
    // because SVG and MathML use them.
    const ValueCase names[] = {{"my-button", ""},         {"a-", ""},         {"x-p.1_z", ""},
                               {"x-\xc3\xbc", ""},        {"", "empty"},      {"-x", "lower-case"},
                               {"1-x", "lower-case"},     {"x-Y", "upper-case"}, {"a-b c", "white space"},
                               {"x-y/", "\"/\""},          {"annotation-xml", "kept"}, {"color-profile", "kept"}};
    for (const ValueCase& test : names)
        ExpectVerdict(KeywordSyntax::CheckCustomElementName(test.value), test);
}

// A command may be followed by several whole groups, as h1 2 3 is three groups of one number, but
// a group cut short is an error. An empty value passes, and so does one that does not begin with
// M.
TEST(PathDataSyntaxTest, LenientSeparatorsAndNumbersButWholeGroups)
{
    const ValueCase cases[] = {
        {"", ""},
        {"Z", ""},
        {"L10 10", ""},
        {"M0 0e5", ""},
        {"M.5.5.5.5", ""},
        {"M+5-5", ""},
        {"M0 0 h1 2 3", ""},
        {"M0 0a1 1 0 0,0,2 2", ""},
        {"m0 0 v-1e-3", ""},
        {"M 0,0 Q 1,1 2,2 T 3,3 4,4", ""},
        {"M 1.2.3.4", "2 at a time, but the value ends"},
        {"M0 0L1e1.5 2", "2 at a time"},
        {"M0 0 H", "1 at a time"},
        {"M0 0 a1 1 0 1 1", "7 at a time"},
        {"M0 0a1 1 0 1 +1 2 2", "flags"},
        {"M0 0 z,M1 1", "\",\" stands there"},
        {"M0 0 L1 1 L", "the value ends"},
        {"M10 10 L20 20 ;", "\";\" stands there"},
    };
    for (const ValueCase& test : cases)
        ExpectVerdict(PathDataSyntax::Check(test.value), test);
}

TEST(SrcsetSyntaxTest, CandidatesAndSizes)
{
    struct Case {
        const char* srcset;
        // Tells whether the element also has a sizes attribute, in which case a density such as 1x
        // is refused.
        bool withSizes;
        const char* word;
    };
    // A candidate without a descriptor counts as 1x, and densities are compared as numbers, so
    // a.png clashes with b.png 1.0x. White space ends the URL: in "a b.png 2x" the URL is a, and
    // b.png is read as its descriptor. Widths and densities may not be mixed, and the URL is
    // checked too, as a%zz.png shows.
    const Case srcsets[] = {
        {"a.png 1x, b.png 2x, c.png 3.5x", false, ""},
        {"a.png, b.png 2x", false, ""},
        {"a.png 100w,b.png 200w", true, ""},
        {"a.png 1x, b.png 1x", false, "same density"},
        {"a.png, b.png 1.0x", false, "same density"},
        {"a.png 2y", false, "found \"2y\""},
        {"a b.png 2x", false, "found \"b.png\""},
        {"a.png 2x 3x", false, "more than one descriptor"},
        {"a.png 0x", false, "above zero"},
        {"a.png 0w", false, "found \"0w\""},
        {"a.png 100w, b.png 2x", false, "needs a width"},
        {"a.png 1x", true, "needs a width"},
        {"", false, "at least one image"},
        {"a%zz.png 1x", false, "hexadecimal"},
    };
    for (const Case& test : srcsets)
        ExpectVerdict(SrcsetSyntax::CheckSrcset(test.srcset, test.withSizes), {test.srcset, test.word});
    // One width is enough, even beside a density, so a mixed list still counts as having widths.
    EXPECT_TRUE(SrcsetSyntax::HasWidths("a.png 1x, b.png 640w"));
    EXPECT_FALSE(SrcsetSyntax::HasWidths("a.png 1x, b.png"));

    // A comma inside brackets does not split the list, so min(100vw, 500px) is one length. A
    // length needs a unit unless it is zero: 0 passes and 100 does not. A comma at the end leaves
    // an empty entry.
    const ValueCase sizes[] = {
        {"50vw", ""},
        {"(max-width: 600px) 100vw, 30em", ""},
        {"(min-width: 40em) calc(100vw - 2em), 1e1px", ""},
        {"(max-width: 600px) min(100vw, 500px), 800px", ""},
        {"0", ""},
        {"100", "found \"100\""},
        {"(max-width: 600px) 100vw, foo", "found \"foo\""},
        {"50vw,", "empty"},
        {"auto, 50vw", "loading=\"lazy\""},
    };
    for (const ValueCase& test : sizes)
        ExpectVerdict(SrcsetSyntax::CheckSizes(test.value, false), test);
    // The second argument tells whether the image loads lazily, and the same value with auto is
    // refused above without it.
    EXPECT_EQ(SrcsetSyntax::CheckSizes("auto, 50vw", true), "");
}

TEST(FormCheckTest, AutocompleteTokensFollowTheirGrammar)
{
    struct Case {
        const char* control;
        ValueCase value;
    };
    // The tokens have a fixed order: section, shipping or billing, contact kind, field name,
    // webauthn, and the first email case fills all five places. The word on is valid alone, but
    // beside another token it is judged as a field name and fails. A street address may take
    // several lines, so it suits textarea and hidden but not a text input of one line.
    const Case cases[] = {
        {"text", {"on", ""}},
        {"text", {"NAME", ""}},
        {"email", {"section-a shipping work email webauthn", ""}},
        {"text", {"username webauthn", ""}},
        {"password", {"current-password", ""}},
        {"number", {"bday-day", ""}},
        {"range", {"transaction-amount", ""}},
        {"textarea", {"shipping street-address", ""}},
        {"hidden", {"street-address", ""}},
        {"text", {"", "empty"}},
        {"text", {"e-mail", "\"e-mail\" is not an autofill field name"}},
        {"text", {"on off", "\"on\" is not an autofill field name"}},
        {"hidden", {"on", "\"on\" is not an autofill field name"}},
        {"text", {"shipping section-a name", "may only stand first"}},
        {"text", {"username email", "only one autofill field name"}},
        {"text", {"email shipping", "out of order"}},
        {"text", {"shipping", "must include a field name"}},
        {"text", {"webauthn", "may not stand alone"}},
        {"text", {"home name", "does not take \"home\""}},
        {"text", {"street-address", "does not suit"}},
        {"number", {"email", "does not suit"}},
    };
    for (const Case& test : cases)
        ExpectVerdict(FormCheck::CheckAutocomplete(test.value.value, test.control), test.value);
}

namespace {

// The errors the walk over a parsed page finds, as "line: text".
std::vector<std::pair<int, std::string>> ErrorsOf(const std::string& page)
{
    // The gumbo tree points into the text of the page, so the page must outlive it, and the
    // caller's string does. The deleter passes the same options as the parse, since they carry the
    // allocator functions and these must match.
    const std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size()),
        [](GumboOutput* parsed) { gumbo_destroy_output(&kGumboDefaultOptions, parsed); });
    HtmlFindings findings;
    HtmlConformance(*output, page, false, findings).Run();
    std::vector<std::pair<int, std::string>> errors;
    for (const HtmlFinding& finding : findings) {
        if (finding.type == zovengine::kError)
            errors.emplace_back(1 + int(std::count(page.begin(), page.begin() + long(finding.offset), '\n')),
                                finding.text);
    }
    return errors;
}

std::string PageWith(const std::string& head, const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head>" + head + "<title>t</title></head><body>\n" + body +
           "\n</body></html>\n";
}

} // namespace

TEST(HtmlValueChecksTest, TheWalkReportsEachFaultOnItsLine)
{
    struct Case {
        std::string page;
        const char* word;
    };
    // Passed in and not built into PageWith, because a charset meta beside an http-equiv
    // content-type is a fault of its own, and one case needs the second without the first.
    const std::string utf8 = "<meta charset=\"utf-8\">";
    // A required select needs a placeholder, a first option with an empty value directly in the
    // select, so one in an optgroup does not count, and size 1 does not lift the rule. An input
    // without a type counts as text, which the message says. Map names are compared with case, so
    // #M finds no map called m. _BLANK with a space after it is not the keyword and is refused
    // like other names that begin with an underscore.
    const Case cases[] = {
        {PageWith(utf8, "<form action=\"/x\"><input type=\"number\" name=\"n\" maxlength=\"3\"></form>"),
         "\"maxlength\" is not allowed on \"<input type=number>\""},
        {PageWith(utf8, "<a href=\"/help\" type=\"button\">Help</a>"), "no subtype"},
        {PageWith(utf8, "<form action=\"/x\"><input type=\"number\" name=\"n\" size=\"3\"></form>"),
         "\"size\" is not allowed on \"<input type=number>\""},
        {PageWith(utf8, "<form action=\"/x\"><input name=\"n\" min=\"1\"></form>"), "<input type=text>"},
        {PageWith(utf8, "<form action=\"/x\"><input type=\"image\" src=\"a.png\"></form>"), "\"alt\""},
        {PageWith(utf8, "<form action=\"/x\"><select name=\"s\" required><option>A</option></select></form>"),
         "placeholder"},
        {PageWith(utf8, "<form action=\"/x\"><select name=\"s\" required><optgroup label=\"g\"><option "
                        "value=\"\">A</option></optgroup></select></form>"),
         "<optgroup>"},
        {PageWith(utf8, "<form action=\"/x\"><select name=\"s\" required></select></form>"), "needs an"},
        {PageWith(utf8, "<form action=\"/x\"><select name=\"s\" required size=\"1\"><option>A</option></select>"
                        "</form>"),
         "placeholder"},
        {PageWith(utf8, "<form action=\"/x\" method=\"put\"></form>"), "\"method\""},
        {PageWith(utf8, "<form action=\"/x\" enctype=\"text/xml\"></form>"), "\"enctype\""},
        {PageWith(utf8, "<form action=\"/x\"><input name=\"n\" inputmode=\"digits\"></form>"), "\"inputmode\""},
        {PageWith(utf8, "<form action=\"/x\"><textarea name=\"t\" wrap=\"none\"></textarea></form>"), "\"wrap\""},
        {PageWith(utf8, "<form action=\"/x\"><input type=\"hidden\" name=\"h\" autocomplete=\"off\"></form>"),
         "type=hidden"},
        {PageWith(utf8, "<textarea name=\"t\" autocomplete=\"street\"></textarea>"), "\"street\""},
        {PageWith(utf8, "<p><time datetime=\"2024-13-01\">x</time></p>"), "12 or less"},
        {PageWith(utf8, "<p><del datetime=\"2024-05\">x</del></p>"), "time zone"},
        {PageWith(utf8, "<p><time>31 <b>March</b></time></p>"), "text of \"<time>\""},
        {PageWith(utf8, "<form action=\"/x\"><input type=\"date\" name=\"d\" value=\"2024-04-31\"></form>"),
         "no such day"},
        {PageWith(utf8, "<p><meter value=\"x\">x</meter></p>"), "saw \"x\""},
        {PageWith(utf8, "<form action=\"/x\"><input type=\"url\" name=\"u\" value=\"example.com\"></form>"),
         "absolute URL"},
        {PageWith(utf8, "<p lang=\"english\">x</p>"), "\"english\""},
        {PageWith(utf8, "<p><a href=\"/en\" hreflang=\"en-999\">x</a></p>"), "\"999\""},
        {PageWith(utf8, "<p><a href=\"http://example.com:99999/\">x</a></p>"), "65535"},
        {PageWith(utf8, "<p><img src=\"my photo.png\" alt=\"\"></p>"), "spaces"},
        {PageWith(utf8, "<p><img src=\"\" alt=\"\"></p>"), "may not be empty"},
        {PageWith(utf8, "<form action=\"\"></form>"), "may not be empty"},
        {PageWith(utf8, "<form action=\"/x\"><input name=\"n\" disabled=\"true\"></form>"), "boolean"},
        {PageWith(utf8, "<p><img src=\"a.png\" alt=\"\" width=\"100px\"></p>"), "saw \"p\""},
        {PageWith(utf8, "<table><tr><td colspan=\"0\">x</td></tr></table>"), "zero"},
        {PageWith(utf8, "<p><img src=\"a.png\" alt=\"\" srcset=\"a.png 1x, b.png 1x\"></p>"), "same density"},
        {PageWith(utf8, "<p><img src=\"a.png\" alt=\"\" srcset=\"a.png 100w\"></p>"), "needs \"sizes\""},
        {PageWith(utf8, "<p><img src=\"a.png\" alt=\"\" sizes=\"50vw\"></p>"), "without \"srcset\""},
        {PageWith(utf8 + "\n<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">\n", "<p>x</p>"),
         "not both"},
        {PageWith("\n<meta http-equiv=\"content-type\" content=\"text/html\">\n", "<p>x</p>"),
         "\"text/html; charset=utf-8\""},
        {PageWith(utf8, "<iframe src=\"a.html\" sandbox=\"allow-forms allow-foo\"></iframe>"),
         "\"allow-foo\" is not a sandbox flag"},
        {PageWith(utf8, "<iframe src=\"a.html\" sandbox=\"allow-popups ALLOW-POPUPS\"></iframe>"), "twice"},
        {PageWith(utf8, "<iframe src=\"a.html\" sandbox=\"allow-scripts,allow-forms\"></iframe>"), "sandbox flag"},
        {PageWith(utf8, "<iframe src=\"a.html\" sandbox=\"allow-top-navigation "
                        "allow-top-navigation-by-user-activation\"></iframe>"),
         "may not stand together"},
        {PageWith(utf8, "<p><a href=\"/\" target=\"_new\">x</a></p>"), "begin with \"_\""},
        {PageWith(utf8, "<p><a href=\"/\" target=\"_BLANK \">x</a></p>"), "begin with \"_\""},
        {PageWith(utf8, "<p><a href=\"/\" target=\"\">x</a></p>"), "may not be empty"},
        {PageWith(utf8, "<form action=\"/x\"><button formtarget=\"_foo\">b</button></form>"), "begin with \"_\""},
        {PageWith(utf8, "<iframe src=\"a.html\" name=\"_x\"></iframe>"), "begin with \"_\""},
        {PageWith(utf8 + "\n<meta http-equiv=\"expires\" content=\"0\">\n", "<p>x</p>"), "\"http-equiv\""},
        {PageWith(utf8 + "\n<meta http-equiv=\"content-language\" content=\"en\">\n", "<p>x</p>"),
         "\"lang\" on \"<html>\""},
        {PageWith(utf8 + "\n<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge,chrome=1\">\n", "<p>x</p>"),
         "must be \"IE=edge\""},
        {PageWith(utf8, "<button is=\"mybutton\">x</button>"), "hyphen"},
        {PageWith(utf8, "<button is=\"My-Button\">x</button>"), "lower-case ASCII letter"},
        {PageWith(utf8, "<button is=\"font-face\">x</button>"), "kept for SVG and MathML"},
        {PageWith(utf8, "<missing-glyph></missing-glyph>"), "kept for SVG and MathML"},
        {PageWith(utf8, "<div><template shadowrootmode=\"none\"><p>x</p></template></div>"), "open, closed"},
        {PageWith(utf8, "<form action=\"/x\"><input type=\"file\" name=\"f\" accept=\"jpg\"></form>"),
         "no MIME type"},
        {PageWith(utf8, "<form action=\"/x\"><input type=\"file\" name=\"f\" accept=\"image/png,\"></form>"),
         "extra comma"},
        {PageWith(utf8, "<form action=\"/x\"><input type=\"file\" name=\"f\" accept=\"*/*\"></form>"),
         "type before \"/\""},
        {PageWith(utf8, "<p><img src=\"a.png\" alt=\"a\" usemap=\"m\"></p>\n<map name=\"m\"></map>"),
         "\"#\""},
        {PageWith(utf8, "<p><img src=\"a.png\" alt=\"a\" usemap=\"#M\"></p>\n<map name=\"m\"></map>"),
         "name of no \"<map>\""},
        {PageWith(utf8, "<map name=\"m\" id=\"n\"></map>"), "must equal its \"name\""},
        {PageWith(utf8, "<form action=\"/x\"><input name=\"a\" list=\"l\"><div id=\"l\"></div></form>"),
         "no \"<datalist>\""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.page);
        const auto errors = ErrorsOf(test.page);
        // Exactly one error, so a check that repeats a fault, or one that objects to the rest of
        // the page, fails the case. The message is built only on failure, when the list is empty
        // or has at least two entries, so errors[1] exists where it is read. The ASSERT also
        // guards errors[0] below.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[1].second);
        EXPECT_EQ(errors[0].first, 3) << errors[0].second;
        EXPECT_NE(errors[0].second.find(test.word), std::string::npos) << errors[0].second;
    }
}

TEST(HtmlValueChecksTest, RightValuesGiveNoError)
{
    // Several values stand just across the border from a faulty one above. The size 02 is read as
    // 2, and a required select that shows more than one row needs no placeholder. href and cite
    // may be empty where src and action may not. The image refers to a map defined after it, so
    // references have to be resolved against the whole page and not just the part already walked.
    const std::string page = PageWith(
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
        "<meta http-equiv=\"x-ua-compatible\" content=\"ie=edge\"><meta http-equiv=\"refresh\" content=\"5\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src *\">",
        "<form action=\"/x\" method=\"POST\" enctype=\"multipart/form-data\" autocomplete=\"off\">\n"
        "<input type=\"email\" name=\"m\" autocomplete=\"billing work email\" multiple maxlength=\"80\">\n"
        "<input type=\"number\" name=\"n\" min=\"-1.5\" max=\"1e3\" step=\"any\" value=\".5\" placeholder=\"1\">\n"
        "<input type=\"date\" name=\"d\" min=\"2024-02-29\" value=\"\" required>\n"
        "<input type=\"color\" name=\"c\" value=\"#00FF00\">\n"
        "<input type=\"image\" src=\"go.png\" alt=\"Go\" width=\"20\" formmethod=\"get\">\n"
        "<select name=\"s\" required><option value=\"\">Pick</option><option>A</option></select>\n"
        "<select name=\"t\" required size=\"02\"><option>A</option><option>B</option></select>\n"
        "<textarea name=\"a\" rows=\"2\" autocomplete=\"shipping street-address\"></textarea>\n"
        "<input name=\"q\" disabled=\"disabled\" readonly=\"\"></form>\n"
        "<p lang=\"zh-Hant-TW\"><time datetime=\"PT2H30M\">x</time> <ins datetime=\"2024-01-31T10:30Z\">y</ins>\n"
        "<time>2024-01-31</time> <time> 10:30 </time>\n"
        "<a href=\"https://example.com:8080/a?b=c#d\" hreflang=\"de-CH\">z</a> <a href=\"\">self</a>\n"
        "<q cite=\"\">q</q></p>\n"
        "<p hidden=\"until-found\" tabindex=\"-1\"><img src=\"a.png\" alt=\"\" srcset=\"a.png 100w, b.png 200w\" "
        "sizes=\"(max-width: 30em) 100vw, 50vw\"></p>\n"
        "<iframe src=\"a.html\" name=\"frame\" sandbox=\"ALLOW-FORMS  allow-scripts allow-popups\"></iframe>\n"
        "<iframe src=\"a.html\" sandbox=\"\"></iframe>\n"
        "<p><a href=\"/\" target=\"_Blank\">a</a> <a href=\"/\" target=\"frame\">b</a> <a href=\"/\" "
        "target=\" _x\">c</a> <img src=\"a.png\" alt=\"a\" usemap=\"#later\"></p>\n"
        "<map name=\"later\" id=\"later\"><area href=\"/\" alt=\"a\" target=\"_top\"></map>\n"
        "<form action=\"/x\" target=\"_self\"><input type=\"file\" name=\"f\" "
        "accept=\"image/*, .jpg,.tar.gz , application/vnd.ms-excel,text/*\">\n"
        "<input name=\"l\" list=\"choices\"><datalist id=\"choices\"><option value=\"x\"></datalist></form>\n"
        "<button is=\"my-button\">b</button><p is=\"x-p.1_z\">p</p><my-element></my-element>\n"
        "<div><template shadowrootmode=\"Closed\"><p>x</p></template></div>");
    const auto errors = ErrorsOf(page);
    // front() is read only when the expectation fails, and the list then has an entry. Warnings do
    // not count here, since ErrorsOf drops them.
    EXPECT_TRUE(errors.empty()) << errors.front().first << ": " << errors.front().second;
}
