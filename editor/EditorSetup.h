#pragma once
// Editor documents and views set up from the settings: the schemes and parse
// limit every document takes, the look and behaviour of the editor views and
// the message view, the gutter, the special characters and the tab widths.

#include <QString>

#include <cstdint>

class EditDocument;
class EditView;

// SetupEditView modes.
enum : int {
    kEditorView = 0,     // the two editor views of the main window
    kStructureView = 1,  // a read-only view that takes the common part only
    kMessageView = 2,    // the read-only view of the results window
};

// Flag of SetupEditDocument: the document's modified-state changes are reported to the main window.
inline constexpr uint32_t kReportModifiedChanges = 0x40;
// Every document takes copies of the main window's scheme collections and
// the parse limit of the settings.
void SetupEditDocument(EditDocument* document, uint32_t flags);
// The common part (tab and indent widths, colours, font, no code completion,
// precise scroll bars, the first editor view's key bindings for the others),
// then the message view's own part for kMessageView. The main window connects
// its own handlers (focus, status, commands, pop-up menus).
void SetupEditView(EditView* view, int mode);
// Shows the document in the view, with precise scroll bars only for a
// document of at most "EditorPreciseScrollbarsMaxSize" characters.
void AttachEditDocument(EditView* view, EditDocument* document);
// Shows a document's new version (a tool's output, or a version taken back)
// in the view that showed the version before it. With keepPlace the caret
// stays on its line and column and the view on its first line, as far as the
// new text reaches; else both go to the start.
void AttachNewVersionText(EditView* view, EditDocument* document, bool keepPlace);
// What ApplyEditViewGutterAndTabs applies.
enum : int {
    kGutterAndTabsAll = 0,
    kGutterBars = 1,
    kSpecialCharacters = 2,
    kTabAndIndentWidths = 3,
};
void ApplyEditViewGutterAndTabs(EditView* view, int what);
// Flags of ApplyEditViewFontAndColors (kMessageViewLook wins).
inline constexpr uint32_t kEditorViewLook = 0x1;    // the editor views' font and colours
inline constexpr uint32_t kMessageViewLook = 0x4;   // the message view's
void ApplyEditViewFontAndColors(EditView* view, uint32_t flags);

// The glyphs the settings choose for tabs and blanks by the editor font's
// name, as character notations ("#" and a decimal, or "#$" and a hexadecimal code point).
struct SpecialCharGlyphs {
    const char16_t* tabTail;
    const char16_t* tabHead;
    const char16_t* space;
};
SpecialCharGlyphs SpecialCharGlyphsFor(const QString& fontName);
// Draws tabs and blanks in the view as close to those glyphs as the view can.
void SetSpecialCharGlyphs(EditView* view, const QString& fontName);

// The view keeps its selection's bounds in order and the caret apart, so a
// selection never needs turning round: nothing to do.
void NormalizeSelection(EditView* view);
