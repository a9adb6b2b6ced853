#include "EditTestSupport.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/KeywordLexer.h"
#include "gui/WinColor.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Sci = QsciScintillaBase;

// A document of one file type shown in a view with every scheme loaded.
class Styled {
public:
    Styled(const QString& scheme, QStringView text) : document_(DocumentWithAllSchemes())
    {
        document_->loadText(text);
        document_->setActiveColorScheme(QStringLiteral("default"));
        document_->setActiveSyntaxScheme(scheme);
        view_.setEditDocument(document_.get());
        view_.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
        text_ = document_->text();
    }

    // The style class at the first occurrence of needle (plus a shift).
    std::optional<StyleClass> classAt(const QString& needle, int32_t shift = 0) const
    {
        const int32_t offset = int32_t(text_.indexOf(needle)) + shift;
        EXPECT_GE(offset, 0) << needle.toStdString();
        return document_->activeSyntaxScheme()->styleClasses[size_t(styleAt(offset))];
    }

    // The style number at an offset, and the colour the view gives it.
    long styleAt(int32_t offset) const
    {
        return view_.SendScintilla(Sci::SCI_GETSTYLEAT, PositionOf(*document_, offset));
    }
    QColor foreOf(const QString& needle) const
    {
        const long style = styleAt(int32_t(text_.indexOf(needle)));
        return platform::ColorFromWinColor(uint32_t(view_.SendScintilla(Sci::SCI_STYLEGETFORE, style)));
    }
    const ColorScheme& colors() const { return *document_->activeColorScheme(); }
    EditDocument& document() { return *document_; }
    EditView& view() { return view_; }

private:
    std::unique_ptr<EditDocument> document_;
    EditView view_;
    QString text_;
};

} // namespace

TEST(SchemeStyling, HtmlKeywordTagAndComment)
{
    Styled html(QStringLiteral("HTML"),
                u"<!-- a note -->\n<p class=\"intro\">Text &amp; more</p>\n<script>\nvar x = 1;\n</script>\n");
    EXPECT_EQ(html.classAt(QStringLiteral("a note")), StyleClass::Comment);
    EXPECT_EQ(html.classAt(QStringLiteral("<p"), 1), StyleClass::Tag);
    EXPECT_EQ(html.classAt(QStringLiteral("class")), StyleClass::Attribute);
    EXPECT_EQ(html.classAt(QStringLiteral("&amp;")), StyleClass::Entity);
    EXPECT_EQ(html.classAt(QStringLiteral("var")), StyleClass::Keyword);
    EXPECT_EQ(html.foreOf(QStringLiteral("a note")), *html.colors().style(StyleClass::Comment).fore);
    EXPECT_EQ(html.foreOf(QStringLiteral("var")), *html.colors().style(StyleClass::Keyword).fore);
}

TEST(SchemeStyling, CssKeywordTagAndComment)
{
    Styled css(QStringLiteral("CSS"), u"/* layout */\np.intro { color: red; margin: 0 }\n");
    EXPECT_EQ(css.classAt(QStringLiteral("layout")), StyleClass::Comment);
    EXPECT_EQ(css.classAt(QStringLiteral("p.")), StyleClass::Tag);
    EXPECT_EQ(css.classAt(QStringLiteral("color")), StyleClass::Keyword);
    EXPECT_EQ(css.classAt(QStringLiteral("margin")), StyleClass::Keyword);
    EXPECT_EQ(css.foreOf(QStringLiteral("color")), *css.colors().style(StyleClass::Keyword).fore);
}

TEST(SchemeStyling, PhpKeywordTagAndComment)
{
    Styled php(QStringLiteral("PHP"), u"<p><?php if ($a) { echo $a; } /* done */ ?></p>\n");
    EXPECT_EQ(php.classAt(QStringLiteral("p>"), 0), StyleClass::Tag);
    EXPECT_EQ(php.classAt(QStringLiteral("echo")), StyleClass::Keyword);
    EXPECT_EQ(php.classAt(QStringLiteral("if")), StyleClass::Keyword);
    EXPECT_EQ(php.classAt(QStringLiteral("$a")), StyleClass::Variable);
    EXPECT_EQ(php.classAt(QStringLiteral("done")), StyleClass::Comment);
    EXPECT_EQ(php.foreOf(QStringLiteral("done")), *php.colors().style(StyleClass::Comment).fore);
}

TEST(SchemeStyling, OurOwnLexerStylesRexxAndSkipsOverlongLines)
{
    Styled rexx(QStringLiteral("Rexx"), u"say 'hi' /* open\nstill */ x = 1 -- rest\nSAY \"q\"\n");
    EXPECT_EQ(rexx.classAt(QStringLiteral("say")), StyleClass::Keyword);
    EXPECT_EQ(rexx.classAt(QStringLiteral("SAY")), StyleClass::Keyword) << "Rexx ignores case";
    EXPECT_EQ(rexx.classAt(QStringLiteral("'hi'")), StyleClass::String);
    EXPECT_EQ(rexx.classAt(QStringLiteral("still")), StyleClass::Comment) << "a comment goes on over a line break";
    EXPECT_EQ(rexx.classAt(QStringLiteral("x =")), StyleClass::Identifier);
    EXPECT_EQ(rexx.classAt(QStringLiteral("1 ")), StyleClass::Number);
    EXPECT_EQ(rexx.classAt(QStringLiteral("rest")), StyleClass::Comment);

    rexx.document().setMaxLineLengthToParse(10);
    rexx.view().SendScintilla(Sci::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(rexx.classAt(QStringLiteral("say")), StyleClass::Text) << "a line over the limit stays plain";
    EXPECT_EQ(rexx.classAt(QStringLiteral("SAY")), StyleClass::Keyword);
}

namespace {

// A long page: HTML with comments and a script that run over line breaks, so
// a line's styles depend on everything before it.
// More lines than two slices of styling in idle time take however fast the
// lexer is (each takes at most 20,000 lines), so that the tests see styling
// that has not yet reached the end.
std::unique_ptr<EditDocument> LongStyledPage(const QString& scheme)
{
    QString text;
    for (int line = 0; line < 60000; ++line) {
        if (line % 500 == 7)
            text += QStringLiteral("<!-- a comment\nover lines -->\n<script>var x = \"s\";\n</script>\n");
        text += QStringLiteral("<p class=\"c\">line %1 of the text</p>\n").arg(line);
    }
    auto document = DocumentWithAllSchemes();
    document->loadText(text);
    document->setActiveColorScheme(QStringLiteral("default"));
    document->setActiveSyntaxScheme(scheme);
    return document;
}

// Every n-th position of the lines from first to last styles as in the reference.
void ExpectStylesAsIn(const EditView& view, const EditView& reference, long firstLine, long lastLine)
{
    const long from = view.SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine);
    const long to = view.SendScintilla(Sci::SCI_GETLINEENDPOSITION, lastLine);
    long differing = 0;
    for (long position = from; position < to; position += 3)
        differing += view.SendScintilla(Sci::SCI_GETSTYLEAT, position) != reference.SendScintilla(Sci::SCI_GETSTYLEAT, position);
    EXPECT_EQ(differing, 0) << "lines " << firstLine << " to " << lastLine;
}

} // namespace

TEST(SchemeStyling, AHugeDocumentIsStyledOnlyWhereItIsSeenThenInTheBackground)
{
    EditView view;
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A view that has every line styled at once, to compare with.
    auto referenceDocument = LongStyledPage(QStringLiteral("HTML"));
    EditView reference;
    reference.setEditDocument(referenceDocument.get());
    reference.SendScintilla(Sci::SCI_COLOURISE, 0, -1);

    auto document = LongStyledPage(QStringLiteral("HTML"));
    view.setEditDocument(document.get());
    view.repaint();
    const long length = view.SendScintilla(Sci::SCI_GETLENGTH);
    EXPECT_GT(view.SendScintilla(Sci::SCI_GETENDSTYLED), 0);
    EXPECT_LT(view.SendScintilla(Sci::SCI_GETENDSTYLED), length / 100) << "opening styles only what is seen";
    EXPECT_TRUE(document->isStylingInBackground());

    // One slice, then a jump far beyond it: the view shows the text there at
    // once and styles it, right, as the styling reaches it in idle time.
    QTest::qWait(1);
    ASSERT_LT(view.SendScintilla(Sci::SCI_GETENDSTYLED), length);
    const long lines = view.SendScintilla(Sci::SCI_GETLINECOUNT);
    view.setFirstVisibleLine(int32_t(lines - 300));
    view.repaint();
    const long top = view.firstVisibleLine();
    const long bottom = top + view.SendScintilla(Sci::SCI_LINESONSCREEN) - 1;
    EXPECT_LT(view.SendScintilla(Sci::SCI_GETENDSTYLED), view.SendScintilla(Sci::SCI_POSITIONFROMLINE, top))
        << "the jump does not wait for the text before it";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view.SendScintilla(Sci::SCI_GETENDSTYLED) >= view.SendScintilla(Sci::SCI_POSITIONFROMLINE, bottom + 1); },
        20000));
    ExpectStylesAsIn(view, reference, top, bottom);

    // Then the event loop styles the rest, and the whole text is as the reference.
    view.setFirstVisibleLine(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document->isStylingInBackground(); }, 20000));
    EXPECT_EQ(view.SendScintilla(Sci::SCI_GETENDSTYLED), length);
    ExpectStylesAsIn(view, reference, 0, lines - 1);

    // An edit at the top sends styling back; it catches up by itself.
    view.setCaretOffset(0);
    view.runCommand(EditCommand::Str, u"<!-- ");
    EXPECT_TRUE(document->isStylingInBackground());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document->isStylingInBackground(); }, 20000));
    EXPECT_EQ(view.SendScintilla(Sci::SCI_GETENDSTYLED), view.SendScintilla(Sci::SCI_GETLENGTH));
    referenceDocument->insertText(0, u"<!-- ");
    reference.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
    ExpectStylesAsIn(view, reference, 0, 200);
    view.setEditDocument(nullptr);
    reference.setEditDocument(nullptr);
}

TEST(SchemeStyling, BackgroundStylingCoversOurOwnLexerAndPlainText)
{
    struct Case {
        const char16_t* scheme;
    };
    for (const Case& item : {Case{u"Rexx"}, Case{u""}}) {
        auto document = LongStyledPage(QString::fromUtf16(item.scheme));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !document->isStylingInBackground(); }, 20000));
        EditView view;
        view.setEditDocument(document.get());
        if (!QString::fromUtf16(item.scheme).isEmpty()) {
            EXPECT_EQ(view.SendScintilla(Sci::SCI_GETENDSTYLED), view.SendScintilla(Sci::SCI_GETLENGTH));
        }
        view.setEditDocument(nullptr);
    }
}
