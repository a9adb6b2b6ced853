// What the background styling of a long page costs the views in repaints:
// styling text off screen must not repaint them, and styling what they show
// must, so that the screen always shows the styles the text has.

#include "EditTestSupport.h"

#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Sci = QsciScintillaBase;

// Records the regions the view's text area paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(EditView& view) : view_(view) { view.viewport()->installEventFilter(this); }
    ~PaintRecorder() override { view_.viewport()->removeEventFilter(this); }
    const std::vector<QRegion>& paints() const { return paints_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paints_.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }

private:
    EditView& view_;
    std::vector<QRegion> paints_;
};

std::unique_ptr<EditDocument> HtmlDocumentOf(const QString& page)
{
    auto document = DocumentWithAllSchemes();
    document->setActiveColorScheme(QStringLiteral("default"));
    document->setActiveSyntaxScheme(QStringLiteral("HTML"));
    document->loadText(page);
    return document;
}

bool StyledInOrderToTheEnd(const EditDocument& document, const EditView& view)
{
    const long length = view.SendScintilla(Sci::SCI_GETLENGTH);
    QElapsedTimer clock;
    clock.start();
    while ((document.settledStylingEnd() < length || document.isStylingInBackground()) && clock.elapsed() < 120000)
        QTest::qWait(5);
    // What is left for the event loop to paint.
    QTest::qWait(50);
    return document.settledStylingEnd() == length;
}

// What the window shows, against what the view paints now.
bool ScreenShowsTheViewAsItIs(EditView& view)
{
    const QImage shown = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown.size() == fresh.size() && shown == fresh;
}

// The long list three times over before its script: a page the styler cannot
// get halfway through in the slices of the first moments, however fast it
// styles.
QString LongerListWithScriptAtTheEnd()
{
    QString page = LongListWithScriptAtTheEnd();
    const qsizetype listFrom = page.indexOf(u'\n') + 1;
    const QString items = page.mid(listFrom, page.indexOf(QStringLiteral("</ul>")) - listFrom);
    return page.insert(listFrom, items.repeated(2));
}

struct ShownPage {
    explicit ShownPage(EditView::WrapMode wrap) : document(HtmlDocumentOf(LongerListWithScriptAtTheEnd()))
    {
        view.resize(600, 300);
        view.setWordWrap(wrap);
        view.setEditDocument(document.get());
        // The margins show what the lexer's fold levels give each line.
        view.setLineNumbersVisible(true);
        view.setFoldMarginVisible(true);
        // A blinking caret would make two pictures of one screen differ.
        view.SendScintilla(Sci::SCI_SETCARETPERIOD, 0UL);
        view.show();
    }
    std::unique_ptr<EditDocument> document;
    EditView view;
};

} // namespace

TEST(BackgroundStylingPaints, StylingOffScreenRepaintsNoViewAndTheScreenStaysRight)
{
    for (const EditView::WrapMode wrap : {EditView::WrapMode::None, EditView::WrapMode::Window}) {
        SCOPED_TRACE(int(wrap));
        ShownPage page(wrap);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.view));
        // The lines on screen styled and laid out, the rest still to style.
        page.view.viewport()->repaint();
        QTest::qWait(20);
        const long length = page.view.SendScintilla(Sci::SCI_GETLENGTH);
        ASSERT_LT(page.document->settledStylingEnd(), length / 2);
        PaintRecorder recorder(page.view);
        ASSERT_TRUE(StyledInOrderToTheEnd(*page.document, page.view));
        // Every slice styles text below the screen: a paint per slice would
        // be dozens here.
        EXPECT_LE(recorder.paints().size(), 2U);
        EXPECT_TRUE(ScreenShowsTheViewAsItIs(page.view));
    }
}

// Right after Ctrl+End the lines on screen are styled as if the text before
// them were plain; the slices then style the text above the screen, which
// draws nothing anew, and when they reach the lines on screen these turn to
// script and are drawn at once.
TEST(BackgroundStylingPaints, StylingAboveTheScreenRepaintsNothingAndTheLinesOnScreenAtOnce)
{
    ShownPage page(EditView::WrapMode::Window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page.view));
    QTest::keyClick(&page.view, Qt::Key_End, Qt::ControlModifier);
    page.view.viewport()->repaint();
    const long length = page.view.SendScintilla(Sci::SCI_GETLENGTH);
    const long scriptWord = length - 11 - 5 * 36;   // "var" five lines above "</script>"
    const long styleAhead = page.view.SendScintilla(Sci::SCI_GETSTYLEAT, scriptWord);
    PaintRecorder recorder(page.view);
    ASSERT_TRUE(StyledInOrderToTheEnd(*page.document, page.view));
    ASSERT_NE(page.view.SendScintilla(Sci::SCI_GETSTYLEAT, scriptWord), styleAhead) << "the script is styled anew";
    const QRect scriptRow(0, int(page.view.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, scriptWord)),
                          page.view.viewport()->width(), 1);
    bool repainted = false;
    for (const QRegion& region : recorder.paints())
        repainted = repainted || region.intersects(scriptRow);
    EXPECT_TRUE(repainted);
    EXPECT_LE(recorder.paints().size(), 3U);
    EXPECT_TRUE(ScreenShowsTheViewAsItIs(page.view));
}
