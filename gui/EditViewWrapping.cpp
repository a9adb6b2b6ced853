// EditView: wrapping and the layout cache. Whether a text wraps is decided by
// its widest line against the view's width, and a huge line is never wrapped;
// the margins and the ruler live here as well, since they set the width the
// text has to fit and wrapping at the ruler narrows it. Kept apart from the
// rest of the view because these paths decide what every repaint costs.

#include "gui/EditView.h"

#include "gui/EditDocument.h"

#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kBookmarkMarginWidth = 16;
constexpr int kFoldMarginWidth = 14;
// The lines around the screen that Scintilla wraps with the lines on it.
constexpr long kWrappedLinesAboveScreen = 5;
constexpr long kWrappedLinesBelowScreen = 2;
// Styling ahead of the lines on screen that a paint may leave to Scintilla:
// some milliseconds of lexing.
constexpr long kMostStylingBeforePaint = 256 * 1024;
// Up to this many lines a view may keep the layout of every line it has shown.
constexpr long kMostLinesForDocumentCache = 10000;
// Character cells a tab or a control character's box may take at most, beyond
// the tab width; the boxes of the line break when line ends are shown; and
// the caret's room after the last character.
constexpr long kControlCharacterCells = 4;
constexpr long kLineEndCells = 2 * kControlCharacterCells;
constexpr long kCaretCells = 1;
// Scintilla's own horizontal caret policy, and the one of a text whose lines
// all fit: no scrolling sideways for a caret that is on screen.
constexpr unsigned long kScrollingCaretPolicy = QsciScintillaBase::CARET_SLOP | QsciScintillaBase::CARET_EVEN;
constexpr long kScrollingCaretSlop = 50;

} // namespace

void EditView::updateLayoutCache()
{
    // The page cache keeps the caret's line in a slot of its own and the
    // others by line number, so moving the caret onto or off a huge line
    // throws its layout away and the next repaint measures it all again.
    // A text of few lines with a huge one keeps every line's layout instead;
    // a text of many lines keeps only the page's, or the layouts of lines
    // scrolled past would pile up.
    const bool hugeLine = updateWrap();
    // Before anything measures the huge line: styling it during a repaint
    // would make Scintilla give that repaint up.
    if (hugeLine && !painting_)
        prepareHugeLinesOnScreen();
    const int wanted =
        hugeLine && send(SCI_GETLINECOUNT) <= kMostLinesForDocumentCache ? SC_CACHE_DOCUMENT : SC_CACHE_PAGE;
    if (wanted != layoutCache_) {
        layoutCache_ = wanted;
        send(SCI_SETLAYOUTCACHE, wanted);
    }
}

bool EditView::updateWrap()
{
    const bool hugeLine = document_ && document_->hasHugeLine();
    // Wrapping a huge line cuts it into hundreds of thousands of pieces, at a
    // cost that grows with their square: such a text is shown unwrapped.
    // Scintilla wraps by laying out every line of the text, those that fit as
    // well: when all fit, leaving them unwrapped shows the same at no cost.
    const bool wrapAsked = wrapMode_ != WrapMode::None && !hugeLine;
    // A view kept out of sight has no width to decide by: it keeps the
    // wrapping it has, and with it every line it wrapped, until it is shown.
    const bool wraps = wrapAsked && (isVisible() ? !allLinesFit() : wrapMode() != WrapNone);
    // Between two texts (a tab switch) the view keeps its wrapping: turning
    // it off and on throws away every width Scintilla has measured.
    if (document_ && wraps != (wrapMode() != WrapNone)) {
        // QScintilla sets a layout cache of its own with the wrap mode.
        setWrapMode(wraps ? WrapWord : WrapNone);
        layoutCache_ = -1;
    }
    // Text that wraps, or would, never needs scrolling sideways.
    send(SCI_SETHSCROLLBAR, wrapAsked ? 0 : 1);
    if (wrapAsked != wrapAskedBefore_) {
        wrapAskedBefore_ = wrapAsked;
        if (wrapAsked)
            send(SCI_SETXCARETPOLICY, CARET_EVEN, 0);
        else
            send(SCI_SETXCARETPOLICY, kScrollingCaretPolicy, kScrollingCaretSlop);
    }
    if (wrapAsked && send(SCI_GETXOFFSET) != 0)
        send(SCI_SETXOFFSET, 0);
    return hugeLine;
}

void EditView::prepareHugeLinesOnScreen()
{
    if (!document_ || !document_->hasHugeLine())
        return;
    const long top = send(SCI_GETFIRSTVISIBLELINE);
    hugeLines_.prepare(send(SCI_DOCLINEFROMVISIBLE, top), send(SCI_DOCLINEFROMVISIBLE, top + send(SCI_LINESONSCREEN)),
                       EditDocument::kHugeLineBytes, document_->maxLineLengthToParse());
}

bool EditView::allLinesFit() const
{
    // A view not on screen has no width yet: it decides when it is shown.
    if (!document_ || !isVisible())
        return true;
    const EditDocument::LineExtent widest = document_->widestLine();
    // A byte is never narrower than its share of a character; a tab or a
    // control character takes up to a tab stop or the box of its name.
    const long cells = widest.bytes +
                       widest.wideCharacters * std::max<long>(tabWidth_, kControlCharacterCells) +
                       (send(SCI_GETVIEWEOL) ? kLineEndCells : 0) + kCaretCells;
    const double points = font_.pointSizeF() > 0 ? font_.pointSizeF() : 10.0;
    const double zoom = std::max(points + double(send(SCI_GETZOOM)), 1.0) / points;
    // As if the vertical scroll bar were shown: wrapping may show or hide it,
    // which must not turn wrapping back.
    long textWidth = viewport()->width() - send(SCI_GETMARGINLEFT) - send(SCI_GETMARGINRIGHT);
    if (!verticalScrollBar()->isVisible())
        textWidth -= verticalScrollBar()->sizeHint().width();
    for (int margin = 0; margin <= kFoldMargin; ++margin)
        textWidth -= send(SCI_GETMARGINWIDTHN, margin);
    return double(cells) * widestCharacter_ * zoom <= double(textWidth);
}

void EditView::styleWrappedLinesOnScreen()
{
    // Scintilla styles the lines it wraps, and styling can only go on from
    // where it stands: a view far ahead of it (Ctrl+End or a replacement
    // near the end, right after opening a big page) would wait for all the
    // text before to be lexed, which the background styling does anyway.
    if (!document_ || wrapMode() == WrapNone)
        return;
    const long lines = send(SCI_GETLINECOUNT);
    const long top = send(SCI_DOCLINEFROMVISIBLE, send(SCI_GETFIRSTVISIBLELINE));
    // The lines Scintilla wraps for a paint: a few above the top, and as many
    // below it as the view has rows.
    const long last = top + send(SCI_LINESONSCREEN) + kWrappedLinesBelowScreen;
    const long to = last >= lines ? send(SCI_GETLENGTH) : send(SCI_POSITIONFROMLINE, last);
    if (to - send(SCI_GETENDSTYLED) <= kMostStylingBeforePaint)
        return;
    document_->styleAhead(send(SCI_POSITIONFROMLINE, std::max(top - kWrappedLinesAboveScreen, 0L)), to);
}

void EditView::paintEvent(QPaintEvent* event)
{
    prepareHugeLinesOnScreen();
    styleWrappedLinesOnScreen();
    painting_ = true;
    QsciScintilla::paintEvent(event);
    painting_ = false;
    if (caretCorrections_ <= 0)
        return;
    const long position = send(SCI_GETCURRENTPOS);
    const long top = send(SCI_POINTYFROMPOSITION, 0, position);
    const long height = send(SCI_TEXTHEIGHT, send(SCI_LINEFROMPOSITION, position));
    if (top >= 0 && top + height <= viewport()->height()) {
        caretCorrections_ = 0;
        return;
    }
    --caretCorrections_;
    send(SCI_SCROLLCARET);
}

void EditView::setLineNumbersVisible(bool visible, int leftPadding, int rightPadding)
{
    lineNumbersVisible_ = visible;
    lineNumberPadding_ = std::max(leftPadding, 0) + std::max(rightPadding, 0);
    setMarginLineNumbers(kLineNumberMargin, visible);
    lineNumberDigits_ = 0;
    updateLineNumberWidth();
}

void EditView::updateLineNumberWidth()
{
    if (!lineNumbersVisible_) {
        setMarginWidth(kLineNumberMargin, 0);
        return;
    }
    const int digits = std::max(2, int(QString::number(send(SCI_GETLINECOUNT)).size()));
    if (digits == lineNumberDigits_)
        return;
    lineNumberDigits_ = digits;
    const QByteArray sample(digits, '9');
    const long width = SendScintilla(SCI_TEXTWIDTH, uintptr_t(STYLE_LINENUMBER), sample.constData());
    setMarginWidth(kLineNumberMargin, int(width) + lineNumberPadding_);
    updateRulerWrap();
}

void EditView::setFoldMarginVisible(bool visible)
{
    setFolding(visible ? BoxedTreeFoldStyle : NoFoldStyle, kFoldMargin);
    setMarginWidth(kFoldMargin, visible ? kFoldMarginWidth : 0);
    applyStyles();
}

void EditView::setBookmarkMarginVisible(bool visible)
{
    setMarginType(kBookmarkMargin, SymbolMargin);
    setMarginWidth(kBookmarkMargin, visible ? kBookmarkMarginWidth : 0);
    updateRulerWrap();
}

void EditView::setRuler(bool visible, int column)
{
    rulerColumn_ = std::max(column, 1);
    setEdgeMode(visible ? EdgeLine : EdgeNone);
    setEdgeColumn(rulerColumn_);
    updateRulerWrap();
}

void EditView::setWordWrap(WrapMode mode)
{
    wrapMode_ = mode;
    updateLayoutCache();
    updateRulerWrap();
}

void EditView::updateRulerWrap()
{
    // Scintilla wraps at the window's edge only; wrapping at the ruler narrows
    // the text area from the right so that its edge lies at the ruler.
    long rightMargin = 0;
    if (wrapMode_ == WrapMode::Ruler) {
        long margins = 0;
        for (int margin = 0; margin <= kFoldMargin; ++margin)
            margins += send(SCI_GETMARGINWIDTHN, margin);
        const long charWidth = SendScintilla(SCI_TEXTWIDTH, uintptr_t(STYLE_DEFAULT), "n");
        const long textWidth = viewport()->width() - margins - send(SCI_GETMARGINLEFT);
        rightMargin = std::max(0L, textWidth - rulerColumn_ * charWidth);
    }
    // A new margin lays out every line again, even an unchanged one.
    if (send(SCI_GETMARGINRIGHT) != rightMargin)
        send(SCI_SETMARGINRIGHT, 0, rightMargin);
    updateLayoutCache();
}

void EditView::resizeEvent(QResizeEvent* event)
{
    QsciScintilla::resizeEvent(event);
    updateRulerWrap();
}

void EditView::showEvent(QShowEvent* event)
{
    QsciScintilla::showEvent(event);
    updateRulerWrap();
}
