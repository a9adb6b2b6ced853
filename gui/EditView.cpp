#include "gui/EditView.h"

#include "gui/ClipboardText.h"
#include "gui/CrlfUtf8Encoder.h"
#include "gui/EditDocument.h"
#include "gui/KeywordLexer.h"
#include "gui/LightAccessibility.h"
#include "gui/ReplacementMap.h"
#include "gui/ReadableColors.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace {

using Sci = QsciScintillaBase;

constexpr int kLineNumberMargin = 0;
constexpr int kBookmarkMargin = 1;
constexpr int kFoldMargin = 2;
constexpr int kBookmarkMarginWidth = 16;
constexpr int kFoldMarginWidth = 14;
// The frame that shows the caret's line where its background would hide text.
constexpr int kCaretLineFrameWidth = 2;
// How far up block indentation looks for the indent positions of earlier lines.
constexpr long kIndentSearchLines = 500;
// How many repaints may scroll the caret back into view after a jump, while
// the lines coming on screen are being wrapped.
constexpr int kCaretCorrections = 4;
// The lines around the screen that Scintilla wraps with the lines on it.
constexpr long kWrappedLinesAboveScreen = 5;
constexpr long kWrappedLinesBelowScreen = 2;
// Styling ahead of the lines on screen that a paint may leave to Scintilla:
// some milliseconds of lexing.
constexpr long kMostStylingBeforePaint = 256 * 1024;
// Rows a jump's target keeps between itself and the edges of the view.
constexpr long kJumpContextRows = 3;
// Up to this many lines a view may keep the layout of every line it has shown.
constexpr long kMostLinesForDocumentCache = 10000;
// Scintilla keeps the measured widths of short runs of text (a tag, a name,
// a few words) for the next layout. Its default of 1024 runs is spent within
// a few hundred lines of a page; this many keeps the runs a page repeats,
// at some hundred bytes each.
constexpr unsigned long kPositionCacheRuns = 16384;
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

// The widest character of the font and its bold and italic forms, which the
// schemes' styles use.
double WidestCharacter(const QFont& font)
{
    double widest = 0;
    for (const bool bold : {false, true}) {
        for (const bool italic : {false, true}) {
            QFont variant(font);
            variant.setBold(bold);
            variant.setItalic(italic);
            widest = std::max(widest, QFontMetricsF(variant).maxWidth());
        }
    }
    return widest;
}

bool IsBlank(long character)
{
    return character == ' ' || character == '\t';
}

bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

int Combined(QKeyCombination key)
{
    return key.toCombined();
}

// Keys QScintilla binds that the main window's menus own, or that select
// rectangles, which the text tools cannot work on.
const QKeyCombination kMenuKeys[] = {
    Qt::CTRL | Qt::Key_Z,
    Qt::ALT | Qt::Key_Backspace,
    Qt::CTRL | Qt::Key_Y,
    Qt::CTRL | Qt::Key_D,
    Qt::CTRL | Qt::Key_U,
    Qt::CTRL | Qt::SHIFT | Qt::Key_U,
    Qt::CTRL | Qt::Key_L,
    Qt::CTRL | Qt::SHIFT | Qt::Key_L,
    Qt::CTRL | Qt::Key_T,
    Qt::CTRL | Qt::SHIFT | Qt::Key_T,
    QKeyCombination(Qt::Key_Tab),
    Qt::SHIFT | Qt::Key_Tab,
    Qt::ALT | Qt::SHIFT | Qt::Key_Down,
    Qt::ALT | Qt::SHIFT | Qt::Key_Up,
    Qt::ALT | Qt::SHIFT | Qt::Key_Left,
    Qt::ALT | Qt::SHIFT | Qt::Key_Right,
    Qt::ALT | Qt::SHIFT | Qt::Key_Home,
    Qt::ALT | Qt::SHIFT | Qt::Key_End,
    Qt::ALT | Qt::SHIFT | Qt::Key_PageUp,
    Qt::ALT | Qt::SHIFT | Qt::Key_PageDown,
    // The clipboard and line keys of the Edit commands, which serve the focused control.
    Qt::CTRL | Qt::Key_X,
    Qt::CTRL | Qt::Key_C,
    Qt::CTRL | Qt::Key_V,
    Qt::SHIFT | Qt::Key_Delete,
    Qt::CTRL | Qt::SHIFT | Qt::Key_Delete,
    Qt::SHIFT | Qt::Key_Return,
};

// The commands that are one Scintilla message; 0 for the others.
unsigned ScintillaMessageFor(EditCommand command)
{
    switch (command) {
    case EditCommand::NewLine:
        return Sci::SCI_NEWLINE;
    case EditCommand::DeleteLine:
        return Sci::SCI_LINEDELETE;
    case EditCommand::DeleteToLineEnd:
        return Sci::SCI_DELLINERIGHT;
    case EditCommand::Cut:
        return Sci::SCI_CUT;
    case EditCommand::Copy:
        return Sci::SCI_COPY;
    case EditCommand::Paste:
        return Sci::SCI_PASTE;
    case EditCommand::SelectAll:
        return Sci::SCI_SELECTALL;
    default:
        return 0;
    }
}

bool IsEditing(EditCommand command)
{
    switch (command) {
    case EditCommand::Copy:
    case EditCommand::SelectAll:
        return false;
    default:
        return true;
    }
}

} // namespace

EditView::EditView(QWidget* parent) : QsciScintilla(parent)
{
    InstallLightEditorAccessibility();
    // No change notices: QScintilla would answer each one by counting the
    // characters up to the change, which a huge document cannot afford. The
    // document tracks changes itself; folds follow edits inside Scintilla.
    send(SCI_SETMODEVENTMASK, 0);
    // QScintilla shows annotations, which we never set; while they show,
    // Scintilla lays out every line of a wrapped text whenever a view takes
    // it, instead of the lines on screen and the rest when idle.
    setAnnotationDisplay(AnnotationHidden);
    send(SCI_SETAUTOMATICFOLD, SC_AUTOMATICFOLD_SHOW | SC_AUTOMATICFOLD_CHANGE);
    setUtf8(true);
    // QScintilla carries the EOL mode of the text a view showed over to the
    // next one it attaches, so every text a view shows must be CR LF.
    setEolMode(EolWindows);
    setAutoCompletionSource(AcsNone);
    send(SCI_SETMULTIPLESELECTION, 0);
    send(SCI_SETADDITIONALSELECTIONTYPING, 0);
    send(SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 0);
    send(SCI_SETPASTECONVERTENDINGS, 1);
    send(SCI_SETSCROLLWIDTHTRACKING, 1);
    // Laying out a long line is the dearest part of a repaint; keeping the
    // visible lines' layouts lets a repaint that changed no text (markers,
    // indicators, a finished validation) reuse them.
    send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    layoutCache_ = SC_CACHE_PAGE;
    // A lexer cannot start inside a text: a jump far ahead of the styling
    // (Ctrl+End right after opening a big page) would lex everything before
    // the lines it shows while the window stands still. They show unstyled
    // at once and are styled in the idle time, a slice at a time.
    send(SCI_SETIDLESTYLING, SC_IDLESTYLING_TOVISIBLE);
    send(SCI_SETPOSITIONCACHE, kPositionCacheRuns);
    defineMarkers();
    setMarginWidth(kLineNumberMargin, 0);
    setMarginWidth(kBookmarkMargin, 0);
    setMarginWidth(kFoldMargin, 0);
    unbindMenuKeys();
    bindKey(QKeyCombination(Qt::Key_Tab), EditCommand::Tab);
    bindKey(Qt::SHIFT | Qt::Key_Backtab, EditCommand::UnIndent);
    bindKey(Qt::SHIFT | Qt::Key_Tab, EditCommand::UnIndent);
    bindKey(Qt::CTRL | Qt::SHIFT | Qt::Key_U, EditCommand::UnIndent);
    bindKey(Qt::CTRL | Qt::SHIFT | Qt::Key_Y, EditCommand::DeleteLine);
    bindKey(Qt::CTRL | Qt::Key_Y, EditCommand::Redo);
    bindKey(Qt::CTRL | Qt::Key_Z, EditCommand::Undo);
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &EditView::onCharAdded);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &EditView::onUpdateUi);
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, &EditView::updateLayoutCache);
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, [this](int position) {
        const SyntaxScheme* scheme = document_ ? document_->activeSyntaxScheme() : nullptr;
        if (scheme && scheme->usesKeywordLexer())
            KeywordLexer::styleTo(*this, *scheme, position, document_->maxLineLengthToParse());
    });
    font_ = QFont(QStringLiteral("Monospace"), 10);
    font_.setStyleHint(QFont::TypeWriter);
    applyStyles();
}

EditView::~EditView()
{
    if (document_)
        document_->detachView(this);
}

long EditView::send(unsigned message, unsigned long wParam, long lParam) const
{
    return SendScintilla(message, wParam, lParam);
}

void EditView::unbindMenuKeys()
{
    for (QsciCommand* command : standardCommands()->commands()) {
        for (QKeyCombination key : kMenuKeys) {
            if (command->key() == Combined(key))
                command->setKey(0);
            if (command->alternateKey() == Combined(key))
                command->setAlternateKey(0);
        }
    }
}

void EditView::defineMarkers()
{
    for (int kind = 1; kind <= EditDocument::kLineMarkerKinds; ++kind)
        send(SCI_MARKERDEFINE, kind, SC_MARK_BACKGROUND);
    send(SCI_MARKERDEFINE, EditDocument::kFlashMarker, SC_MARK_BACKGROUND);
    for (int digit = 0; digit < 10; ++digit)
        send(SCI_MARKERDEFINE, EditDocument::kBookmarkMarkerBase + digit, SC_MARK_CHARACTER + '0' + digit);
    for (int indicator = EditDocument::kTextColorIndicatorBase + 1; indicator <= EditDocument::kFlashTextIndicator;
         ++indicator)
        send(SCI_INDICSETSTYLE, indicator, INDIC_TEXTFORE);
    send(SCI_INDICSETSTYLE, EditDocument::kHighlightIndicator, INDIC_FULLBOX);
    send(SCI_INDICSETALPHA, EditDocument::kHighlightIndicator, 90);
    send(SCI_INDICSETUNDER, EditDocument::kHighlightIndicator, 1);
    // The line colours of engine messages: errors, warnings, messages.
    setLineMarkerColors(EditDocument::kErrorLineMarker, QColor(0x80, 0, 0), Qt::white);
    setLineMarkerColors(EditDocument::kWarningLineMarker, QColor(0xFF, 0xFF, 0), Qt::black);
    setLineMarkerColors(EditDocument::kMessageLineMarker, QColor(0, 0, 0x80), Qt::white);
    setFlashColors(QColor(0, 0x80, 0), Qt::white);
    setHighlightColor(QColor(0xFF, 0xD7, 0x00));
    setMarginMarkerMask(kBookmarkMargin, int(EditDocument::kBookmarkGlyphMarkers));
    setMarginMarkerMask(kLineNumberMargin, 0);
}

// --- Document -------------------------------------------------------------------------

void EditView::setEditDocument(EditDocument* document)
{
    if (document == document_)
        return;
    overtype_.reset();
    if (document_) {
        disconnect(schemesConnection_);
        document_->detachView(this);
    }
    document_ = document;
    // Before the text arrives: Scintilla wraps a text as soon as it shows it.
    updateWrap();
    if (document) {
        setDocument(document->host_->document());
        document->attachView(this);
        schemesConnection_ = connect(document, &EditDocument::schemesChanged, this, &EditView::applyStyles);
    } else {
        setDocument(QsciDocument());
    }
    applyDocumentSettings();
    applySchemeStyles();
    updateLayoutCache();
}

void EditView::applySchemeStyles()
{
    const auto syntax = document_ ? document_->activeSyntax_ : nullptr;
    const auto colors = document_ ? document_->activeColor_ : nullptr;
    // Between two texts the view keeps the styles it has for the next.
    if (!document_ || (syntax == styledSyntax_ && colors == styledColors_)) {
        updateLineNumberWidth();
        updateCaretLineFrame();
        return;
    }
    applyStyles();
}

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

void EditView::applyDocumentSettings()
{
    // Scintilla keeps these with the document: whichever view attached last
    // sets them. Setting one, even to the value it has, makes Scintilla
    // measure every line again; the empty text shown between two documents
    // (a tab switch) needs none of them.
    if (!document_) {
        send(SCI_SETREADONLY, viewReadOnly_ ? 1 : 0);
        return;
    }
    struct Setting {
        unsigned get;
        unsigned set;
        long value;
    };
    const Setting settings[] = {{SCI_GETTABWIDTH, SCI_SETTABWIDTH, tabWidth_},
                                {SCI_GETINDENT, SCI_SETINDENT, indentStep()},
                                {SCI_GETUSETABS, SCI_SETUSETABS, useTabs_ ? 1 : 0}};
    for (const Setting& setting : settings) {
        if (send(setting.get) != setting.value)
            send(setting.set, setting.value);
    }
    send(SCI_SETBACKSPACEUNINDENTS, backspaceUnindents_ ? 1 : 0);
    send(SCI_SETEOLMODE, SC_EOL_CRLF);
}

void EditView::applyStyles()
{
    styledSyntax_ = document_ ? document_->activeSyntax_ : nullptr;
    styledColors_ = document_ ? document_->activeColor_ : nullptr;
    ApplyStyles(*this, styledSyntax_.get(), styledColors_.get(), font_, colors_);
    hugeLines_.stylesChanged();
    widestCharacter_ = WidestCharacter(font_);
    setCaretForegroundColor(colors_.text);
    setCaretLineBackgroundColor(colors_.selectedLineBackground);
    updateCaretLineFrame();
    setMarginsBackgroundColor(colors_.background);
    setFoldMarginColors(colors_.background, colors_.background);
    for (unsigned long marker = SC_MARKNUM_FOLDEREND; marker <= SC_MARKNUM_FOLDEROPEN; ++marker) {
        SendScintilla(SCI_MARKERSETFORE, marker, colors_.background);
        SendScintilla(SCI_MARKERSETBACK, marker, colors_.foldLines);
    }
    lineNumberDigits_ = 0;
    updateLineNumberWidth();
    updateRulerWrap();
    viewport()->update();
}

void EditView::changeEvent(QEvent* event)
{
    QsciScintilla::changeEvent(event);
    // QScintilla resets its default style on font and palette changes; ours come from the settings.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        applyStyles();
}

// --- Caret and selection ----------------------------------------------------------------------

int32_t EditView::caretOffset() const
{
    return document_ ? document_->positions().offsetFromPosition(send(SCI_GETCURRENTPOS)) : 0;
}

int32_t EditView::anchorOffset() const
{
    return document_ ? document_->positions().offsetFromPosition(send(SCI_GETANCHOR)) : 0;
}

int32_t EditView::selectionStart() const
{
    return document_ ? document_->positions().offsetFromPosition(send(SCI_GETSELECTIONSTART)) : 0;
}

int32_t EditView::selectionEnd() const
{
    return document_ ? document_->positions().offsetFromPosition(send(SCI_GETSELECTIONEND)) : 0;
}

bool EditView::hasSelection() const
{
    return send(SCI_GETSELECTIONSTART) != send(SCI_GETSELECTIONEND);
}

int32_t EditView::caretLine() const
{
    return int32_t(send(SCI_LINEFROMPOSITION, send(SCI_GETCURRENTPOS)));
}

int32_t EditView::caretColumn() const
{
    return document_ ? caretOffset() - document_->positions().lineStart(caretLine()) : 0;
}

long EditView::caretPosition(int32_t offset) const
{
    if (!document_)
        return 0;
    const long position = document_->positions().positionFromOffset(offset);
    // Scintilla would let the caret stand between CR and LF.
    if (position > 0 && send(SCI_GETCHARAT, position - 1) == '\r' && send(SCI_GETCHARAT, position) == '\n')
        return position - 1;
    return position;
}

void EditView::setCaretOffset(int32_t offset)
{
    send(SCI_SETEMPTYSELECTION, caretPosition(offset));
}

void EditView::setSelection(int32_t anchor, int32_t caret)
{
    send(SCI_SETSEL, caretPosition(anchor), caretPosition(caret));
}

QString EditView::selectedText() const
{
    if (!document_)
        return QString();
    const int32_t start = selectionStart();
    return document_->textRange(start, selectionEnd() - start);
}

bool EditView::replaceSelection(QStringView text)
{
    if (!isEditable())
        return false;
    const QByteArray bytes = CrlfUtf8Encoder::encodeText(text);
    std::optional<EditDocument::ScopedWritable> writable;
    if (document_)
        writable.emplace(*document_);
    SendScintilla(SCI_REPLACESEL, bytes.constData());
    return true;
}

bool EditView::replaceSelectionLineByLine(QStringView text)
{
    if (!isEditable() || !document_)
        return false;
    const long start = send(SCI_GETSELECTIONSTART);
    const long end = send(SCI_GETSELECTIONEND);
    const QByteArray bytes = CrlfUtf8Encoder::encodeText(text);
    const ReplacementMap map = ReplacementMap::byLines(start, document_->utf8Text().sliced(start, end - start), bytes);
    if (!document_->replaceStretch(start, end - start, bytes, map))
        return false;
    send(SCI_SETSEL, start, start + bytes.size());
    return true;
}

void EditView::ensureCaretVisible()
{
    const long line = send(SCI_LINEFROMPOSITION, send(SCI_GETCURRENTPOS));
    // Scintilla opens a fold by first wrapping every line not yet wrapped up
    // to the end of the text; a line no fold hides needs only the scroll,
    // and the lines it brings on screen are wrapped as they are painted.
    if (wrapMode() == WrapNone || !send(SCI_GETLINEVISIBLE, line))
        send(SCI_ENSUREVISIBLEENFORCEPOLICY, line);
    scrollCaretIntoView();
}

void EditView::revealCaretLine()
{
    const long line = send(SCI_LINEFROMPOSITION, send(SCI_GETCURRENTPOS));
    if (!send(SCI_GETLINEVISIBLE, line))
        send(SCI_ENSUREVISIBLE, line);
    const long screenRows = send(SCI_LINESONSCREEN);
    const long rows = lineRows(line);
    const long context = std::clamp((screenRows - rows) / 2, 0L, kJumpContextRows);
    if (rows > screenRows || !lineWellInView(line, rows, context)) {
        // Centred on the line; the rows above counted line by line, since lines not
        // yet on screen may not be wrapped yet. A line that only partly fits above
        // is left out, so the top of the view is always the start of a line.
        long above = std::max((screenRows - rows) / 2, 0L);
        long top = line;
        for (long visible = send(SCI_VISIBLEFROMDOCLINE, line); above > 0 && visible > 0;) {
            const long previous = send(SCI_DOCLINEFROMVISIBLE, visible - 1);
            const long previousRows = lineRows(previous);
            if (previousRows > above)
                break;
            above -= previousRows;
            top = previous;
            visible = send(SCI_VISIBLEFROMDOCLINE, previous);
        }
        send(SCI_SETFIRSTVISIBLELINE, send(SCI_VISIBLEFROMDOCLINE, top));
    }
    // Sideways, and down to the caret's row of a line taller than the view.
    scrollCaretIntoView();
}

long EditView::lineRows(long line) const
{
    // Without wrapping every line is one row; a wrapped line is laid out to count them.
    return wrapMode() == WrapNone ? 1 : std::max(send(SCI_WRAPCOUNT, line), 1L);
}

bool EditView::lineWellInView(long line, long rows, long context) const
{
    const long rowHeight = std::max(send(SCI_TEXTHEIGHT, line), 1L);
    const long first = send(SCI_GETFIRSTVISIBLELINE);
    const long screenRows = send(SCI_LINESONSCREEN);
    const long top = send(SCI_POINTYFROMPOSITION, 0, send(SCI_POSITIONFROMLINE, line)) / rowHeight;
    const long bottom = top + rows;
    // At the start of the text there is nothing more to show above; at its end nothing below.
    const bool roomAbove = top >= context || (first == 0 && top >= 0);
    const long lastRow = send(SCI_VISIBLEFROMDOCLINE, send(SCI_GETLINECOUNT) - 1) +
                         lineRows(send(SCI_GETLINECOUNT) - 1);
    const bool roomBelow = bottom + context <= screenRows || (first + screenRows >= lastRow && bottom <= screenRows);
    return roomAbove && roomBelow;
}

void EditView::scrollCaretIntoView()
{
    send(SCI_SCROLLCARET);
    // Lines wrapped as they come on screen may push the caret out again.
    if (wrapMode() != WrapNone)
        caretCorrections_ = kCaretCorrections;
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

bool EditView::jumpToDocumentEnd(bool extend)
{
    // Scintilla's own jump wraps every line not yet wrapped before it moves.
    if (wrapMode() == WrapNone)
        return false;
    const long end = send(SCI_GETLENGTH);
    if (extend)
        send(SCI_SETSEL, send(SCI_GETANCHOR), end);
    else
        send(SCI_SETEMPTYSELECTION, end);
    scrollCaretIntoView();
    return true;
}

int32_t EditView::firstVisibleLine() const
{
    return int32_t(send(SCI_DOCLINEFROMVISIBLE, send(SCI_GETFIRSTVISIBLELINE)));
}

void EditView::setFirstVisibleLine(int32_t line)
{
    send(SCI_SETFIRSTVISIBLELINE, send(SCI_VISIBLEFROMDOCLINE, std::max(line, 0)));
}

int32_t EditView::documentLineFromVisible(int32_t visibleLine) const
{
    return int32_t(send(SCI_DOCLINEFROMVISIBLE, std::max(visibleLine, 0)));
}

// --- Editing state -----------------------------------------------------------------------------

void EditView::setViewReadOnly(bool readOnly)
{
    viewReadOnly_ = readOnly;
    if (document_)
        document_->updateEditorReadOnly();
    else
        send(SCI_SETREADONLY, readOnly ? 1 : 0);
}

bool EditView::isEditable() const
{
    return !viewReadOnly_ && (!document_ || !document_->isReadOnly());
}

bool EditView::canUndo() const
{
    return send(SCI_CANUNDO) != 0;
}

bool EditView::canRedo() const
{
    return send(SCI_CANREDO) != 0;
}

// --- Commands ------------------------------------------------------------------------------------

void EditView::bindKey(QKeyCombination key, EditCommand command)
{
    keyBindings_.insert(Combined(key), command);
}

void EditView::unbindKey(QKeyCombination key)
{
    keyBindings_.remove(Combined(key));
}

void EditView::keyPressEvent(QKeyEvent* event)
{
    if (overtype_ && overtypeCompletion(*event)) {
        event->accept();
        return;
    }
    const QKeyCombination key(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    const auto binding = keyBindings_.constFind(Combined(key));
    if (binding != keyBindings_.constEnd()) {
        runCommand(*binding);
        event->accept();
        return;
    }
    const bool toEnd = key == (Qt::CTRL | Qt::Key_End) || key == (Qt::CTRL | Qt::SHIFT | Qt::Key_End);
    if (toEnd && jumpToDocumentEnd(key.keyboardModifiers() & Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

bool EditView::focusNextPrevChild(bool next)
{
    return tabMovesFocus_ ? QWidget::focusNextPrevChild(next) : false;
}

QMimeData* EditView::toMimeData(const QByteArray& text, bool rectangular) const
{
    return QsciScintilla::toMimeData(WithLfBreaks(text), rectangular);
}

QByteArray EditView::fromMimeData(const QMimeData* source, bool& rectangular) const
{
    // A drop is inserted as it comes: its breaks must be made the document's here.
    static const QByteArray kBreaks[] = {"\r\n", "\r", "\n"};
    const long mode = SendScintilla(SCI_GETEOLMODE);
    const QByteArray& eol = mode == SC_EOL_CR ? kBreaks[1] : mode == SC_EOL_LF ? kBreaks[2] : kBreaks[0];
    return WithLineBreaks(QsciScintilla::fromMimeData(source, rectangular), eol);
}

void EditView::focusInEvent(QFocusEvent* event)
{
    QsciScintilla::focusInEvent(event);
    emit focusEntered();
}

bool EditView::runCommand(EditCommand command, QStringView argument)
{
    overtype_.reset();
    if (beforeCommand_)
        beforeCommand_(*this, command);
    if (IsEditing(command) && !isEditable())
        return false;
    ++commandDepth_;
    bool ran = false;
    {
        // Another view's read-only flag must not stop this one.
        std::optional<EditDocument::ScopedWritable> writable;
        if (document_ && IsEditing(command))
            writable.emplace(*document_);
        ran = editCommand(command, argument);
    }
    --commandDepth_;
    if (ran)
        reportAfterCommand(command, argument);
    return ran;
}

bool EditView::editCommand(EditCommand command, QStringView argument)
{
    if (const unsigned message = ScintillaMessageFor(command)) {
        send(message);
        return true;
    }
    switch (command) {
    case EditCommand::Char:
    case EditCommand::Str:
        return replaceSelection(argument);
    case EditCommand::Tab:
        return typeTab();
    case EditCommand::TabOrIndent:
        if (hasSelection())
            return indentLines(true);
        return typeTab();
    case EditCommand::Indent:
        return indentLines(true);
    case EditCommand::UnIndent:
        return indentLines(false);
    case EditCommand::IndentToPrevIndent:
        return indentLinesToPrevious(true);
    case EditCommand::UnIndentToPrevIndent:
        return indentLinesToPrevious(false);
    case EditCommand::BackspaceOrUnindent:
        send(SCI_SETBACKSPACEUNINDENTS, 1);
        send(SCI_DELETEBACK);
        send(SCI_SETBACKSPACEUNINDENTS, backspaceUnindents_ ? 1 : 0);
        return true;
    case EditCommand::Undo:
        if (!canUndo())
            return false;
        send(SCI_UNDO);
        return true;
    case EditCommand::Redo:
        if (!canRedo())
            return false;
        send(SCI_REDO);
        return true;
    default:
        return false;
    }
}

void EditView::reportAfterCommand(EditCommand command, QStringView argument)
{
    if (afterCommand_)
        afterCommand_(*this, command, argument);
}

void EditView::onCharAdded(int character)
{
    // A CR LF line break is complete with its LF.
    if (character == '\n')
        onLineBroken();
    // Characters our own commands produce (the CR and LF of a new line) are
    // not typing; the after-command hook already heard those commands.
    if (commandDepth_ > 0 || character == '\r' || character == '\n')
        return;
    char16_t units[2];
    const int count = QChar::requiresSurrogates(char32_t(character)) ? 2 : 1;
    if (count == 2) {
        units[0] = QChar::highSurrogate(char32_t(character));
        units[1] = QChar::lowSurrogate(char32_t(character));
    } else {
        units[0] = char16_t(character);
    }
    reportAfterCommand(EditCommand::Char, QStringView(units, count));
}

QByteArray EditView::textBytes(long start, long end) const
{
    QByteArray bytes(end - start + 1, '\0');
    SendScintilla(SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.chop(1);
    return bytes;
}

void EditView::onLineBroken()
{
    const long line = send(SCI_LINEFROMPOSITION, send(SCI_GETCURRENTPOS));
    if (line == 0 || !isEditable())
        return;
    const long endedStart = send(SCI_POSITIONFROMLINE, line - 1);
    const long endedEnd = send(SCI_GETLINEENDPOSITION, line - 1);
    long indentEnd = endedStart;
    while (indentEnd < endedEnd && IsBlank(send(SCI_GETCHARAT, indentEnd)))
        ++indentEnd;
    // Taken before the blanks go: a line of blanks alone still indents the next.
    const QByteArray indentation = textBytes(endedStart, indentEnd);
    send(SCI_BEGINUNDOACTION);
    // Only the user's Enter: a line break the program types keeps what it was given.
    if (!keepBlanks_ && commandDepth_ == 0) {
        long blanks = endedEnd;
        while (blanks > endedStart && IsBlank(send(SCI_GETCHARAT, blanks - 1)))
            --blanks;
        if (blanks < endedEnd)
            send(SCI_DELETERANGE, blanks, endedEnd - blanks);
    }
    if (autoIndent_) {
        // The new line's own blanks give way to the copy, as the characters stood.
        const long start = send(SCI_POSITIONFROMLINE, line);
        const long end = send(SCI_GETLINEENDPOSITION, line);
        long blanks = start;
        while (blanks < end && IsBlank(send(SCI_GETCHARAT, blanks)))
            ++blanks;
        send(SCI_SETTARGETRANGE, start, blanks);
        SendScintilla(SCI_REPLACETARGET, uintptr_t(indentation.size()), indentation.constData());
        send(SCI_SETEMPTYSELECTION, start + indentation.size());
    }
    send(SCI_ENDUNDOACTION);
}

bool EditView::typeTab()
{
    // Scintilla's Tab inside a line's indentation indents by the indent width;
    // with tabs in use a Tab is one tab character wherever it is typed.
    if (useTabs_ && !hasSelection())
        return replaceSelection(u"\t");
    send(SCI_TAB);
    return true;
}

void EditView::setAutoIndent(bool autoIndent)
{
    // QScintilla's own indentation is rebuilt from the indent width and the
    // tab setting; ours copies the characters.
    autoIndent_ = autoIndent;
    QsciScintilla::setAutoIndent(false);
}

void EditView::startCompletionOvertype(int32_t start, CompletionOvertype::OwnTextKey writesOwnText)
{
    overtype_.reset();
    if (!document_ || hasSelection() || start >= caretOffset())
        return;
    const long from = document_->positions().positionFromOffset(start);
    const long end = send(SCI_GETCURRENTPOS);
    overtype_.emplace(from, end, QString::fromUtf8(textBytes(from, end)), send(SCI_GETLENGTH),
                      std::move(writesOwnText));
}

bool EditView::overtypeCompletion(const QKeyEvent& event)
{
    const QString typed = event.text();
    if (typed.isEmpty() && IsModifierKey(event.key()))
        return false;   // the Shift of a ">" to come
    CompletionOvertype run = std::move(*overtype_);
    overtype_.reset();
    const bool plainKey = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!plainKey || typed.isEmpty() || !typed.front().isPrint() || hasSelection())
        return false;
    switch (run.key(typed, send(SCI_GETCURRENTPOS), send(SCI_GETLENGTH))) {
    case CompletionOvertype::Answer::Taken:
        if (!run.finished())
            overtype_ = std::move(run);
        reportAfterCommand(EditCommand::Char, typed);   // the user typed it, though nothing changed
        return true;
    case CompletionOvertype::Answer::ReplaceRest:
        // The completion gives way as if it had never come: taken out of the
        // undo history, so that undo never brings back a text the user typed
        // over; what the user had typed of it is typed again, and the key follows.
        if (undoCompletion(run)) {
            if (!run.typedPart().isEmpty())
                replaceSelection(run.typedPart());
            return false;
        }
        send(SCI_SETSEL, run.restStart(), run.end());   // the key replaces the rest as one typed change
        return false;
    case CompletionOvertype::Answer::Type:
        break;
    }
    return false;
}

bool EditView::undoCompletion(const CompletionOvertype& run)
{
    const long length = send(SCI_GETLENGTH);
    if (!send(SCI_CANUNDO))
        return false;
    send(SCI_UNDO);
    // Only when the last step was the completion and nothing else.
    if (send(SCI_GETLENGTH) == length - (run.end() - run.start()) && send(SCI_GETCURRENTPOS) == run.start() &&
        !hasSelection())
        return true;
    send(SCI_REDO);
    send(SCI_SETEMPTYSELECTION, run.end());
    return false;
}

void EditView::onUpdateUi(int updated)
{
    if (updated & SC_UPDATE_CONTENT) {
        updateLineNumberWidth();
        updateLayoutCache();
    }
    uint32_t changes = 0;
    if (updated & (SC_UPDATE_SELECTION | SC_UPDATE_CONTENT)) {
        changes |= StatusCursor;
        updateCaretLineFrame();
    }
    if (overwriteMode() != lastOverwrite_) {
        lastOverwrite_ = overwriteMode();
        changes |= StatusViewSettings;
    }
    if (changes)
        emit statusChanged(changes);
}

// --- Folding ---------------------------------------------------------------------------------------

void EditView::foldAll(bool contract, bool topLevelOnly)
{
    // Fold levels exist only where the lexer has been.
    send(SCI_COLOURISE, 0, -1);
    if (contract && topLevelOnly) {
        send(SCI_FOLDALL, SC_FOLDACTION_CONTRACT);
        return;
    }
    if (!contract && !topLevelOnly) {
        send(SCI_FOLDALL, SC_FOLDACTION_EXPAND);
        return;
    }
    const long lines = send(SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line) {
        const long level = send(SCI_GETFOLDLEVEL, line);
        if (!(level & SC_FOLDLEVELHEADERFLAG))
            continue;
        if (topLevelOnly && (level & SC_FOLDLEVELNUMBERMASK) != SC_FOLDLEVELBASE)
            continue;
        send(SCI_FOLDLINE, line, contract ? SC_FOLDACTION_CONTRACT : SC_FOLDACTION_EXPAND);
    }
}

void EditView::foldInside(int32_t headerLine, bool contract, bool topLevelOnly)
{
    send(SCI_COLOURISE, 0, -1);
    const long last = send(SCI_GETLASTCHILD, headerLine, -1);
    for (long line = headerLine + 1; line <= last; ++line) {
        if (!(send(SCI_GETFOLDLEVEL, line) & SC_FOLDLEVELHEADERFLAG))
            continue;
        if (topLevelOnly && send(SCI_GETFOLDPARENT, line) != headerLine)
            continue;
        send(SCI_FOLDLINE, line, contract ? SC_FOLDACTION_CONTRACT : SC_FOLDACTION_EXPAND);
    }
}

void EditView::foldLine(int32_t line, bool contract)
{
    send(SCI_COLOURISE, 0, send(SCI_POSITIONFROMLINE, line + 1));
    send(SCI_FOLDLINE, line, contract ? SC_FOLDACTION_CONTRACT : SC_FOLDACTION_EXPAND);
}

int32_t EditView::foldParent(int32_t line) const
{
    send(SCI_COLOURISE, 0, send(SCI_POSITIONFROMLINE, line + 1));
    return int32_t(send(SCI_GETFOLDPARENT, line));
}

// --- Indentation ------------------------------------------------------------------------------------

std::pair<long, long> EditView::blockLines() const
{
    const long start = send(SCI_GETSELECTIONSTART);
    const long end = send(SCI_GETSELECTIONEND);
    const long first = send(SCI_LINEFROMPOSITION, start);
    long last = send(SCI_LINEFROMPOSITION, end);
    // A selection that ends at a line's start does not take that line along.
    if (last > first && send(SCI_POSITIONFROMLINE, last) == end)
        --last;
    return {first, last};
}

bool EditView::shiftLines(long first, long last, const std::function<int(int indent)>& newIndent)
{
    if (!isEditable() || !document_)
        return false;
    const bool caretAtEnd = send(SCI_GETCURRENTPOS) >= send(SCI_GETANCHOR);
    const bool hadSelection = hasSelection();
    {
        EditDocument::ScopedWritable writable(*document_);
        EditDocument::UndoGroup group(*document_);
        for (long line = first; line <= last; ++line) {
            // Empty lines stay empty rather than gaining trailing blanks.
            if (send(SCI_GETLINEENDPOSITION, line) == send(SCI_POSITIONFROMLINE, line))
                continue;
            const int indent = int(send(SCI_GETLINEINDENTATION, line));
            send(SCI_SETLINEINDENTATION, line, std::max(newIndent(indent), 0));
        }
    }
    if (hadSelection) {
        // The block stays selected as whole lines, the caret at the end it was at.
        const long blockStart = send(SCI_POSITIONFROMLINE, first);
        const long blockEnd = send(SCI_POSITIONFROMLINE, last + 1);
        if (caretAtEnd)
            send(SCI_SETSEL, blockStart, blockEnd);
        else
            send(SCI_SETSEL, blockEnd, blockStart);
    }
    return true;
}

bool EditView::indentLines(bool right)
{
    const auto [first, last] = blockLines();
    const int step = int(send(SCI_GETINDENT));
    return shiftLines(first, last, [right, step](int indent) { return right ? indent + step : indent - step; });
}

bool EditView::indentLinesToPrevious(bool right)
{
    const auto [first, last] = blockLines();
    const int current = int(send(SCI_GETLINEINDENTATION, first));
    const int step = int(send(SCI_GETINDENT));
    int target = right ? current + step : std::max(current - step, 0);
    // The nearest earlier line indented further (or less) gives the position.
    for (long line = first - 1; line >= 0 && line >= first - kIndentSearchLines; --line) {
        if (send(SCI_GETLINEINDENTPOSITION, line) == send(SCI_GETLINEENDPOSITION, line))
            continue;
        const int indent = int(send(SCI_GETLINEINDENTATION, line));
        if (right ? indent > current : indent < current) {
            target = indent;
            break;
        }
    }
    const int delta = target - current;
    return shiftLines(first, last, [delta](int indent) { return indent + delta; });
}

// --- Look ----------------------------------------------------------------------------------------------

void EditView::setEditorFont(const QFont& font)
{
    font_ = font;
    applyStyles();
}

void EditView::setEditColors(const EditColors& colors)
{
    colors_ = colors;
    applyStyles();
}

bool EditView::setTabAndIndentWidths(int tabWidth, int indentWidth)
{
    if (tabWidth < 1 || tabWidth > 64 || indentWidth < 0 || indentWidth > 64)
        return false;
    tabWidth_ = tabWidth;
    indentWidth_ = indentWidth;
    send(SCI_SETTABWIDTH, tabWidth_);
    send(SCI_SETINDENT, indentStep());
    updateLayoutCache();
    return true;
}

void EditView::setUseTabs(bool useTabs)
{
    useTabs_ = useTabs;
    send(SCI_SETUSETABS, useTabs ? 1 : 0);
    send(SCI_SETINDENT, indentStep());
}

int EditView::indentStep() const
{
    // With tabs in use, a step narrower than a tab would split tabs into
    // spaces (indent width 1 would make every step one space): one step is
    // then one tab. Wider steps are the user's own choice and stay as set.
    if (indentWidth_ == 0 || (useTabs_ && indentWidth_ < tabWidth_))
        return tabWidth_;
    return indentWidth_;
}

void EditView::setBackspaceUnindents(bool unindents)
{
    backspaceUnindents_ = unindents;
    send(SCI_SETBACKSPACEUNINDENTS, unindents ? 1 : 0);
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

void EditView::setWhitespaceVisible(bool visible)
{
    setWhitespaceVisibility(visible ? WsVisible : WsInvisible);
}

void EditView::setLineEndsVisible(bool visible)
{
    setEolVisibility(visible);
    updateLayoutCache();
}

void EditView::setWrapSymbolVisible(bool visible)
{
    setWrapVisualFlags(visible ? WrapFlagInMargin : WrapFlagNone);
}

void EditView::setTabDrawing(TabDrawing drawing, int spaceDotSize)
{
    send(SCI_SETTABDRAWMODE, drawing == TabDrawing::Arrow ? SCTD_LONGARROW : SCTD_STRIKEOUT);
    send(SCI_SETWHITESPACESIZE, std::clamp(spaceDotSize, 1, 4));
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

void EditView::setCursorBeyondLineEnd(bool allowed)
{
    send(SCI_SETVIRTUALSPACEOPTIONS, allowed ? SCVS_USERACCESSIBLE : SCVS_NONE);
}

void EditView::setPreciseScrollbars(bool precise)
{
    send(SCI_SETSCROLLWIDTHTRACKING, precise ? 1 : 0);
}

void EditView::setLineMarkerColors(int kind, const QColor& background, const QColor& text)
{
    if (kind < 1 || kind > EditDocument::kLineMarkerKinds)
        return;
    // No colours: the marked lines look like any other (an invalid colour would paint them black).
    const bool coloured = background.isValid();
    send(SCI_MARKERDEFINE, kind, coloured ? SC_MARK_BACKGROUND : SC_MARK_EMPTY);
    send(SCI_INDICSETSTYLE, EditDocument::kTextColorIndicatorBase + kind, coloured ? INDIC_TEXTFORE : INDIC_HIDDEN);
    if (coloured) {
        SendScintilla(SCI_MARKERSETBACK, kind, background);
        SendScintilla(SCI_INDICSETFORE, EditDocument::kTextColorIndicatorBase + kind,
                      ReadableTextColor(text, background));
        colouredLineMarkers_ |= 1L << kind;
    } else {
        colouredLineMarkers_ &= ~(1L << kind);
    }
    updateCaretLineFrame();
}

void EditView::setFlashColors(const QColor& background, const QColor& text)
{
    SendScintilla(SCI_MARKERSETBACK, EditDocument::kFlashMarker, background);
    SendScintilla(SCI_INDICSETFORE, EditDocument::kFlashTextIndicator, ReadableTextColor(text, background));
    colouredLineMarkers_ |= 1L << EditDocument::kFlashMarker;
    updateCaretLineFrame();
}

void EditView::updateCaretLineFrame()
{
    const long marks = send(SCI_MARKERGET, send(SCI_LINEFROMPOSITION, send(SCI_GETCURRENTPOS)));
    const bool framed = (marks & colouredLineMarkers_) != 0 ||
                        ContrastRatio(colors_.text, colors_.selectedLineBackground) < kReadableContrast;
    if (framed == caretLineFramed_)
        return;
    caretLineFramed_ = framed;
    send(SCI_SETCARETLINEFRAME, framed ? kCaretLineFrameWidth : 0);
}

void EditView::setHighlightColor(const QColor& color)
{
    SendScintilla(SCI_INDICSETFORE, EditDocument::kHighlightIndicator, color);
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_EditView.cpp"
