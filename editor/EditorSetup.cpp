/*
 * Applies the program's settings to edit documents and views. A document gets its change reports,
 * schemes and parse limit from SetupEditDocument; a view gets fonts, colors, widths and mode from
 * SetupEditView, and its text from AttachEditDocument, which also picks the scrollbar precision by
 * the text's length. The remaining functions reapply parts of the look to an existing view. The
 * settings are reached through the global prg and the main window through MainForm(), and either
 * may be absent.
 */
#include "editor/EditorSetup.h"

#include "editor/MainFormServices.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "platform/CharClass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/WinColor.h"

#include <QApplication>
#include <QObject>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kDefaultTabWidth = 4;
constexpr int kDefaultIndentWidth = 1;

// One look for up to three fonts: the glyph texts, and how the view draws tabs and space dots.
// Unused font slots are null.
struct GlyphRow {
    const char16_t* fonts[3];
    SpecialCharGlyphs glyphs;
    EditView::TabDrawing tabDrawing;
    int spaceDotSize;
};

// The last row serves every other font.
const GlyphRow kGlyphRows[] = {
    {{u"Courier New", u"Lucida Console", nullptr}, {u"#9472", u"#9658", u"#8729"}, EditView::TabDrawing::Arrow, 2},
    {{u"Consolas", u"Segoe UI", u"Verdana"}, {u"#8213", u"#$BB", u"#8729"}, EditView::TabDrawing::Arrow, 2},
    {{u"Courier", nullptr, nullptr}, {u"#$BB", u"#$BB", u"#$B7"}, EditView::TabDrawing::Line, 1},
    {{nullptr, nullptr, nullptr}, {u"#$BB", u"#$BB", u"#8729"}, EditView::TabDrawing::Line, 2},
};

// The whole name must match, ignoring case: "consolas" gets the second row, while "Arial" matches
// none and gets the last. The fallback is taken by position, so new rows belong before it.
const GlyphRow& GlyphRowFor(const QString& fontName)
{
    const std::u16string name = fontName.toStdU16String();
    for (const GlyphRow& row : kGlyphRows) {
        for (const char16_t* font : row.fonts) {
            if (font && platform::CompareNoCase(name.c_str(), font) == 0)
                return row;
        }
    }
    return kGlyphRows[std::size(kGlyphRows) - 1];
}

// ColorsFromSettings and ApplyTabWidths dereference prg->Config unchecked, so their callers must
// pass this test first.
bool HasSettings()
{
    return prg && prg->Interface && prg->Config;
}

EditColors ColorsFromSettings()
{
    const prgconfigclass& config = *prg->Config;
    EditColors colors;
    colors.text = platform::ColorFromWinColor(config.EditorFontColor);
    colors.background = platform::ColorFromWinColor(config.EditorBackgroundColor);
    colors.lineNumbers = platform::ColorFromWinColor(config.EditorLineNumberColor);
    colors.selectedLineBackground = platform::ColorFromWinColor(config.EditorSelectedLineBgColor);
    colors.foldLines = Qt::black;
    return colors;
}

// A width the view refuses puts both settings back to their defaults.
void ApplyTabWidths(EditView& view, bool retry)
{
    prgconfigclass& config = *prg->Config;
    if (view.setTabAndIndentWidths(config.TabWidth, config.IndentWidth))
        return;
    config.TabWidth = kDefaultTabWidth;
    config.IndentWidth = kDefaultIndentWidth;
    // The defaults reach this view at once only with retry; the main window is then asked to
    // refresh as well, because the settings it shares have changed.
    if (retry) {
        view.setTabAndIndentWidths(config.TabWidth, config.IndentWidth);
        if (MainFormServices* form = MainForm())
            form->RefreshUI(MainFormServices::kRefreshParseLimit);
    }
}

} // namespace

void SetupEditDocument(EditDocument* document, uint32_t flags)
{
    if (!document)
        return;
    if (flags & kReportModifiedChanges) {
        // The document is also the connection's context, so the captured pointer cannot be used
        // after the document is gone. A second call with this flag would connect again and report
        // each change twice.
        QObject::connect(document, &EditDocument::modifiedChanged, document, [document](bool) {
            if (MainFormServices* form = MainForm())
                form->DocChanged(*document);
        });
    }
    MainFormServices* form = MainForm();
    // The master document is the source of the schemes and must not be assigned to itself.
    if (EditDocument* master = form ? form->MasterEditDocument() : nullptr; master && master != document)
        document->assignSchemes(*master);
    if (prg && prg->Interface)
        document->setMaxLineLengthToParse(prg->Interface->EditorMaxLineLengthToParse);
}

void SetupEditView(EditView* view, int mode)
{
    if (!view || !HasSettings())
        return;
    ApplyTabWidths(*view, true);
    view->setEditColors(ColorsFromSettings());
    // A copy takes the color here, leaving the stored EditorFont as it is;
    // ApplyEditViewFontAndColors writes the color into the setting itself.
    FontDescription font = prg->Config->EditorFont;
    font.color = prg->Config->EditorFontColor;
    view->setEditorFont(font.ToInstalledFixedQFont());
    view->setAutoCompletionSource(QsciScintilla::AcsNone);
    view->setPreciseScrollbars(true);
    MainFormServices* form = MainForm();
    // Views share the key bindings of the first one, which keeps its own.
    if (EditView* first = form ? form->FirstEditView() : nullptr; first && first != view)
        view->setKeyBindings(first->keyBindings());
    if (mode == kMessageView) {
        view->setViewReadOnly(true);
        view->setTabKeyMovesFocus(true);
        view->setWordWrap(EditView::WrapMode::Window);
        // Lines wrap at the window's edge, so there is nothing to scroll to sideways.
        view->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, 0UL);
    }
}

void AttachEditDocument(EditView* view, EditDocument* document)
{
    if (!view || !document)
        return;
    // The limit is inclusive: without settings, a document of length 200000 still gets precise
    // scrollbars and one of 200001 does not.
    const int32_t preciseLimit = prg && prg->Interface ? prg->Interface->EditorPreciseScrollbarsMaxSize : 200000;
    // The earlier state is restored rather than plain true, because AttachNewVersionText calls
    // this with updates already off and must not have them turned on before it has placed the
    // caret.
    const bool updates = view->updatesEnabled();
    view->setUpdatesEnabled(false);
    view->setPreciseScrollbars(document->length() <= preciseLimit);
    // Attaching detaches the document shown. No empty text in between: a
    // new text makes the view forget the widths it has measured, which a
    // tab switch back to a page would need all again.
    view->setEditDocument(document);
    view->setUpdatesEnabled(updates);
    if (MainFormServices* form = MainForm())
        form->ResetDynamicHelp();
}

void AttachNewVersionText(EditView* view, EditDocument* document, bool keepPlace)
{
    if (!view || !document)
        return;
    // The place has to be read before attaching, while the view still shows the old text.
    const int32_t topLine = view->firstVisibleLine();
    const int32_t caretLine = view->caretLine();
    const int32_t caretColumn = view->caretColumn();
    // One paint, of the new text where the user left the old.
    const bool updates = view->updatesEnabled();
    view->setUpdatesEnabled(false);
    AttachEditDocument(view, document);
    if (keepPlace && document->lineCount() > 0) {
        const int32_t line = std::min(caretLine, document->lineCount() - 1);
        view->setCaretOffset(document->lineStart(line) + std::min(caretColumn, document->lineLength(line)));
        // Set after the caret, so that any scrolling caused by moving the caret does not decide
        // the final top line.
        view->setFirstVisibleLine(topLine);
    } else {
        view->setCaretOffset(0);
        view->setFirstVisibleLine(0);
    }
    view->setUpdatesEnabled(updates);
}

void ApplyEditViewGutterAndTabs(EditView* view, int what)
{
    if (!view || !HasSettings())
        return;
    if (what == kGutterAndTabsAll) {
        // The part constants must run without gaps from kGutterBars to kTabAndIndentWidths, and
        // kGutterAndTabsAll must lie outside that range, or this call would recurse without end.
        for (int part = kGutterBars; part <= kTabAndIndentWidths; ++part)
            ApplyEditViewGutterAndTabs(view, part);
        return;
    }
    const interfaceclass& settings = *prg->Interface;
    switch (what) {
    case kGutterBars: {
        const bool folding = settings.Flags4 & interfaceclass::kFlags4FoldingBarShown;
        // The last argument depends on the folding bar, so a change of that flag alone also
        // requires the line numbers to be set again.
        view->setLineNumbersVisible(settings.InterfaceFlags40 & interfaceclass::kInterfaceFlags40LineNumbersShown, 4,
                                    folding ? 0 : 7);
        view->setFoldMarginVisible(folding);
        view->setBookmarkMarginVisible(settings.Flags4 & interfaceclass::kFlags4BookmarkBarShown);
        break;
    }
    case kSpecialCharacters: {
        const bool special = settings.Flags2V45 & interfaceclass::kFlags2V45SpecialCharsShown;
        view->setWhitespaceVisible(special);
        view->setLineEndsVisible(special);
        view->setWrapSymbolVisible(settings.Flags3 & interfaceclass::kFlags3WrapSymbolShown);
        break;
    }
    case kTabAndIndentWidths:
        ApplyTabWidths(*view, false);
        break;
    default:
        break;
    }
}

void ApplyEditViewFontAndColors(EditView* view, uint32_t flags)
{
    if (!view || !HasSettings())
        return;
    prgconfigclass& config = *prg->Config;
    // Starting from the view's present colors lets the message look replace just text and
    // background and keep the others.
    EditColors colors = view->editColors();
    if (flags & kMessageViewLook) {
        QFont font = QApplication::font();
        // A font sized in pixels reports a point size of -1; the max turns that into 1, so
        // setPointSize gets a positive value. A 9 point font becomes 10.
        font.setPointSize(std::max(font.pointSize(), 1) + 1);
        view->setEditorFont(font);
        colors.text = platform::ColorFromWinColor(config.EditorFontColor);
        colors.background = platform::ColorFromWinColor(config.EditorBackgroundColor);
        view->setEditColors(colors);
        return;
    }
    if (!(flags & kEditorViewLook))
        return;
    config.EditorFont.color = config.EditorFontColor;
    const QFont font = config.EditorFont.ToInstalledFixedQFont();
    view->setEditorFont(font);
    // Chosen by the family of the font given to the view, which may differ from the configured
    // name.
    SetSpecialCharGlyphs(view, font.family());
    view->setEditColors(ColorsFromSettings());
}

SpecialCharGlyphs SpecialCharGlyphsFor(const QString& fontName)
{
    return GlyphRowFor(fontName).glyphs;
}

void SetSpecialCharGlyphs(EditView* view, const QString& fontName)
{
    if (!view)
        return;
    // Of the row, just the tab drawing and the dot size go to the view; the glyph texts are
    // available through SpecialCharGlyphsFor.
    const GlyphRow& row = GlyphRowFor(fontName);
    view->setTabDrawing(row.tabDrawing, row.spaceDotSize);
}

void NormalizeSelection(EditView*) {}
