// SVG and MathML inside HTML: unknown elements, attributes an SVG element
// does not take, wrong namespace declarations and bad MathML values are
// errors; the drawings and formulas pages use give nothing.

#include "HtmlTreeFindings.h"

#include <gtest/gtest.h>

namespace tree = HtmlTreeFindings;
using Found = HtmlTreeFindings::Found;
using zovengine::kError;

// Feeds small SVG and MathML pieces to the checks as the body of a page and looks at the errors.
// Here each piece has one fault, and the helper expects a matching error on the last line; the
// second test takes valid pieces and expects no error at all.
TEST(ForeignContentCheckTest, EachFaultIsAnErrorOnItsLine)
{
    struct Case {
        const char* body; // the fault stands on its last line
        // A part of the expected message, chosen to tell this fault from its neighbours.
        const char* word;
    };
    // The line break sits right before the fault. In "<svg\nxmlns=..." it is inside the tag, so
    // the error has to carry the line of the attribute and not that of the tag. For paths, "M10"
    // has one number where M needs two, "C1 1 2 2" has four of six, and the fourth number of "a5 5
    // 0 2 1 9 9" is a flag, which can only be 0 or 1.
    const Case cases[] = {
        {"<svg>\n<foo/></svg>", "Unknown SVG element \"<foo>\""},
        {"<svg>\n<video/></svg>", "Unknown SVG element"},
        {"<svg>\n<rect widht=\"1\"/></svg>", "\"widht\" is not allowed on the SVG element \"<rect>\""},
        {"<svg>\n<circle x=\"1\" r=\"2\"/></svg>", "\"x\" is not allowed on the SVG element \"<circle>\""},
        {"<svg\nxmlns=\"http://www.w3.org/1999/xhtml\"></svg>", "only \"http://www.w3.org/2000/svg\""},
        {"<svg\nxmlns:xlink=\"http://example.com/\"></svg>", "\"http://www.w3.org/1999/xlink\""},
        {"<math>\n<mfoo></mfoo></math>", "Unknown MathML element \"<mfoo>\""},
        {"<math><mi\nmathvariant=\"Bold\">x</mi></math>", "\"Bold\" for \"mathvariant\""},
        {"<math\ndisplay=\"center\"><mi>x</mi></math>", "use one of block, inline"},
        {"<math\nxmlns=\"http://www.w3.org/2000/svg\"><mi>x</mi></math>", "only \"http://www.w3.org/1998/Math/MathML\""},
        {"<svg>\n<path d=\"M10\"/></svg>", "\"M\" command takes its numbers 2 at a time, but the value ends"},
        {"<svg>\n<path d=\"10 10\"/></svg>", "path command such as M"},
        {"<svg>\n<path d=\"M10 10 X20\"/></svg>", "\"X\" stands there"},
        {"<svg>\n<path d=\"M0 0L1 1,\"/></svg>", "comma must stand between two numbers"},
        {"<svg>\n<path d=\"M0 0,L1 1\"/></svg>", "not before \"L\""},
        {"<svg>\n<path d=\"M10,,10\"/></svg>", "\",\" stands"},
        {"<svg>\n<path d=\"M0 0a5 5 0 2 1 9 9\"/></svg>", "flags of the \"a\" command"},
        {"<svg>\n<path d=\"M0 0z5\"/></svg>", "\"5\" stands there"},
        {"<svg>\n<path d=\"M1e 2\"/></svg>", "\" \" stands"},
        {"<svg>\n<path d=\"M0 0 C1 1 2 2\"/></svg>", "6 at a time"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(tree::ErrorOnLastLine(c.body, c.word));
}

TEST(ForeignContentCheckTest, DrawingsAndFormulasInUseGiveNothing)
{
    // The paths use the short forms the SVG grammar allows. In "M.5.5" the second dot starts a new
    // number. In "a5 5 0 1120 20" the two flags need no separator, so it reads 5 5 0 1 1 20 20. An
    // empty path and numbers repeated without their command letter are valid too. The div is HTML
    // again, because foreignObject leaves SVG.
    const char* bodies[] = {
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 10 10\" "
        "width=\"10\" height=\"10\" class=\"icon\" role=\"img\" aria-label=\"Logo\" data-size=\"s\" focusable=\"false\">"
        "<title>Logo</title><defs><linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\"><stop offset=\"0\" "
        "stop-color=\"red\"/></linearGradient><clipPath id=\"c\"><circle cx=\"5\" cy=\"5\" r=\"5\"/></clipPath></defs>"
        "<g fill=\"url(#g)\" clip-path=\"url(#c)\" transform=\"rotate(45)\" onclick=\"go()\"><rect x=\"0\" y=\"0\" "
        "width=\"10\" height=\"10\" rx=\"2\"/><path d=\"M0 0L10 10\" stroke-width=\"2\" stroke-linecap=\"round\"/></g>"
        "<use href=\"#g\" xlink:href=\"#g\"/><text x=\"1\" y=\"9\" font-size=\"4\"><tspan dy=\"1\">A</tspan></text>"
        "<foreignObject width=\"10\" height=\"10\"><div>html</div></foreignObject></svg>",
        "<svg viewBox=\"0 0 24 24\"><path d=\"M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 "
        "18c-4.41 0-8-3.59-8-8s3.59-8 8-8 8 3.59 8 8-3.59 8-8 8z\"/><path d=\"M0 0h24v24H0z\" fill=\"none\"/>"
        "<path d=\"M.5.5l1.5-.5M1e2 1E-2l.5e+1-3\"/><path d=\"\"/><path d=\"  M10,10 20 20 L 30 30 Z  \"/>"
        "<path d=\"M10 10a5 5 0 1120 20a5,5,0,0,1,2,2A1 1 0 01,2 2\"/><path d=\"M1. 2.v-1e-3 zz L1 1\"/>"
        "<path d=\"M10 10H20V30Q1 2 3 4T5 6C1 2 3 4 5 6S1 2 3 4Z\"/><path d=\"M0 0a-1 1 0 1 1 2 2\n\tz\"/></svg>",
        "<svg><filter id=\"f\"><feGaussianBlur stdDeviation=\"2\" in=\"SourceGraphic\"/><feDropShadow dx=\"1\"/></filter>"
        "<animate attributeName=\"x\" dur=\"1s\" repeatCount=\"indefinite\"/></svg>",
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><mrow><mi mathvariant=\"bold\">x</mi>"
        "<mo>=</mo><mfrac><mn>1</mn><mn>2</mn></mfrac></mrow><semantics><mi>y</mi><annotation "
        "encoding=\"TeX\">y</annotation></semantics></math>",
    };
    for (const char* body : bodies) {
        const std::vector<Found> found = tree::Check(tree::PageWithBody(body));
        // Only errors count, so advice of a milder type does not fail the test. The body and all
        // findings are printed to show which piece was at fault.
        EXPECT_TRUE(tree::OfType(found, kError).empty()) << body << "\n" << tree::Listed(found);
    }
}
