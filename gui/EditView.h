#pragma once
// EditView: an editor window showing an EditDocument. It speaks the program's
// units: caret, selection and every offset count UTF-16 code units (through the
// document's Utf16Positions), lines are 0-based. Use these operations, not
// QScintilla's own line/index helpers, which count code points.
//
// Editor commands run through one dispatcher (runCommand) with a before-command
// hook that may swap the command and an after-command hook that also hears
// typed characters. Keys that the main window's menus own are taken out of
// QScintilla's key map, so the menus' shortcuts fire while a view has the focus;
// keys of our own (Tab, Shift+Tab, ...) go through the dispatcher.
//
// The class is defined in several files, one per concern: EditView.cpp
// (construction, document, look), EditViewWrapping.cpp (wrapping, the widest
// line, margins and ruler), EditViewCaret.cpp (caret, selection, scrolling),
// EditViewCommands.cpp (keys, dispatcher, typing) and EditViewBlocks.cpp
// (folding and block indentation).

#include "gui/CompletionOvertype.h"
#include "gui/EditCommand.h"
#include "gui/HugeLineStyler.h"
#include "gui/SchemeStyling.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class EditDocument;

class EditView : public QsciScintilla {
    Q_OBJECT

public:
    // Bits of statusChanged.
    enum StatusChange : uint32_t {
        StatusCursor = 0x1,       // caret or selection moved
        StatusViewSettings = 0x2, // insert/overwrite toggled
    };
    enum class WrapMode { None, Window, Ruler };
    enum class TabDrawing { Arrow, Line };

    using BeforeCommandHook = std::function<void(EditView& view, EditCommand& command)>;
    using AfterCommandHook = std::function<void(EditView& view, EditCommand command, QStringView argument)>;

    explicit EditView(QWidget* parent = nullptr);
    ~EditView() override;

    // --- Document ----------------------------------------------------------------
    // Shows the document (null: an empty text of the view's own). The view
    // applies its tab and indent settings and the document's schemes.
    void setEditDocument(EditDocument* document);
    EditDocument* editDocument() const { return document_; }

    // --- Caret and selection (UTF-16 offsets) --------------------------------------
    int32_t caretOffset() const;
    int32_t anchorOffset() const;
    // The selection's bounds in text order, whichever end the caret is at.
    int32_t selectionStart() const;
    int32_t selectionEnd() const;
    bool hasSelection() const;
    int32_t caretLine() const;
    int32_t caretColumn() const;
    // Places the caret without a selection and without scrolling; an offset
    // inside a line break or a surrogate pair goes to its start.
    void setCaretOffset(int32_t offset);
    void setSelection(int32_t anchor, int32_t caret);
    QString selectedText() const;
    // Replaces the selection (or inserts at the caret); the caret ends after the
    // text. False when the view or its document is read-only.
    bool replaceSelection(QStringView text);
    // The same as one change that keeps the markers of the selected lines on
    // the lines that take their place; the new text ends up selected.
    bool replaceSelectionLineByLine(QStringView text);
    // The text from start to the caret was just completed by the program: the
    // keys typed next may run over it (CompletionOvertype); any command ends that.
    void startCompletionOvertype(int32_t start, CompletionOvertype::OwnTextKey writesOwnText);
    // Scrolls the caret into view, opening folds that hide it.
    void ensureCaretVisible();
    // For a jump (to a message, bookmark, search hit or line): the caret's line,
    // all its rows where they fit, comes into view with lines of context around
    // it, centred when the view has to scroll; a line already well inside the
    // view stays where it is.
    void revealCaretLine();
    int32_t firstVisibleLine() const;
    void setFirstVisibleLine(int32_t line);
    int32_t documentLineFromVisible(int32_t visibleLine) const;

    // --- Editing state ----------------------------------------------------------------
    // The view's own read-only flag, apart from the document's.
    void setViewReadOnly(bool readOnly);
    bool isViewReadOnly() const { return viewReadOnly_; }
    // Neither the view nor its document is read-only.
    bool isEditable() const;
    bool canUndo() const;
    bool canRedo() const;

    // --- Commands -----------------------------------------------------------------------
    // Runs a command (after the before-command hook); false when it could not
    // run, for instance an edit on a read-only view.
    bool runCommand(EditCommand command, QStringView argument = {});
    void setBeforeCommandHook(BeforeCommandHook hook) { beforeCommand_ = std::move(hook); }
    void setAfterCommandHook(AfterCommandHook hook) { afterCommand_ = std::move(hook); }
    // Keys handled by the dispatcher, as QKeyCombination values.
    void bindKey(QKeyCombination key, EditCommand command);
    void unbindKey(QKeyCombination key);
    const QHash<int, EditCommand>& keyBindings() const { return keyBindings_; }
    void setKeyBindings(const QHash<int, EditCommand>& bindings) { keyBindings_ = bindings; }
    // Tab and Shift+Tab move the focus instead of reaching the dispatcher.
    void setTabKeyMovesFocus(bool moves) { tabMovesFocus_ = moves; }

    // --- Folding ------------------------------------------------------------------------------
    void foldAll(bool contract, bool topLevelOnly);
    // Folds or unfolds the folds inside the fold that starts at headerLine.
    void foldInside(int32_t headerLine, bool contract, bool topLevelOnly);
    void foldLine(int32_t line, bool contract);
    // The line of the fold that holds line, or -1.
    int32_t foldParent(int32_t line) const;

    // --- Indentation (the selected lines, or the caret's line) ------------------------------
    bool indentLines(bool right);
    bool indentLinesToPrevious(bool right);

    // --- Look ----------------------------------------------------------------------------------
    void setEditorFont(const QFont& font);
    const QFont& editorFont() const { return font_; }
    void setEditColors(const EditColors& colors);
    const EditColors& editColors() const { return colors_; }
    // Both or neither: tab width 1..64, indent width 0..64 (0: the tab width).
    bool setTabAndIndentWidths(int tabWidth, int indentWidth);
    int tabWidthSetting() const { return tabWidth_; }
    int indentWidthSetting() const { return indentWidth_; }
    // The columns one indentation step (Tab in the indentation, the block
    // commands, BackSpace that unindents) moves.
    int indentStep() const;
    void setUseTabs(bool useTabs);
    // Enter gives the new line the indentation characters of the line it ended.
    void setAutoIndent(bool autoIndent) override;
    bool autoIndents() const { return autoIndent_; }
    // Without it Enter drops the blanks at the end of the line it ends.
    void setKeepBlanks(bool keep) { keepBlanks_ = keep; }
    bool keepsBlanks() const { return keepBlanks_; }
    void setBackspaceUnindents(bool unindents);
    void setLineNumbersVisible(bool visible, int leftPadding = 4, int rightPadding = 0);
    void setFoldMarginVisible(bool visible);
    void setBookmarkMarginVisible(bool visible);
    void setWhitespaceVisible(bool visible);
    void setLineEndsVisible(bool visible);
    void setWrapSymbolVisible(bool visible);
    void setTabDrawing(TabDrawing drawing, int spaceDotSize);
    void setRuler(bool visible, int column);
    // The layout cache and wrapping that suit the document's longest line;
    // the document calls it after each load.
    void updateLayoutCache();
    // The wrapping asked for. The view wraps only text that needs it: while
    // every line fits, Scintilla's own wrapping stays off.
    void setWordWrap(WrapMode mode);
    WrapMode wordWrap() const { return wrapMode_; }
    void setCursorBeyondLineEnd(bool allowed);
    void setPreciseScrollbars(bool precise);
    void setLineMarkerColors(int kind, const QColor& background, const QColor& text);
    void setFlashColors(const QColor& background, const QColor& text);
    void setHighlightColor(const QColor& color);

signals:
    void statusChanged(uint32_t changes);
    void focusEntered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Copies and drags carry LF breaks; pasted and dropped text takes the document's.
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;

private:
    // Scintilla's read-only flag is per document; commands check ours first.
    bool editCommand(EditCommand command, QStringView argument);
    void reportAfterCommand(EditCommand command, QStringView argument);
    void onCharAdded(int character);
    void onLineBroken();
    bool typeTab();
    // Whether the key ran over the completion; it may have selected the completed rest for the key to replace.
    bool overtypeCompletion(const QKeyEvent& event);
    // Takes the completion back out of the document and the undo history, when the last undo step is it.
    bool undoCompletion(const CompletionOvertype& run);
    QByteArray textBytes(long start, long end) const;
    void onUpdateUi(int updated);
    void applyStyles();
    // The styles of the document's schemes, unless the view has them already:
    // new styles throw away every width Scintilla has measured.
    void applySchemeStyles();
    void applyDocumentSettings();
    void defineMarkers();
    void unbindMenuKeys();
    void updateLineNumberWidth();
    void updateRulerWrap();
    // The caret's line keeps the colours of its marks (their text is chosen
    // to read on them) and shows itself by a frame; so does a caret-line
    // colour on which the editor's text would not read.
    void updateCaretLineFrame();
    // Wrapping as asked, unless the document has a huge line or all its lines
    // fit; whether it has a huge line.
    bool updateWrap();
    // The huge lines on screen styled and split, before Scintilla lays them out.
    void prepareHugeLinesOnScreen();
    // The lines on screen styled, when the styling is far behind them, without
    // the text before them, before Scintilla wraps them.
    void styleWrappedLinesOnScreen();
    // Whether the document's widest line fits the text area as it stands.
    bool allLinesFit() const;
    void scrollCaretIntoView();
    // The rows the line takes on screen (1 unless it wraps).
    long lineRows(long line) const;
    // Whether the line shows with context rows above and below it, or as close to that as the text allows.
    bool lineWellInView(long line, long rows, long context) const;
    // Ctrl+End (extend: with Shift) without wrapping the whole text first;
    // false when Scintilla's own jump costs nothing (no wrapping).
    bool jumpToDocumentEnd(bool extend);
    long caretPosition(int32_t offset) const;
    long send(unsigned message, unsigned long wParam = 0, long lParam = 0) const;
    // The lines a block command works on.
    std::pair<long, long> blockLines() const;
    bool shiftLines(long first, long last, const std::function<int(int indent)>& newIndent);

    // The margins' numbers, here because construction, the markers and the
    // wrapping width all use them.
    static constexpr int kLineNumberMargin = 0;
    static constexpr int kBookmarkMargin = 1;
    static constexpr int kFoldMargin = 2;

    QPointer<EditDocument> document_;
    QMetaObject::Connection schemesConnection_;
    BeforeCommandHook beforeCommand_;
    AfterCommandHook afterCommand_;
    QHash<int, EditCommand> keyBindings_;
    QFont font_;
    EditColors colors_;
    // The schemes the styles were last made from; held, so that no other
    // scheme can take their place in memory and pass for them.
    std::shared_ptr<const SyntaxScheme> styledSyntax_;
    std::shared_ptr<const ColorScheme> styledColors_;
    int tabWidth_ = 4;
    int indentWidth_ = 0;
    bool useTabs_ = true;
    bool backspaceUnindents_ = false;
    bool viewReadOnly_ = false;
    bool tabMovesFocus_ = false;
    bool lineNumbersVisible_ = false;
    int lineNumberPadding_ = 4;
    int rulerColumn_ = 80;
    WrapMode wrapMode_ = WrapMode::None;
    int commandDepth_ = 0;
    bool lastOverwrite_ = false;
    int lineNumberDigits_ = 0;
    int layoutCache_ = 0;
    bool autoIndent_ = false;
    bool keepBlanks_ = true;
    std::optional<CompletionOvertype> overtype_;
    // The markers that colour their lines' backgrounds, as a Scintilla marker mask.
    long colouredLineMarkers_ = 0;
    bool caretLineFramed_ = false;
    double widestCharacter_ = 0;
    int caretCorrections_ = 0;
    bool wrapAskedBefore_ = false;
    HugeLineStyler hugeLines_{*this};
    bool painting_ = false;
};
