// Which of the markup library's reports reach the user: none about what the
// current standard allows or about the library's own repairs, every report
// code decided, and true syntax findings where our checks are silent.

#include "engine/html/TidyMessagePolicy.h"
#include "engine/ZovEngineApi.h"
#include "tests/engine/HtmlPageCheck.h"

#include <gtest/gtest.h>
#include <tidyenum.h>

#include <string>
#include <vector>

using namespace zovengine;
using namespace htmlpage;

TEST(TidyMessagesTest, EveryReportCodeOfTheLibraryIsDecided)
{
    std::string unlisted;
    for (unsigned code = REPORT_MESSAGE_FIRST + 1; code < REPORT_MESSAGE_LAST; ++code) {
        if (!TidyMessagePolicy::Listed(code))
            unlisted += std::to_string(code) + " ";
    }
    EXPECT_EQ(unlisted, "");
    // Its accessibility checks have a switch of their own and stay.
    EXPECT_EQ(TidyMessagePolicy::For(REPORT_MESSAGE_LAST + 1), TidyMessagePolicy::Verdict::Keep);
}

TEST(TidyMessagesTest, CurrentHtmlTheLibraryRefusesGetsNoMessage)
{
    const std::string bodies[] = {
        "<search><form action=\"/s\"><input name=\"q\" aria-label=\"Search\"></form></search>",
        "<p>Price: <data value=\"39\">thirty-nine</data></p>",
        "<!-- a comment --!>\n<p>text</p>",
        "<img src=\"a.png\" alt=\"x\" loading=\"lazy\" decoding=\"async\" width=\"10\" height=\"10\">",
        "<input name=\"n\" minlength=\"2\" aria-label=\"n\"><div inert><p aria-current=\"page\">x</p></div>",
        "<div popover id=\"pp\">pop</div><button popovertarget=\"pp\">open</button>",
        "<a href=\"/x?a=1&b=2&copy=3\">link</a><p></p><span></span>",
        "<table><tr><td>x</td></tr></table>",
        "<p><b><b>nested</b></b> <q><q>quoted</q></q> and it&apos;s</p>",
        "<ul><li>one<li>two</ul><dl><dt>t<dd>d</dl>",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        const std::vector<Reported> reported = CheckPage(PageWithBody(body));
        EXPECT_EQ(Listed(OfType(reported, kError)) + Listed(OfType(reported, kWarning)), "");
    }
}
