// What elements may hold: each fragment breaks one rule of what an element
// may hold, in which order, or what it must hold, and gets one error on its
// line; conforming fragments, transparent content among them, get none.

#include "HtmlTreeFindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tree = HtmlTreeFindings;
using Found = HtmlTreeFindings::Found;
using zovengine::kError;

namespace {

// Builds the counterpart of tree::PageWithBody for faults in the head. It adds no title, so the
// rows bring their own; otherwise a missing title could blur what a row is meant to show.
std::string PageWithHead(const std::string& head)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head>" + head + "\n</head><body><p>x</p></body></html>\n";
}

} // namespace

// Demands exactly one error for each page. A check that reports the same fault twice, or reports a
// follow-up fault as well, fails here even if the expected message is among the errors.
TEST(ContentModelCheckTest, EachFaultIsOneErrorOnItsLine)
{
    struct Case {
        std::string page; // the fault on line 3
        const char* word;
    };
    // Rows that look alike test opposite sides of a rule. "src" is refused on a "<source>" in
    // "<picture>" and "srcset" on one in "<video>"; an "<area>" with only "alt" lacks "href", and
    // one with only "href" lacks "alt". A title of one space counts as empty. In a "<script src>"
    // even "<!-- c -->" is refused, whereas the script comments in the next test pass. Where a row
    // has a second element of a kind, such as "<main>" or "<figcaption>", it must still give one
    // error, not one for each element.
    const Case cases[] = {
        // Descendants an element may not have.
        {tree::PageWithBody("<table><tr><th><h2>x</h2></th></tr></table>"), "\"<h2>\" may not stand inside \"<th>\""},
        {tree::PageWithBody("<table><tr><th><header>x</header></th></tr></table>"), "inside \"<th>\""},
        {tree::PageWithBody("<header><header>x</header></header>"), "inside \"<header>\""},
        {tree::PageWithBody("<footer><main>x</main></footer>"), "\"<main>\" may not stand inside \"<footer>\""},
        {tree::PageWithBody("<article><main>x</main></article>"), "inside \"<article>\""},
        {tree::PageWithBody("<label>a<label>b</label></label>"), "\"<label>\" may not stand inside \"<label>\""},
        {tree::PageWithBody("<a href=\"x\"><label>b</label></a>"), "interactive elements cannot be nested"},
        {tree::PageWithBody("<a href=\"x\"><span tabindex=\"0\">b</span></a>"), "\"tabindex\""},
        {tree::PageWithBody("<dl><dt><section>x</section></dt><dd>y</dd></dl>"), "inside \"<dt>\""},
        {tree::PageWithBody("<address><h2>x</h2></address>"), "inside \"<address>\""},
        {tree::PageWithBody("<dfn>a<dfn>b</dfn></dfn>"), "inside \"<dfn>\""},
        {tree::PageWithBody("<label>a<input><select><option>x</option></select></label>"), "only one form control"},
        // Children and their order.
        {tree::PageWithBody("<details><p>x</p><summary>s</summary></details>"), "\"<summary>\" may not follow"},
        {tree::PageWithBody("<details><p>x</p></details>"), "needs a \"<summary>\""},
        {tree::PageWithBody("<details><summary>a</summary><summary>b</summary></details>"), "only once"},
        {tree::PageWithBody("<picture><img src=\"a.png\" alt=\"\"><source srcset=\"b.png\"></picture>"),
         "\"<source>\" may not follow \"<img>\""},
        {tree::PageWithBody("<picture><source srcset=\"b.png\"></picture>"), "needs an \"<img>\""},
        {tree::PageWithBody("<dl><div><dt>a</dt><dd>b</dd></div><dt>c</dt></dl>"), "mixes both"},
        {tree::PageWithBody("<dl><div><p>x</p><dt>a</dt><dd>b</dd></div></dl>"), "a \"<div>\" of \"<dl>\""},
        {tree::PageWithBody("<fieldset><p>x</p><legend>l</legend></fieldset>"), "\"<legend>\" may not follow"},
        {tree::PageWithBody("<figure><figcaption>a</figcaption><p>x</p><figcaption>b</figcaption></figure>"),
         "only once"},
        {tree::PageWithBody("<hgroup><h1>a</h1><h2>b</h2></hgroup>"), "second heading"},
        {tree::PageWithBody("<hgroup><p>x</p></hgroup>"), "needs a heading"},
        {tree::PageWithBody("<video controls><track src=\"a.vtt\"><source src=\"a.mp4\"></video>"), "may not follow"},
        {tree::PageWithBody("<ruby><div>x</div><rt>y</rt></ruby>"),
         "\"<div>\" is not allowed as a child of \"<ruby>\""},
        {tree::PageWithBody("<ul><my-item>x</my-item></ul>"), "wrap it in \"<li>\""},
        {PageWithHead("<title>t</title>\n<title>u</title>"), "\"<title>\" may appear only once"},
        {PageWithHead("<title>t</title><link rel=\"stylesheet\" href=\"a.css\">\n<base href=\"/x/\">"),
         "\"<base>\" must come before"},
        {PageWithHead("<meta charset=\"utf-8\"><title>t</title>\n<meta charset=\"utf-8\">"),
         "only one \"<meta charset>\""},
        // What an element must hold.
        {PageWithHead("\n<title> </title>"), "may not be empty"},
        {tree::PageWithBody("<iframe src=\"a.html\"><p>fallback</p></iframe>"), "\"<iframe>\" may not hold content"},
        {tree::PageWithBody("<script src=\"a.js\">alert(1)</script>"), "only comments"},
        {tree::PageWithBody("<script src=\"a.js\"><!-- c --></script>"), "only comments"},
        // Elements of their own kind.
        {tree::PageWithBody("<main>a</main><main>b</main>"), "one visible \"<main>\""},
        {tree::PageWithBody("<map name=\"m\"><area alt=\"x\"></map>"), "needs the attribute \"href\""},
        {tree::PageWithBody("<map name=\"m\"><area href=\"a.html\"></map>"), "needs the attribute \"alt\""},
        {tree::PageWithBody("<area href=\"x\" alt=\"y\">"), "must be inside \"<map>\""},
        {tree::PageWithBody("<picture><source src=\"a.png\"><img src=\"a.png\" alt=\"\"></picture>"),
         "\"src\" is not allowed on \"<source>\""},
        {tree::PageWithBody("<video controls><source srcset=\"a.mp4\"></video>"),
         "\"srcset\" is not allowed on \"<source>\""},
    };
    // A failing row does not end the loop, so a change to a shared rule shows its effect on the
    // whole table in one run.
    for (const Case& test : cases) {
        // Adds the page to each failure reported during this pass; the checks below print only the
        // errors or the message.
        SCOPED_TRACE(test.page);
        // Warnings are dropped first, so a page may draw some without upsetting the count of one.
        const std::vector<Found> errors = tree::OfType(tree::Check(test.page), kError);
        // The count must be settled before errors[0] is read, since indexing an empty vector is
        // undefined. ADD_FAILURE with continue skips only this row, where an ASSERT would leave
        // the whole test.
        if (errors.size() != 1) {
            ADD_FAILURE() << "one error expected:\n" << tree::Listed(errors);
            continue;
        }
        EXPECT_EQ(errors[0].line, 3);
        EXPECT_NE(errors[0].text.find(test.word), std::string::npos) << errors[0].text;
    }
}

// Holds the other side of the rules, so that tightening one does not refuse markup that is
// allowed. Only errors matter here; a page may draw warnings and still pass.
TEST(ContentModelCheckTest, ConformingContentGivesNoErrors)
{
    // Many pages sit just across the border from a faulty row. A hidden input does not count as a
    // second control of a label, a hidden "<main>" not as a second visible one, and "<details>"
    // may stand in a "<th>" where a heading may not. "<ins>" takes its parent's rules: it holds
    // text in a "<p>" and a "<p>" in a "<div>". "<li>" and "<td>" may stand directly in a
    // "<template>", and an "<iframe>" may hold white space.
    const std::string pages[] = {
        tree::PageWithBody("<p><a href=\"x\">a</a><ins>b</ins><del>c</del></p><div><ins><p>x</p></ins></div>"),
        tree::PageWithBody("<template><li>x</li><td>y</td></template><ul><template><li>x</li></template></ul>"),
        tree::PageWithBody("<my-el><div>x</div></my-el><p><my-el>x</my-el></p>"),
        tree::PageWithBody("<svg viewBox=\"0 0 1 1\"><a href=\"#x\"><text>t</text></a></svg><math><mi>x</mi></math>"),
        tree::PageWithBody("<a href=\"x\"><svg viewBox=\"0 0 1 1\"><circle r=\"1\"/></svg></a>"),
        tree::PageWithBody("<table><tr><th><blockquote>x</blockquote><details><summary>s</summary>d</details></th></tr>"
                           "</table>"),
        tree::PageWithBody("<video controls><audio controls src=\"a.mp3\"></audio></video>"),
        tree::PageWithBody("<picture><source srcset=\"a.webp\" type=\"image/webp\"><img src=\"a.png\" alt=\"\">"
                           "</picture><video controls><source src=\"a.mp4\"><track src=\"a.vtt\">x</video>"),
        tree::PageWithBody("<p><video controls><source src=\"a.mp4\">no video</video></p>"),
        tree::PageWithBody("<main>a</main><main hidden>b</main>"),
        tree::PageWithBody("<label>a<input type=\"hidden\" name=\"x\"><input></label>"),
        tree::PageWithBody("<figure><p>x</p><figcaption>c</figcaption></figure>"),
        tree::PageWithBody("<ruby>k<rp>(</rp><rt>kan</rt><rp>)</rp></ruby><object data=\"a.pdf\"><p>f</p></object>"),
        tree::PageWithBody("<fieldset><legend><h2>x</h2></legend><div>x</div></fieldset>"
                           "<details><summary><h2>x</h2></summary><p>x</p></details>"),
        tree::PageWithBody("<canvas><button>x</button></canvas><noscript><p>x</p></noscript>"),
        tree::PageWithBody("<dl><div><dt>a</dt><dd>b</dd></div><div><dt>c</dt><dd>d</dd></div></dl>"),
        tree::PageWithBody("<hgroup><p>a</p><h1>b</h1><p>c</p></hgroup><button><span>x</span></button>"),
        tree::PageWithBody("<select><button><selectedcontent></selectedcontent></button><option>a</option></select>"),
        tree::PageWithBody("<script src=\"a.js\">// note\n/* more */ </script><iframe src=\"a.html\">\n </iframe>"),
        tree::PageWithBody("<map name=\"m\"><area href=\"a.html\" alt=\"a\"><area shape=\"default\"></map>"),
        PageWithHead("<meta charset=\"utf-8\"><base href=\"/x/\"><title>t</title><link rel=\"icon\" href=\"a.png\">"),
    };
    // Each string is a complete page checked by itself, so several fragments can share one page as
    // long as they do not affect each other, as the "<fieldset>" and "<details>" do.
    for (const std::string& page : pages) {
        // Names the page in a failure, as the comparison below shows only the findings.
        SCOPED_TRACE(page);
        // Comparing the listing as text, rather than testing for an empty vector, makes a failure
        // print the unwanted errors with it.
        EXPECT_EQ(tree::Listed(tree::OfType(tree::Check(page), kError)), "");
    }
}
