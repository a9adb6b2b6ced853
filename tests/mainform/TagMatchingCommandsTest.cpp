// Find Matching Tag and Insert Auto End Tag from their keys, and the end tags
// completed while the user types into an editor view.

#include "mainform/MainFormTestSupport.h"

#include "editor/interfaceclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// Sends key presses to the first editor view, or calls the commands directly, and then compares
// the text, the caret and the status message. Started has to run first, since it opens the window
// that the two readers look into. Later steps load new text into the same document, so options set
// along the way stay in force until the test ends.
class TagMatchingCommandsTest : public MainWindowTest {
protected:
    // The started window, active, its first view focused and showing the text with the caret at offset.
    TZOVQEForm& Started(const QString& text, int32_t caret)
    {
        TZOVQEForm& window = OpenShowing(text);
        window.LMDEdit1->setCaretOffset(caret);
        return window;
    }
    QString Text() const { return window_->LMDEdit1->editDocument()->text(); }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }
};

} // namespace

TEST_F(TagMatchingCommandsTest, CtrlMJumpsBetweenMatchingTagsAndCtrlDotClosesTheOpenElement)
{
    TZOVQEForm& window = Started(QStringLiteral("<ul>\r\n <li><ul><li>x</li></ul></li>\r\n</ul>\r\n"), 0);
    QTest::keyClick(window.LMDEdit1, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(window.LMDEdit1->caretLine(), 2);
    EXPECT_EQ(window.LMDEdit1->caretColumn(), 2);
    EXPECT_EQ(Status(), QStringLiteral("Found possible matching end tag - </ul> - skipped 1 contained \"ul\" element."));
    QTest::keyClick(window.LMDEdit1, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(window.LMDEdit1->caretOffset(), 1) << "and back to the start tag";

    window.LMDEdit1->editDocument()->loadText(u"<p>Some <b>bold</b> text\r\n");
    // Offset 24 is the end of the first line, before its break. The b element is already closed
    // there, so p is the one still open.
    window.LMDEdit1->setCaretOffset(24);
    QTest::keyClick(window.LMDEdit1, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(Text(), QStringLiteral("<p>Some <b>bold</b> text</p>\r\n"));

    // A failed search changes nothing and says why.
    window.LMDEdit1->editDocument()->loadText(u"plain\r\n<p>");
    // "plain" and its line break take 7 characters, so the caret stands right before the "<p>".
    // The search takes up that tag, while the insert command finds no element to close.
    window.LMDEdit1->setCaretOffset(7);
    window.SearchFindMatchingTagClick();
    EXPECT_EQ(Status(), QStringLiteral("Can't find matching </p> end tag - reached end of document."));
    window.TagsInsertAutoEndTagClick();
    EXPECT_EQ(Status(), QStringLiteral("Unable to auto-insert end tag. Can a valid end tag be here?"))
        << "the tag after a caret in column 0 is not looked at";
    EXPECT_EQ(Text(), QStringLiteral("plain\r\n<p>"));
}

TEST_F(TagMatchingCommandsTest, TypingCompletesAndAutoTypesEndTags)
{
    TZOVQEForm& window = Started(QString(), 0);
    // Typing "</" completes the innermost open element and leaves the caret behind it, so the
    // second "</" closes the div.
    QTest::keyClicks(window.LMDEdit1, QStringLiteral("<div><span>x</"));
    EXPECT_EQ(Text(), QStringLiteral("<div><span>x</span>"));
    QTest::keyClicks(window.LMDEdit1, QStringLiteral("</"));
    EXPECT_EQ(Text(), QStringLiteral("<div><span>x</span></div>"));
    QTest::keyClicks(window.LMDEdit1, QStringLiteral(" a/"));
    EXPECT_EQ(Text(), QStringLiteral("<div><span>x</span></div> a/")) << "\"/\" after anything but \"<\" adds nothing";

    // Auto-type is off until the option is set.
    window.LMDEdit1->editDocument()->loadText(QString());
    QTest::keyClicks(window.LMDEdit1, QStringLiteral("<p>"));
    EXPECT_EQ(Text(), QStringLiteral("<p>"));
    prg->Interface->Flags3 |= interfaceclass::kFlags3AutoTypeEndTags;
    struct Case {
        const char* typed;
        const char* text;
    };
    // Only the first tag gets an end tag: "<br/>" closes itself, and img is an element without
    // content.
    const Case cases[] = {
        {"<p class=x>", "<p class=x></p>"},
        {"<br/>", "<br/>"},
        {"<img src=x>", "<img src=x>"},
    };
    for (const Case& c : cases) {
        window.LMDEdit1->editDocument()->loadText(QString());
        QTest::keyClicks(window.LMDEdit1, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(), QString::fromLatin1(c.text)) << c.typed;
        // For "<p class=x>" that is offset 11 in a text of 15 characters, so further typing goes
        // inside the element.
        EXPECT_EQ(window.LMDEdit1->caretOffset(), int32_t(strlen(c.typed))) << "the caret stays before the end tag";
        EXPECT_FALSE(window.LMDEdit1->hasSelection());
    }
}
