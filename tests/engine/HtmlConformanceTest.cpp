// The HTML checks on small pages: each non-conforming construct gives an
// error on its own line, conforming pages give none, and the switches and
// the XML syntax of XHTML files decide what is reported.

#include "engine/html/HtmlTreeCheck.h"
#include "engine/ZovEngineApi.h"
#include "tests/engine/HtmlPageCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace zovengine;
using namespace htmlpage;

// Feeds small pages, built as strings, through the checks and compares the type, line and wording
// of what comes back. CheckPage runs the checks, then OfType and FromSource narrow the result to
// errors, warnings or the messages of one source. The tests share no state, so a page is judged by
// itself. The tables pair a page with a fragment of the expected message, so rewording a message
// or moving it to another line can break a test here.
TEST(HtmlConformanceTest, EachFaultIsAnErrorOnItsOwnLine)
{
    struct Case {
        std::string page;
        int line;
        const char* word; // found in one of the errors
    };
    const Case cases[] = {
        {PageWithBody("<a href=\"a\">x<a href=\"b\">y</a></a>"), 3, "still open"},
        {PageWithBody("<p>&nbsp &foo; a & b</p>"), 3, "character reference"},
        {PageWithBody("<p>text</p class=\"x\">"), 3, "cannot have attributes"},
        {PageWithBody("<table>stray words<tr><td>cell</td></tr></table>"), 3, "directly inside"},
        {PageWithBody("<table><tr><td>a</td> b </tr></table>"), 3, "directly inside \"<tr>\""},
        {PageWithBody("<button><a href=\"b\">y</a></button>"), 3, "<button>"},
        {PageWithBody("<center>x</center>"), 3, "obsolete"},
        {PageWithBody("<dd>x</dd>"), 3, "<dl>"},
        {PageWithBody("<dl><dt>x</dt></dl>"), 3, "<dd>"},
        {PageWithBody("<dl><dt>a</dt><dd>b</dd>\n<dt>c</dt></dl>"), 4, "<dd>"},
        {PageWithBody("<dl><div><dt>a</dt><dd>b</dd></div><div><dt>c</dt></div></dl>"), 3, "<dd>"},
        {PageWithBody("<dl>\n<dd>a</dd><dt>b</dt><dd>c</dd></dl>"), 4, "<dt>"},
        {PageWithBody("<li>x</li>"), 3, "<ul>"},
        {PageWithBody("<span><div>x</div></span>"), 3, "<span>"},
        {PageWithBody("<ul><div>x</div></ul>"), 3, "<li>"},
        {PageWithBody("<ul>text<li>x</li></ul>"), 3, "Text"},
        {PageWithBody("<p dir=\"foo\">x</p>"), 3, "\"dir\""},
        {PageWithBody("<input type=\"foo\">"), 3, "\"type\""},
        {PageWithBody("<ol start=\"a\"><li>x</li></ol>"), 3, "integer"},
        {PageWithBody("<p id=\"a\">x</p><p id=\"a\">y</p>"), 3, "Duplicate id"},
        {PageWithBody("<p id=\"a b\">x</p>"), 3, "white space"},
        {PageWithBody("<a href=\"a b\">x</a>"), 3, "spaces"},
        {PageWithBody("<p foo=\"bar\">x</p>"), 3, "\"foo\""},
        {PageWithBody("<p class=\"a\" class=\"b\">x</p>"), 3, "twice"},
        {PageWithBody("<foo>x</foo>"), 3, "Unknown element"},
        {PageWithBody("<img src=\"a.png\">"), 3, "\"alt\""},
        {PageWithBody("<img alt=\"a\">"), 3, "\"src\""},
        {PageWithBody("<label for=\"q\">x</label>"), 3, "form control"},
        {PageWithBody("<input id=\"q\"><label for=\"q\" aria-controls=\"q\">x</label>"), 3, "\"aria-controls\""},
        {PageWithBody("<meta charset=\"iso-8859-1\">"), 3, "UTF-8"},
        {PageWithBody("<meta property=\"og:title\">"), 3, "\"content\""},
        {PageWithBody("<meta property=\"og:title\" content=\"t\" itemprop=\"x\">"), 3, "\"property\""},
        {PageWithBody("<link property=\"x\">"), 3, "\"href\""},
        {PageWithBody("<p>a<br property=\"x\">b</p>"), 3, "\"property\""},
        {PageWithBody("<form><form></form></form>"), 3, "nested"},
        {PageWithBody("<table><form><tr><td>x</td></tr></form></table>"), 3, "<form>"},
        {PageWithBody("<table><td>x</td></table>"), 3, "<tr>"},
        {PageWithBody("<p><h1>x</h1></p>"), 3, "</p>"},
        {PageWithBody("<h1>a</h1><h3>b</h3>"), 3, "skips"},
        {PageWithBody("<a name=\"x\">y</a>"), 3, "\"href\""},
        {PageWithBody("<div/>x</div>"), 3, "/>"},
        {PageWithBody("<p>x</span></p>"), 3, "Stray"},
        {PageWithBody("<p>x</p/>"), 3, "Stray \"/\""},
        {PageWithBody("<?a><p>x</p/>"), 3, "Stray \"/\""},
        {PageWithBody("<link rel=\"preload\" href=\"a.woff2\">"), 3, "\"as\""},
        {PageWithBody("<script async>var a;</script>"), 3, "\"async\""},
        {PageWithBody("<div><style>@media print { p { color: red } }</style></div>"), 3, "outside \"@scope\""},
        {PageWithBody("<div><style>@scope (.a) { p { color: red } }</style></div>"), 3, "only inside another"},
        {PageWithBody("<div><style>@scope { p { color: red } }</style><style>@scope { a { color: red } }</style>"
                      "</div>"),
         3, "first child"},
        {"<html lang=\"en\"><head><title>t</title></head><body><p>x</p></body></html>\n", 1, "doctype"},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
         "<html lang=\"en\"><head><title>t</title></head><body><p>x</p></body></html>\n",
         1, "Obsolete doctype"},
        {"<!DOCTYPE html>\n<html lang=\"en\"><head></head><body><p>x</p></body></html>\n", 2, "<title>"},
        {"<!DOCTYPE html>\n<html lang=\"en\"><head>\n<meta charset=\"utf-8\">\n<p>x</p></body></html>\n", 4, "<title>"},
        {"<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head><body>\n<div><p>x</p>\n", 3, "never closed"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.page);
        const std::vector<Reported> reported = CheckPage(test.page);
        const std::vector<Reported> errors = OfType(reported, kError);
        // ASSERT leaves the test function, so the first page without an error also ends the run
        // over the pages after it.
        ASSERT_FALSE(errors.empty());
        // One fault, one message: no warning repeats it.
        EXPECT_EQ(Listed(OfType(reported, kWarning)), "");
        bool named = false;
        // All the errors must sit on the expected line, but one with the expected words is enough,
        // since a single fault may raise more than one message.
        for (const Reported& error : errors) {
            EXPECT_EQ(error.line, test.line) << error.text;
            named = named || error.text.find(test.word) != std::string::npos;
        }
        EXPECT_TRUE(named) << "no error says \"" << test.word << "\":\n" << Listed(errors);
    }
}

TEST(HtmlConformanceTest, AnElementLeftOpenByAnEndTagIsNamedOnItsOwnLineToo)
{
    struct Case {
        std::string page;
        std::vector<int> lines;
        const char* word; // found in one of the errors
    };
    const std::string head = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head><body>\n";
    const Case cases[] = {
        {PageWithBody("<div>\n<span>x\n</div>"), {4, 5}, "\"<span>\" is not closed before \"</div>\""},
        {head + "<div>\n<ul><li>x\n</body></html>\n", {3, 4, 5}, "while \"<ul>\" inside it"},
        {head + "<div><section>\n<p>x\n</html>\n", {3, 5}, "\"<section>\" is not closed"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.page);
        const std::vector<Reported> errors = OfType(CheckPage(test.page), kError);
        std::vector<int> lines;
        bool named = false;
        for (const Reported& error : errors) {
            if (std::find(lines.begin(), lines.end(), error.line) == lines.end())
                lines.push_back(error.line);
            named = named || error.text.find(test.word) != std::string::npos;
        }
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, test.lines) << Listed(errors);
        EXPECT_TRUE(named) << "no error says \"" << test.word << "\":\n" << Listed(errors);
    }
}

TEST(HtmlConformanceTest, ConformingPagesGiveNoErrors)
{
    // Some pages stand across the border from a faulty one above: an a element with only a name is
    // an error there, while one with an id or no attributes passes. Omitted end tags of li, dt,
    // dd, tr and td must pass too.
    const std::string pages[] = {
        PageWithBody("<p>Plain <a href=\"b.html\">text</a> &amp; <b>bold</b>&nbsp;&copy;</p>"),
        PageWithBody("<a id=\"y\">x</a><a>placeholder</a>"),
        PageWithBody("<p title=\"&foo;\">&Amp; &foo; R&D;</p>"),
        PageWithBody("<my-element>x</my-element>"),
        PageWithBody("<p data-x=\"1\" aria-label=\"a\" role=\"note\" onclick=\"f()\" title=\"\">x</p>"),
        PageWithBody("<br/><img src=\"a.png\" alt=\"\"><input type=\"email\" name=\"m\">"),
        PageWithBody("<link rel=\"stylesheet\" href=\"a.css\"><p style=\"color:red\">x</p>"),
        PageWithBody("<ul><li>a<li>b</ul><dl><dt>t<dd>d</dl><table><tr><td>x<td>y</table>"),
        PageWithBody("<table>\n <caption>c</caption>\n <tr><td><p>x</td> </tr>\n</table>"),
        PageWithBody("<label for=\"q\">x</label><input id=\"q\">"),
        PageWithBody("<svg viewBox=\"0 0 1 1\"><circle r=\"1\"/></svg><math><mi>x</mi></math>"),
        // Obsolete attributes the standard only warns about.
        PageWithBody("<table summary=\"s\"><tr><td width=\"3\">x</td></tr></table><iframe src=\"a\" "
                     "frameborder=\"0\"></iframe>"),
        PageWithBody("<embed src=\"a.mp3\" autostart=\"false\" quality=\"high\" hspace=\"2\"><iframe src=\"a\" "
                     "title=\"t\" allowtransparency=\"true\"></iframe>"),
        "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n",
        // Linked data (RDFa), as pages give it to social networks and search engines.
        "<!DOCTYPE html>\n<html lang=\"en\" prefix=\"og: http://ogp.me/ns#\"><head prefix=\"fb: http://ogp.me/ns/fb#\">"
        "<title>t</title><meta property=\"og:title\" content=\"T\"><meta name=\"description\" "
        "property=\"og:description\" content=\"d\"></head><body><p>x</p></body></html>\n",
        PageWithBody("<div vocab=\"http://schema.org/\" typeof=\"Person\" about=\"#me\" prefix=\"a: http://a.org/\">"
                     "<span property=\"name\" content=\"N\" datatype=\"x\" inlist>n</span><a rel=\"knows\" rev=\"x\" "
                     "href=\"b\" resource=\"#b\">b</a><meta property=\"p\" content=\"c\"><link property=\"q\" "
                     "href=\"r\"><link property=\"s\" resource=\"t\"></div>"),
    };
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        // Warnings are left out of the comparison on purpose: the page without lang is among
        // these, and the next test expects a warning for it.
        EXPECT_EQ(Listed(OfType(CheckPage(page), kError)), "");
    }
}

TEST(HtmlConformanceTest, LikelyMistakesAreWarnings)
{
    struct Case {
        std::string page;
        int line;
        const char* word;
    };
    // The name attribute shows where a warning turns into an error: beside an href it is merely
    // obsolete, while without one the first test expects an error. Likewise align on a p is a
    // warning, but the center element is an error.
    const Case cases[] = {
        {"<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>x</p></body></html>\n", 2, "\"lang\""},
        {PageWithBody("<script type=\"text/javascript\">var a;</script>"), 3, "\"type\""},
        {PageWithBody("<p align=\"center\">x</p>"), 3, "obsolete"},
        {PageWithBody("<a name=\"x\" href=\"#y\">z</a>"), 3, "obsolete"},
        {PageWithBody("<iframe src=\"a\" title=\"t\" allowtransparency=\"true\"></iframe>"), 3, "use CSS"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.page);
        const std::vector<Reported> reported = CheckPage(test.page);
        EXPECT_EQ(Listed(OfType(reported, kError)), "");
        const std::vector<Reported> warnings = OfType(reported, kWarning);
        // Exactly one, so a second message about the same mistake fails as well. The ASSERT also
        // guards the read of warnings[0] below.
        ASSERT_EQ(warnings.size(), 1u) << Listed(warnings);
        EXPECT_EQ(warnings[0].line, test.line);
        EXPECT_NE(warnings[0].text.find(test.word), std::string::npos) << warnings[0].text;
    }
}

namespace {

// Keeps the order of the messages. The source is compared for equality and not as a bit, so a
// message with further flag bits set would be left out.
std::vector<Reported> FromSource(const std::vector<Reported>& reported, uint32_t source)
{
    std::vector<Reported> kept;
    std::copy_if(reported.begin(), reported.end(), std::back_inserter(kept),
                 [source](const Reported& message) { return message.source == source; });
    return kept;
}

} // namespace

// One page is checked three times, with both switches, with the markup checks alone and with the
// library alone, and the runs are compared by source. What our own checks say must not depend on
// the library's switch.
TEST(HtmlConformanceTest, EachSwitchTurnsOffOnlyTheMessagesOfItsOwnChecks)
{
    // Errors of the parser and of the tree checks, warnings of ours, and the library's reports.
    const std::string page = "<html><head><title>t</title></head><body>\n<p foo=\"1\">x</span>\n<blinker>y</blinker>\n"
                             "<p align=\"center\">z</p></body></html>\n";
    const std::vector<Reported> all = CheckPage(page);
    const std::vector<Reported> ours = FromSource(all, kFromMarkup);
    // The page has four faults: no doctype, the unknown attribute foo, the stray end tag of span
    // and the unknown element blinker. It is a minimum because one fault may give several
    // messages.
    ASSERT_GE(OfType(ours, kError).size(), 4u) << Listed(all);
    // Without a warning in the full run, the comparison below could not show that warnings survive
    // when the library is off.
    ASSERT_FALSE(OfType(ours, kWarning).empty()) << Listed(all);

    // "HTML Tidy messages" off leaves every message of our own checks, warnings too.
    const std::vector<Reported> withoutLibrary = CheckPage(page, "page.html", kCheckMarkupErrors);
    EXPECT_EQ(Listed(FromSource(withoutLibrary, kFromTidy)), "");
    EXPECT_EQ(Listed(FromSource(withoutLibrary, kFromMarkup)), Listed(ours));

    const std::vector<Reported> libraryOnly = CheckPage(page, "page.html", kCheckTidyAdvice);
    EXPECT_EQ(Listed(FromSource(libraryOnly, kFromMarkup)), "");
}

TEST(HtmlConformanceTest, AnXhtmlFileFollowsXmlSyntaxWhileTheSamePageNamedHtmlDoesNot)
{
    const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
                             "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head><title>t</title></head>\n"
                             "<body><p>x<br/></p><div/><p>y</p></body></html>\n";
    EXPECT_EQ(Listed(OfType(CheckPage(page, "page.xhtml"), kError)), "");
    EXPECT_EQ(Listed(OfType(CheckPage(page, "page.xht"), kError)), "");

    // As HTML, the XML declaration and the "/>" on a div are errors; the one on the void br is not.
    const std::vector<Reported> asHtml = OfType(CheckPage(page, "page.html"), kError);
    std::vector<int> lines;
    for (const Reported& error : asHtml)
        lines.push_back(error.line);
    // The lines are in the order of the reports, so the XML declaration must also be reported
    // first.
    EXPECT_EQ(lines.front(), 1) << Listed(asHtml);
    EXPECT_NE(std::find(lines.begin(), lines.end(), 4), lines.end()) << Listed(asHtml);

    // XML rules still hold in an XHTML file: its elements must be closed.
    const std::string unclosed = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
                                 "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head><title>t</title></head>\n"
                                 "<body><p>x<br></p></body></html>\n";
    // The br has neither a slash nor an end tag, which HTML allows for a void element, but in XML
    // it is still open when the end tag of p arrives.
    EXPECT_FALSE(OfType(CheckPage(unclosed, "page.xhtml"), kError).empty());
}

TEST(HtmlConformanceTest, ATagWithTooManyAttributesIsCheckedInPartAndTheRestOfThePageInFull)
{
    // Past the limit, a duplicate goes unseen; the parser's positions stay, so the stray end
    // tag on the next line is still found on that line.
    std::string tag = "<p";
    // The names all differ, so none of these is a duplicate, and each value holds one line break.
    // The tag thus grows by one line for each attribute.
    for (size_t i = 0; i < HtmlTreeCheck::kAttributeLimit + 50; ++i)
        tag += " data-a" + std::to_string(i) + "=\"\n" + std::to_string(i) + "\"";
    const std::string page = PageWithBody(tag + " foo title=x title=y>x</p>\n</span>");
    const int endTagLine = 3 + int(HtmlTreeCheck::kAttributeLimit) + 50 + 1;
    const std::vector<Reported> reported = CheckPage(page, "page.html", kCheckMarkupErrors | kCheckTidyAdvice);
    std::vector<Reported> ours;
    for (const Reported& message : reported) {
        // Three kinds of message are picked out though two are expected. A message on foo would be
        // the third, and its absence shows that an unknown attribute past the limit is not looked
        // at.
        if (message.text.find("attributes; only the first") != std::string::npos ||
            message.text.find("Stray end tag") != std::string::npos || message.text.find("\"foo\"") != std::string::npos)
            ours.push_back(message);
    }
    ASSERT_EQ(ours.size(), 2u) << Listed(reported);
    EXPECT_EQ(ours[0].type, kWarning);
    EXPECT_EQ(ours[0].line, 3);
    EXPECT_EQ(ours[1].type, kError);
    EXPECT_EQ(ours[1].line, endTagLine);
}

TEST(HtmlConformanceTest, AnElementOfUnknownNameIsNamedWhereItBlocksAnEndTag)
{
    // Neither name is a known void element like img, so both stay open until the end tag of p
    // meets them. The hyphen makes the second a custom element name, and the first is simply
    // unknown, yet the message must spell out both.
    for (const std::string& element : {std::string("imgg"), std::string("my-widget")}) {
        const std::vector<Reported> errors =
            OfType(CheckPage(PageWithBody("<p>Text <" + element + " src=\"a.png\"> more</p>")), kError);
        const bool named = std::any_of(errors.begin(), errors.end(), [&](const Reported& message) {
            return message.text.find("End tag \"</p>\" while \"<" + element + ">\" inside it is still open") !=
                   std::string::npos;
        });
        EXPECT_TRUE(named) << element << "\n" << Listed(errors);
    }
}
