// The content of <template> is a fragment that script puts somewhere else:
// it is not judged as if it stood where the template does, while the page
// around it is still checked.

#include "HtmlTreeFindings.h"

#include <gtest/gtest.h>

namespace tree = HtmlTreeFindings;
using zovengine::kError;

TEST(TemplateContentTest, FragmentsAreNotJudgedAsPageContent)
{
    const std::vector<HtmlTreeFindings::Found> found = tree::Check(tree::PageWithBody(
        "<div id=\"a\">x</div>\n"
        "<template><style>p { color: red }</style><slot name=\"s\"></slot></template>\n"
        "<template><tr><td>cell</td></tr><li>item</li><div id=\"a\" role=\"foo\">again</div></template>\n"
        "<div id=\"a\">x</div>"));
    const std::vector<HtmlTreeFindings::Found> errors = tree::OfType(found, kError);
    ASSERT_EQ(errors.size(), 1u) << tree::Listed(found);
    EXPECT_TRUE(tree::Has(found, kError, 6, "Duplicate id \"a\"")) << tree::Listed(found);
}
