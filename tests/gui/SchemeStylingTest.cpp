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

TEST(SchemeStyling, AHugeDocumentIsStyledOnlyWhereItIsSeen)
{
    QString text;
    for (int line = 0; line < 20000; ++line)
        text += QStringLiteral("<p class=\"c\">line %1 of the text</p>\n").arg(line);
    auto document = DocumentWithAllSchemes();
    document->loadText(text);
    document->setActiveColorScheme(QStringLiteral("default"));
    document->setActiveSyntaxScheme(QStringLiteral("HTML"));
    EditView view;
    view.setEditDocument(document.get());
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.repaint();
    const long styled = view.SendScintilla(Sci::SCI_GETENDSTYLED);
    EXPECT_GT(styled, 0);
    EXPECT_LT(styled, view.SendScintilla(Sci::SCI_GETLENGTH) / 100);
}
