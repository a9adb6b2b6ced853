// EditView: construction, the document a view shows, and its look (font,
// colours, tabs, markers, the caret line). The view's other concerns live
// beside it, each in its own file so that none grows too long to read:
// EditViewWrapping.cpp (wrapping, the widest line, margins and ruler),
// EditViewCaret.cpp (caret, selection, scrolling, editing state),
// EditViewCommands.cpp (keys, the command dispatcher, typing, completion
// overtype) and EditViewBlocks.cpp (folding and block indentation).

#include "gui/EditView.h"

#include "gui/EditDocument.h"
#include "gui/KeywordLexer.h"
#include "gui/LightAccessibility.h"
#include "gui/ReadableColors.h"

#include <QEvent>
#include <QFontMetricsF>

#include <algorithm>

namespace {

// The frame that shows the caret's line where its background would hide text.
constexpr int kCaretLineFrameWidth = 2;
// Scintilla keeps the measured widths of short runs of text (a tag, a name,
// a few words) for the next layout. Its default of 1024 runs is spent within
// a few hundred lines of a page; this many keeps the runs a page repeats,
// at some hundred bytes each.
constexpr unsigned long kPositionCacheRuns = 16384;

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
