// Pages with PHP blocks: the blocks are opaque to the HTML checks, which
// judge the markup around them at its own lines, and a page that is valid
// HTML around its PHP gets no error.

#include "engine/html/PhpMask.h"
#include "engine/ZovEngineApi.h"
#include "tests/engine/HtmlPageCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zovengine;
using namespace htmlpage;

namespace {

std::string PhpPage(const std::string& body)
{
    return "<?php require __DIR__ . '/init.php'; ?>\n" + PageWithBody(body);
}

// Looks through messages of whatever type it is given, so a warning that quotes "<?" counts as
// much as an error.
bool MentionsInstruction(const std::vector<Reported>& reported)
{
    for (const Reported& message : reported) {
        if (message.text.find("<?") != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

TEST(PhpPageTest, APageValidAroundItsPhpGetsNoError)
{
    // A "?>" inside a PHP string, a block comment or a heredoc does not end the block, but one
    // after a "//" comment does. The last body never closes its block, so whatever follows it in
    // the page is PHP as well, its "</p>" string included.
    const std::string bodies[] = {
        "<p>Hello, <?php echo htmlspecialchars($name); ?>!</p>",
        "<a href=\"<?= $base ?>/list?page=<?= $page + 1 ?>\">next</a>",
        "<img src=\"<?php echo $src; ?>\" alt=\"\" width=\"<?= $w ?>\">",
        "<input type=\"checkbox\" name=\"c\" <?= $on ? 'checked' : '' ?>>",
        "<select name=\"s\"><option value=\"a\" <?php if ($a) { echo 'selected'; } ?>>A</option></select>",
        "<table>\n<?php foreach ($rows as $row): ?>\n<tr><td><?= $row['name'] ?></td></tr>\n<?php endforeach; ?>\n</table>",
        "<script>const data = <?= json_encode($data) ?>;</script>",
        "<p><?php echo \"a ?> b\"; /* ?> */ ?></p>",
        "<p><?php echo <<<EOT\n  </div> ?> <b>\n  EOT;\n?></p>",
        "<ul><?php // a comment ?>\n<li>x</li></ul>",
        "<p><? echo $short; ?></p>",
        "<p>x</p>\n<?php\nfunction unfinished() {\n  return '</p>';\n",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        const std::vector<Reported> reported = CheckPage(PhpPage(body), "page.php");
        EXPECT_EQ(Listed(OfType(reported, kError)), "");
        EXPECT_FALSE(MentionsInstruction(reported)) << Listed(reported);
    }
}

TEST(PhpPageTest, TheMarkupAroundTheBlocksIsCheckedAtItsOwnLines)
{
    struct Case {
        std::string body;
        int line; // of the error, counted from the page's first line
    };
    // In the second case the body's lines are 4, 5 and 6, and the misnested "</p>" stands on the
    // third, hence 6. The blocks before it must not shift that count.
    const Case cases[] = {
        {"<p><?= $a ?></span>", 4},
        {"<p title=\"<?= $t ?>\">x</p>\n<p><?php echo 1; ?>\n<div>x</p></div>", 6},
        {"<?php if ($x): ?>\n<img src=\"a.png\">\n<?php endif; ?>", 5},
        {"<a href=\"<?= $u ?>\">x<a href=\"b\">y</a></a>", 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.body);
        const std::vector<Reported> errors = OfType(CheckPage(PhpPage(test.body), "page.php"), kError);
        // Without this the loop below would pass on an empty list. Given an error, each one
        // reported must lie on the expected line, so follow-on errors elsewhere fail too.
        ASSERT_FALSE(errors.empty());
        for (const Reported& error : errors)
            EXPECT_EQ(error.line, test.line) << Listed(errors);
    }
}

TEST(PhpPageTest, ABareQuestionMarkTagIsPhpOnlyInAPhpFileAndAnXmlDeclarationNever)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<p><? echo 1 ?></p>\n<?= 2 ?>";
    // With true the bare "<?" opens a block, with false only "<?=" is left of these. The XML
    // declaration is no block in either mode.
    const std::vector<PhpMask::Block> inPhp = PhpMask::Find(text, true);
    ASSERT_EQ(inPhp.size(), 2u);
    EXPECT_EQ(text.substr(inPhp[0].begin, inPhp[0].end - inPhp[0].begin), "<? echo 1 ?>");
    // begin and end span the block with its marks, codeBegin and codeEnd only what lies between
    // "<?=" and "?>", spaces included.
    EXPECT_EQ(text.substr(inPhp[1].codeBegin, inPhp[1].codeEnd - inPhp[1].codeBegin), " 2 ");
    EXPECT_EQ(PhpMask::Find(text, false).size(), 1u);

    // Blanking keeps the length and the line breaks: five spaces for "<?php", the newline, then
    // four for "x ?>". Offsets and lines in the blanked text therefore still fit the original.
    const std::string blanked = PhpMask::Blank("a<?php\nx ?>b", PhpMask::Find("a<?php\nx ?>b", false));
    EXPECT_EQ(blanked, "a     \n    b");

    // In an HTML file the bare "<?" is the markup fault it is there.
    const std::string page = PageWithBody("<p><? echo 1 ?></p>");
    EXPECT_TRUE(MentionsInstruction(CheckPage(page, "page.html")));
    EXPECT_FALSE(MentionsInstruction(CheckPage(page, "page.php")));
    // The extension is matched without regard to case, and a folder path in front of it does no
    // harm.
    EXPECT_TRUE(PhpMask::IsPhpName("/srv/www/Index.PHP"));
    EXPECT_FALSE(PhpMask::IsPhpName("index.html"));
}
