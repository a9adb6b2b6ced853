// Wrapping lays out every line wider than the view. Once a style's font is
// known to measure plain text from its advances, a line of such text is placed
// by adding up advances; every other line, and every line before the font is
// known, takes Scintilla's runs and measuring. Both must give the same places.

#include "EditTestSupport.h"
#include "MeasuredTextRuns.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

// The styles the texts here use; a size no other test gives, so that these
// fonts are new to the process and measured in full until they are tried.
struct LayoutStyle {
    const char* family;
    bool bold;
    bool italic;
};
const LayoutStyle kLayoutStyles[] = {
    {"Monospace", false, false},
    {"Monospace", true, false},
    {"Monospace", false, true},
    {"DejaVu Sans", false, false},  // kerns pairs of letters: never placed from advances
    {"Courier New", false, false},  // the editor's font in a fresh profile
};
constexpr int kLayoutStyleCount = 5;
constexpr int kLayoutFontSize = 1130;  // hundredths of a point

// Each word of the text gets the next style of `cycle` (a word starts after a space).
void StyleByWord(EditView& view, const QString& text, const std::vector<char>& cycle)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray styles(bytes.size(), '\0');
    size_t word = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        styles[i] = cycle[word % cycle.size()];
        if (bytes[i] == ' ' || bytes[i] == '\n')
            ++word;
    }
    view.SendScintilla(Sci::SCI_STARTSTYLING, 0UL);
    view.SendScintilla(Sci::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
}

// A view, 500 pixels wide, in the styles above, that has wrapped the whole text.
struct WrappedLayout {
    WrappedLayout(const QString& text, const std::vector<char>& cycle)
    {
        document.loadText(text);
        view.resize(500, 300);
        view.setWordWrap(EditView::WrapMode::Window);
        view.setEditDocument(&document);
        for (int style = 0; style < kLayoutStyleCount; ++style) {
            const LayoutStyle& look = kLayoutStyles[style];
            view.SendScintilla(Sci::SCI_STYLESETFONT, style, look.family);
            view.SendScintilla(Sci::SCI_STYLESETSIZEFRACTIONAL, style, kLayoutFontSize);
            view.SendScintilla(Sci::SCI_STYLESETBOLD, style, look.bold ? 1L : 0L);
            view.SendScintilla(Sci::SCI_STYLESETITALIC, style, look.italic ? 1L : 0L);
        }
        StyleByWord(view, text, cycle);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return;
        wrapped = WrapToTheEnd(view);
    }
    // Where every character starts, and the rows of every line.
    std::vector<std::pair<long, long>> places()
    {
        std::vector<std::pair<long, long>> result;
        const long length = view.SendScintilla(Sci::SCI_GETLENGTH);
        for (long pos = 0; pos < length; pos = view.SendScintilla(Sci::SCI_POSITIONAFTER, pos))
            result.emplace_back(view.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, pos),
                                view.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, pos));
        const long lines = view.SendScintilla(Sci::SCI_GETLINECOUNT);
        for (long line = 0; line < lines; ++line)
            result.emplace_back(-1, view.SendScintilla(Sci::SCI_WRAPCOUNT, line));
        return result;
    }
    EditDocument document;
    EditView view;
    bool wrapped = false;
};

// Enough text in each of the styles for their fonts to be tried.
bool TryLayoutFonts()
{
    QString text;
    for (int line = 0; line < 4 * 160; ++line)
        text += QString(420, u'x') + u'\n';
    return WrappedLayout(text, {0, 1, 2, 3, 4}).wrapped;
}

QString LongLine(QStringView words, int times)
{
    QString line;
    for (int i = 0; i < times; ++i)
        line += words;
    return line + u'\n';
}

TEST(WrappedLineLayout, LinesPlacedFromAdvancesLieWhereTheirMeasuredRunsPutThem)
{
    const QString text = LongLine(u"<a href=\"x\">link</a> some prose, ", 20) +
                         LongLine(u"the end in italics", 30) +
                         LongLine(u"  indented words  with spaces   between ", 12) +
                         LongLine(u"\tcolumns\tafter tabs ", 25) +
                         LongLine(u"caf\u00e9 na\u00efve d\u00e9j\u00e0 vu ", 30) +
                         LongLine(u"\u6f22\u5b57\u304b\u306a mixed in text ", 25) +
                         LongLine(u"emoji \U0001F600 here ", 40) +
                         LongLine(u"kerned AVATAR To Tw words ", 20) +
                         LongLine(u"\u201cquoted\u201d \u2018A\u2019 T\u2014o \u2013 dash\u2026 \u2022 item\u00a0\u00a9 ", 20) +
                         LongLine(u"\u0141\u00f3d\u017a \u0152uvre \u0161\u010d\u017e \u0164o \u0174a \u0131\u011f ", 25) +
                         LongLine(u"thin\u2009space \u2030 \u2032 \u00bd\u00d7\u00f7 \ufffd\u02c5 ", 25) +
                         LongLine(u"combining e\u0301 a\u0308 next to caf\u00e9 ", 25) +
                         LongLine(u"Arabic \u0645\u0631\u062d\u0628\u0627 \u201cquoted\u201d ", 25) +
                         LongLine(u"format zero\u200bwidth joi\u200dner \u200eleft word\u2060joiner \u2014 ", 20) +
                         LongLine(u"emoji \u2014 \U0001F600 \u2026 and \u6f22\u5b57 \u2019 ", 25) +
                         LongLine(u"soft co\u00adop\u00ader\u00adation\u00ad \u00e9\u00ad\u00e9 ", 25);
    const std::vector<char> monospaceStyles{0, 1, 2, 0, 2};
    const std::vector<char> everyStyle{0, 1, 2, 3, 4};
    std::vector<std::vector<std::pair<long, long>>> before;
    for (const auto& cycle : {monospaceStyles, everyStyle}) {
        WrappedLayout laidOut(text, cycle);
        ASSERT_TRUE(laidOut.wrapped);
        before.push_back(laidOut.places());
    }
    ASSERT_TRUE(TryLayoutFonts());
    size_t index = 0;
    for (const auto& cycle : {monospaceStyles, everyStyle}) {
        WrappedLayout fromAdvances(text, cycle);
        ASSERT_TRUE(fromAdvances.wrapped);
        EXPECT_EQ(fromAdvances.places(), before[index++]);
    }
}

// Long lines of ordinary text, in a font that measures from advances: each
// line is placed with one look-up of its font, where measuring its runs looks
// the font up for every run of a hundred characters or less. Accented letters
// and typographic punctuation are ordinary; a combining mark is not.
TEST(WrappedLineLayout, ALongLineOfOrdinaryTextLooksItsFontUpOnce)
{
    ASSERT_TRUE(TryLayoutFonts());
    constexpr int kLines = 200;
    const struct {
        const char16_t* words;
        bool placedFromAdvances;
    } cases[] = {
        {u"plain words of a paragraph ", true},
        {u"\u201cquoted\u201d words \u2013 of a caf\u00e9\u2019s paragraph\u2026 ", true},
        {u"\u0141\u00f3d\u017a and the \u0153uvre\u00a0of a paragraph ", true},
        {u"combining e\u0301 in a paragraph ", false},
    };
    for (const auto& row : cases) {
        QString text;
        for (int line = 0; line < kLines; ++line)
            text += LongLine(row.words, 200);
        const long before = MeasuredRunsOfAnyKind();
        WrappedLayout wrapped(text, {0});
        ASSERT_TRUE(wrapped.wrapped);
        EXPECT_EQ(MeasuredRunsOfAnyKind() - before < kLines * 5, row.placedFromAdvances)
            << QString::fromUtf16(row.words).toStdString();
    }
}

} // namespace
