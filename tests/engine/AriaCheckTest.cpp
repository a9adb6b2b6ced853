// The ARIA rules on small pages: each misuse is an error (or, where it only
// says what the element says already, a warning) at its own line, and
// correct uses give nothing.

#include "HtmlTreeFindings.h"

#include <gtest/gtest.h>

namespace tree = HtmlTreeFindings;
using Found = HtmlTreeFindings::Found;
using zovengine::kError;
using zovengine::kWarning;

// Hands the rows one by one to ErrorOnLastLine, so no row can lean on an id or a parent role from
// another. A role that needs a parent, or a reference that needs a target, must have it in the
// same body.
TEST(AriaCheckTest, EachMisuseIsAnErrorOnItsLine)
{
    // Only the last line of a body counts as the place of the fault. In "<ul>\n<li
    // role=\"menuitem\">" the list opens one line earlier, so an error reported at the parent
    // instead of the item would not match.
    struct Case {
        const char* body; // its last line holds the fault
        const char* word; // found in the error
    };
    // Several rows pin down how values are compared. "BUTTON" must be refused, so role names are
    // case-sensitive, while type "Radio" must be recognised and named as "radio" in the message.
    // An aria-owns of one space counts as naming no id. The words "name the id" are also the start
    // of "name the ids", so that row accepts either wording.
    const Case cases[] = {
        {"<div role=\"foo\">x</div>", "not an ARIA role"},
        {"<p role=\"\">x</p>", "name an ARIA role"},
        {"<div role=\"BUTTON\">x</div>", "not an ARIA role"},
        {"<div role=\"slider\" tabindex=\"0\">x</div>", "\"aria-valuenow\""},
        {"<div role=\"heading\">x</div>", "\"aria-level\""},
        {"<div role=\"combobox\" tabindex=\"0\">x</div>", "\"aria-expanded\""},
        {"<div aria-live=\"loud\">x</div>", "assertive, off, polite"},
        {"<div aria-hidden=\"maybe\">x</div>", "\"maybe\""},
        {"<div aria-relevant=\"additions foo\">x</div>", "\"additions foo\""},
        {"<div role=\"slider\" aria-valuenow=\"abc\" tabindex=\"0\">x</div>", "a number"},
        {"<div role=\"heading\" aria-level=\"0\">x</div>", "1 or more"},
        {"<div aria-foo=\"x\">x</div>", "no ARIA state"},
        {"<main role=\"button\">x</main>", "may not take the role \"button\""},
        {"<button role=\"presentation\">x</button>", "may not take the role"},
        {"<select role=\"listbox\"><option>x</option></select>", "may not take the role \"listbox\""},
        {"<img src=\"a.png\" alt=\"\" role=\"img\">", "alt=\"\""},
        {"<div role=\"tab\">x</div>", "\"tablist\""},
        {"<ul>\n<li role=\"menuitem\">x</li></ul>", "no role but \"listitem\""},
        {"<div aria-checked=\"true\">x</div>", "needs a \"role\""},
        {"<input type=\"text\" aria-checked=\"true\">", "with the role \"textbox\""},
        {"<div aria-label=\"x\">x</div>", "may not name"},
        {"<div role=\"presentation\" aria-label=\"x\">x</div>", "may not take \"aria-label\""},
        {"<div role=\"combobox\" aria-expanded=\"false\" aria-activedescendant=\"gone\">x</div>", "\"gone\""},
        {"<p aria-describedby=\"\">x</p>", "name the ids"},
        {"<div role=\"tablist\" aria-owns=\" \">x</div>", "name the ids"},
        {"<p aria-details=\"\">x</p>", "name the id"},
        {"<input type=\"checkbox\" aria-checked=\"true\">", "may not stand on \"<input type=checkbox>\""},
        {"<input type=\"Radio\" aria-checked=\"false\">", "may not stand on \"<input type=radio>\""},
        {"<input type=\"checkbox\" role=\"switch\" aria-checked=\"true\">", "may not stand on"},
    };
    // EXPECT_TRUE lets the remaining rows run after a failure, so one run shows all the rows that
    // broke.
    for (const Case& c : cases)
        EXPECT_TRUE(tree::ErrorOnLastLine(c.body, c.word));
}

// Stricter than a test for errors alone, because a warning fails it too. That is why role="list"
// stands on a "<div>" here: on a "<ul>" it would draw the warning that the last test expects.
TEST(AriaCheckTest, CorrectUsesGiveNothing)
{
    // Many rows are the correct twin of a misuse above. A tab finds its tablist through a plain
    // "<div>" or through aria-owns, and "-1.5e1" (-15) passes as a number with sign, fraction and
    // exponent. Each body is a page by itself, so aria-labelledby="n" in the last row points at no
    // element and must still be silent, unlike the missing aria-activedescendant target above.
    const char* bodies[] = {
        "<div role=\"none presentation\">x</div>",
        "<div role=\"slider\" aria-valuenow=\"5\" aria-valuemin=\"-1.5e1\" tabindex=\"0\">x</div>",
        "<div role=\"tablist\"><div><div role=\"tab\">x</div></div></div>",
        "<div role=\"tablist\" aria-owns=\"t\"></div><div id=\"t\" role=\"tab\">x</div>",
        "<ul><li>x</li></ul><div role=\"list\"><div role=\"listitem\">x</div></div>",
        "<table><tr><td>x</td></tr></table><div role=\"grid\"><div role=\"row\"><div role=\"gridcell\">x</div></div></div>",
        "<input type=\"checkbox\" role=\"switch\"><label role=\"button\">x</label><a href=\"a\" role=\"button\">x</a>",
        "<nav aria-expanded=\"true\" aria-label=\"x\">x</nav><section aria-label=\"x\">x</section>",
        "<div role=\"button\" aria-pressed=\"mixed\" tabindex=\"0\">x</div><button aria-haspopup=\"menu\">x</button>",
        "<div id=\"d\" aria-hidden=\"true\" aria-describedby=\"nothing\" aria-invalid=\"spelling\">x</div>",
        "<div role=\"listbox\" aria-activedescendant=\"o\"><div id=\"o\" role=\"option\">x</div></div>",
        "<span role=\"img\" aria-label=\"x\">y</span><img src=\"a.png\" alt=\"x\" role=\"link\"><div role=\"doc-chapter\">x</div>",
        "<input type=\"text\" role=\"combobox\" aria-expanded=\"false\">",
        "<template><div role=\"foo\" aria-live=\"loud\">x</div></template>",
        "<p id=\"n\">n</p><input type=\"checkbox\" aria-describedby=\"n\" aria-invalid=\"true\" aria-required=\"true\">",
        "<div role=\"checkbox\" aria-checked=\"mixed\" tabindex=\"0\">x</div><input type=\"text\" aria-labelledby=\"n\">",
    };
    for (const char* body : bodies) {
        // The result is not filtered by type, so that the check below sees warnings as well as
        // errors.
        const std::vector<Found> found = tree::Check(tree::PageWithBody(body));
        EXPECT_TRUE(found.empty()) << body << "\n" << tree::Listed(found);
    }
}

TEST(AriaCheckTest, RolesAnElementHasAlreadyAndDeprecatedStatesAreWarnings)
{
    const std::vector<Found> found = tree::Check(tree::PageWithBody("<main role=\"main\">x</main>\n<ul role=\"list\"><li>x</li></ul>\n"
                                                        "<a href=\"a\" role=\"link\">x</a>\n<div aria-grabbed=\"true\">x</div>"));
    // Has only looks for a matching entry, so the absence of errors needs a check of its own.
    EXPECT_TRUE(tree::OfType(found, kError).empty()) << tree::Listed(found);
    EXPECT_TRUE(tree::Has(found, kWarning, 3, "\"main\" is unnecessary")) << tree::Listed(found);
    EXPECT_TRUE(tree::Has(found, kWarning, 4, "\"list\" is unnecessary")) << tree::Listed(found);
    EXPECT_TRUE(tree::Has(found, kWarning, 5, "\"link\" is unnecessary")) << tree::Listed(found);
    EXPECT_TRUE(tree::Has(found, kWarning, 6, "deprecated")) << tree::Listed(found);
}
