#pragma once
// EditDocument: the text of one open document, with everything that belongs to
// the text rather than to a window: lines, undo history, modified and
// read-only state, code page and byte-order mark, syntax schemes, line markers
// and bookmarks. It holds a Scintilla document in a hidden host editor, so the
// program reads and edits documents that no view shows; EditViews attach to it
// to show it.
//
// Units: offsets, lengths and columns count UTF-16 code units, lines are
// 0-based, and an empty document has no lines. Line breaks are CR LF in memory,
// whatever the text brought: every text that comes in is converted, so line
// tools and offsets see one kind of break (saving applies the configured style).

#include "gui/EditBookmarks.h"
#include "gui/SchemeCollection.h"
#include "gui/TextLineSource.h"
#include "gui/Utf16Positions.h"

#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class EditView;
class ReplacementMap;
class IdleStyler;
class QsciScintilla;

class EditDocument : public QObject, public TextLineSource {
    Q_OBJECT

public:
    // The line marker kinds, by the engine messages whose lines they mark; 0 is none.
    static constexpr int kNoLineMarker = 0;
    static constexpr int kErrorLineMarker = 1;
    static constexpr int kWarningLineMarker = 2;
    static constexpr int kMessageLineMarker = 3;
    // Scintilla marker and indicator numbers shared with EditView, which defines how they look.
    static constexpr int kLineMarkerKinds = 3;        // kinds 1..3 use markers 1..3
    static constexpr int kFlashMarker = 8;            // drawn over the kind markers
    static constexpr int kBookmarkMarkerBase = 10;    // bookmarks "0".."9" use markers 10..19
    static constexpr int kTextColorIndicatorBase = 20; // kind k: indicator 20 + k; the flash: 20 + 4
    static constexpr int kFlashTextIndicator = kTextColorIndicatorBase + 4;
    static constexpr int kHighlightIndicator = 25;
    // The markers whose lines take a text colour.
    static constexpr long kLineColorMarkers = 0b1110 | (1L << kFlashMarker);
    static constexpr long kBookmarkGlyphMarkers = 0x3FFL << kBookmarkMarkerBase;

    // Search options of find().
    enum FindFlag : uint32_t {
        FindMatchCase = 0x1,
        FindWholeWord = 0x2,
        FindRegularExpression = 0x4, // ECMAScript syntax
    };

    explicit EditDocument(QObject* parent = nullptr);
    ~EditDocument() override;
    EditDocument(const EditDocument&) = delete;
    EditDocument& operator=(const EditDocument&) = delete;

    // --- Reading -------------------------------------------------------------
    int32_t length() const;
    int32_t lineCount() const override;
    QString lineText(int32_t line) const override;
    int32_t lineStart(int32_t line) const;  // -1 for a line the document does not have
    int32_t lineLength(int32_t line) const; // without the line break; -1 likewise
    int32_t lineFromOffset(int32_t offset) const;
    QString text() const;
    QString textRange(int32_t offset, int32_t length) const;
    // Calls visit for every line in order, each decoded once; for savers and
    // copies of whole documents.
    void forEachLine(const std::function<void(int32_t line, const QString& text)>& visit) const;
    // The whole text as the document holds it: UTF-8, its line breaks as they
    // are (CR LF, or CR or LF alone). Valid until the next change.
    QByteArrayView utf8Text() const;
    // Bytes [position, position + length) of it, cut at the text's end: unlike
    // the whole text, a stretch away from the last edit moves nothing. Valid
    // until the next change.
    QByteArrayView utf8Range(long position, long length) const;
    // The first match of text in the stretch from `from` to `to` (backwards when
    // to < from); offset -1 when there is none.
    Utf16Positions::Span find(QStringView text, int32_t from, int32_t to, uint32_t flags) const;

    // --- Replacing the text ------------------------------------------------------
    // A new text (a load or reload): no undo step, the undo history emptied, the
    // document not modified, bookmarks and line markers dropped. Works on a
    // read-only document too.
    void loadText(QStringView text);

    // Bytes [position, position + length) replaced by bytes as one change, for
    // a run of replacements (map) built as one text: bookmarks and line markers
    // inside the stretch keep their places in the text the run leaves, rather
    // than all falling to the start of the change. False when read-only.
    bool replaceStretch(long position, long length, QByteArrayView bytes, const ReplacementMap& map);

    // The same for a text that arrives in pieces (a file read in blocks), so the
    // whole text never needs to exist twice. The document is complete when the
    // loader finishes or is destroyed.
    class Loader {
    public:
        // expectedLength, in UTF-16 units, only reserves room in advance.
        explicit Loader(EditDocument& document, int64_t expectedLength = 0);
        ~Loader();
        Loader(const Loader&) = delete;
        Loader& operator=(const Loader&) = delete;

        void append(QStringView text);
        // Text that is well-formed UTF-8 already, cut between characters: it
        // goes in as it is, but for its line breaks.
        void appendUtf8(QByteArrayView text);
        void finish();

    private:
        void flush();

        EditDocument& document_;
        QByteArray buffer_;
        bool pendingCr_ = false;
        char16_t pendingHighSurrogate_ = 0;
        bool finished_ = false;
    };

    // Edits made by the program: undoable, refused (false) on a read-only document.
    bool setText(QStringView text);
    bool insertText(int32_t offset, QStringView text);
    bool deleteText(int32_t offset, int32_t length);
    bool replaceText(int32_t offset, int32_t length, QStringView text);

    // --- State -------------------------------------------------------------------
    bool isModified() const;
    // false marks the present text as saved; true marks the document changed even
    // though its text may equal the saved one (until the next save point).
    void setModified(bool modified);
    // The document's own flag. A view may also be read-only; see EditView.
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    // 0 until a code page is set.
    int32_t codePage() const { return codePage_; }
    void setCodePage(int32_t codePage) { codePage_ = codePage; }
    bool usesBom() const { return usesBom_; }
    void setUsesBom(bool usesBom) { usesBom_ = usesBom; }

    // --- Undo --------------------------------------------------------------------
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    void emptyUndoBuffer();
    // Everything edited while a group lives is undone in one step; groups nest.
    class UndoGroup {
    public:
        explicit UndoGroup(EditDocument& document);
        ~UndoGroup();
        UndoGroup(const UndoGroup&) = delete;
        UndoGroup& operator=(const UndoGroup&) = delete;

    private:
        EditDocument& document_;
    };

    // --- Schemes -------------------------------------------------------------------
    SchemeCollection& syntaxSchemes() { return syntaxSchemes_; }
    const SchemeCollection& syntaxSchemes() const { return syntaxSchemes_; }
    SchemeCollection& colorSchemes() { return colorSchemes_; }
    const SchemeCollection& colorSchemes() const { return colorSchemes_; }
    // Takes copies of another document's collections (the loaded schemes are shared).
    void assignSchemes(const EditDocument& source);
    // Activates a loaded scheme by name; an empty name activates none (plain text).
    // Throws ESchemeError when no item of that name holds a loaded scheme.
    void setActiveSyntaxScheme(const QString& name);
    void setActiveColorScheme(const QString& name);
    const QString& activeSyntaxSchemeName() const { return activeSyntaxName_; }
    const QString& activeColorSchemeName() const { return activeColorName_; }
    const SyntaxScheme* activeSyntaxScheme() const { return activeSyntax_.get(); }
    const ColorScheme* activeColorScheme() const { return activeColor_.get(); }
    // The characters that end words, besides white space.
    void setWordSeparators(const QString& separators);
    const QString& wordSeparators() const { return wordSeparators_; }
    // Lines longer than this are not styled by our own lexer (0: no limit).
    void setMaxLineLengthToParse(int32_t length);
    int32_t maxLineLengthToParse() const { return maxLineLengthToParse_; }
    // A line this long takes seconds to show: every character of a shown line
    // is measured, and wrapping it splits it into a million pieces.
    static constexpr long kHugeLineBytes = 1L << 20;
    // Whether some line is longer than kHugeLineBytes.
    bool hasHugeLine() const { return widestLine().bytes > kHugeLineBytes; }
    // How wide the widest line may be drawn: its bytes (never fewer than its
    // characters) and, apart, its tabs and control characters, which take more
    // room than a character. Each is the most of any line, measured at each
    // load and raised by every edit that may lengthen a line; shortening a line
    // does not lower it, so it stays an upper bound.
    struct LineExtent {
        long bytes = 0;
        long wideCharacters = 0;
    };
    LineExtent widestLine() const;
    // Whether styling still goes on in the background (after a load, a new
    // scheme or an edit) until the whole text is styled.
    bool isStylingInBackground() const;
    // Bytes [from, to), whole lines far ahead of the styling, styled at once
    // without the text before them, which the background styling does later
    // (IdleStyler::styleAhead); only a lexer of Scintilla's own can start
    // there. False when nothing was done.
    bool styleAhead(long from, long to);
    // The end of the text styled in order, from the start (bytes): the styles
    // before it are final.
    long settledStylingEnd() const;

    // --- Line markers ----------------------------------------------------------------
    // One marker kind (1..kLineMarkerKinds) per line; kNoLineMarker removes the marker.
    void setLineMarker(int32_t line, int32_t kind);
    int32_t lineMarker(int32_t line) const;
    void clearLineMarkers();
    // The flashed line: drawn over a line's marker, at most as long as asked.
    void setLineFlash(int32_t line, bool on);
    void clearLineFlashes();
    // A highlighted stretch of text (one at a time).
    void setHighlight(int32_t offset, int32_t length);
    void clearHighlight();

    // --- Bookmarks ---------------------------------------------------------------------
    // Named marks at offsets that follow every edit. Adding a mark with a name in
    // use moves that mark. An offset outside the text sets no mark (false).
    bool addBookmark(const QString& name, int32_t offset, void* data = nullptr);
    bool removeBookmark(const QString& name);
    bool renameBookmark(const QString& oldName, const QString& newName);
    void clearBookmarks();
    bool hasBookmark(const QString& name) const;
    int32_t bookmarkOffset(const QString& name) const; // -1 without such a mark
    int32_t bookmarkLine(const QString& name) const;   // -1 likewise
    void* bookmarkData(const QString& name) const;
    int32_t bookmarkCount() const { return bookmarks_.count(); }

    // The views that show the document.
    std::vector<EditView*> attachedViews() const;

    // The conversion between offsets and Scintilla positions of this document.
    const Utf16Positions& positions() const { return positions_; }

signals:
    void modifiedChanged(bool modified);
    void readOnlyChanged(bool readOnly);
    // The active schemes changed: views restyle.
    void schemesChanged();
    // Text is about to change on lines first to last (a load too): what marks
    // words on those lines does so again.
    void textChanging(int32_t firstLine, int32_t lastLine);

private:
    friend class EditView;

    // Lifts Scintilla's read-only flag for edits that our own flags allow:
    // Scintilla keeps one flag for the document and every view on it.
    class ScopedWritable {
    public:
        explicit ScopedWritable(const EditDocument& document);
        ~ScopedWritable();
        ScopedWritable(const ScopedWritable&) = delete;
        ScopedWritable& operator=(const ScopedWritable&) = delete;

    private:
        const EditDocument& document_;
        bool wasReadOnly_;
    };

    long send(unsigned message, unsigned long wParam = 0, long lParam = 0) const;
    bool hasLine(int32_t line) const { return line >= 0 && line < lineCount(); }
    QString decode(long position, long byteLength) const;
    void appendUtf8(const QByteArray& bytes);
    void beginLoad(int64_t expectedBytes);
    void endLoad();
    void onModified(int position, int type, int length);
    void scheduleLineRefresh();
    void refreshLines();
    void onModificationChanged();
    void styleNeeded(int position);
    void refreshLineColors(long line);
    void syncBookmarkGlyphs();
    void syncBookmarkGlyph(const QString& name);
    void attachView(EditView* view);
    void detachView(EditView* view);
    void updateEditorReadOnly();

    std::unique_ptr<QsciScintilla> host_;
    std::unique_ptr<IdleStyler> styler_;
    Utf16Positions positions_;
    EditBookmarks bookmarks_;
    std::vector<QPointer<EditView>> views_;
    SchemeCollection syntaxSchemes_{SchemeCollection::Kind::Syntax};
    SchemeCollection colorSchemes_{SchemeCollection::Kind::Color};
    std::shared_ptr<const SyntaxScheme> activeSyntax_;
    std::shared_ptr<const ColorScheme> activeColor_;
    QString activeSyntaxName_;
    QString activeColorName_;
    QString wordSeparators_;
    int32_t maxLineLengthToParse_ = 0;
    // Widened at edits before the text changes, so widestLine() needs no pass.
    void widenForInsertion(long position, long length);
    void widenForPendingInsertion() const;
    void widenForDeletion(long position, long length);
    LineExtent lineExtent(long line) const;
    mutable LineExtent widest_;
    // An insertion announced but not measured yet (bytes, as its notice gave them).
    struct PendingInsertion {
        long position = 0;
        long length = 0;
    };
    mutable PendingInsertion pendingInsertion_;
    mutable bool widestStale_ = false;
    int32_t codePage_ = 0;
    bool usesBom_ = false;
    bool readOnly_ = false;
    bool forcedModified_ = false;
    bool lastModified_ = false;
    bool loading_ = false;
    bool lineRefreshPending_ = false;
};
