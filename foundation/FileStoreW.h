#pragma once
// FileStoreW: a text held as an array of lines. It loads a file of unknown
// encoding (byte-order marks, the Windows Unicode test, a declared character
// set, UTF-8 as this system writes it), decodes it and cuts it into lines;
// takes further text from strings; joins, sorts and thins out its lines; and
// writes them in ANSI, UTF-16 of either byte order, UTF-8 or any code page,
// with or without a byte-order mark. A reading cursor with the operations of
// the markup reader moves through the lines.
//
// Lines hold their text without line-end characters. The cursor's line is
// 1-based; its column is 1-based and names the next character to read
// (index column - 1 of the line); a column below 1 means the line's start.

#include "foundation/IntStoreW.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/SpecificLocationW.h"
#include "foundation/StrStoreExW.h"
#include "foundation/TextFileDecoding.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class ErrorStoreW;
class TextLoadBuffer;

class FileStoreW {
public:
    // Results of loading.
    static constexpr int32_t LoadSucceeded = 1;
    static constexpr int32_t LoadFailed = -1000000000;

    // Flags of loadFileEx and loadWholeFile.
    static constexpr unsigned LoadRepairDoubledLineEnds = 0x1;   // "\r\r\n" becomes one line break
    static constexpr unsigned LoadNoUnicodeTest = kChooseNoUnicodeTest;
    static constexpr unsigned LoadSniffContent = kChooseSniffContent;   // a declared character set decides
    static constexpr unsigned LoadRetryOpen = 0x8;               // path form: five opens, 200 ms apart

    // Flags of adoptText and addText.
    static constexpr unsigned AddKeepLastLineOpen = 0x1;
    static constexpr unsigned AddDecodeBasicEntities = 0x2;      // &amp; &lt; &gt; in each piece
    static constexpr unsigned AddKeepOpenUnlessLineFeed = 0x4;   // open unless the text ends in LF
    static constexpr unsigned AddDecodeAllReferences = 0x8;      // every reference, before cutting
    static constexpr unsigned AddJoinWithBlank = 0x10;
    static constexpr unsigned AddStartNewLine = 0x20;

    // Flags of joinLines.
    static constexpr unsigned JoinWithCrLf = 0x2;
    static constexpr unsigned JoinReturnText = 0x4;
    static constexpr unsigned JoinAppend = 0x8;

    // Flags of writeFile and writeFileEx.
    static constexpr unsigned WriteUtf16LE = 0x1;
    static constexpr unsigned WriteAnsi = 0x2;
    static constexpr unsigned WriteAppendNoMark = 0x4;           // path form appends; no mark is written
    static constexpr unsigned WriteUtf8 = 0x8;
    static constexpr unsigned WriteUtf16BE = 0x10;
    static constexpr unsigned WriteUtf8InsteadOfAnsi = 0x20;
    static constexpr unsigned WriteUtf16InsteadOfAnsi = 0x40;
    static constexpr unsigned WriteRemoveLines = 0x80;

    // Results of writing.
    static constexpr int WriteSucceeded = 0;
    static constexpr int WriteCannotOpen = -1;
    static constexpr int WriteFailed = -2;

    FileStoreW();
    ~FileStoreW();
    FileStoreW(const FileStoreW&) = delete;
    FileStoreW& operator=(const FileStoreW&) = delete;

    // --- Content -------------------------------------------------------------------
    // Empties everything (the sniff hint too): no lines, code page 0, mark 1, cursor at line 1.
    void clear();
    // Appends the text as lines, cut at line feeds (a CR before an LF is dropped).
    // A missing text counts as empty; an empty text adds one empty line.
    void adoptText(std::unique_ptr<StrStoreW> text, unsigned flags);
    void addText(const StrStoreW& text, unsigned flags);
    // Builds the lines anew from the whole text (CR, LF and CRLF each end a line).
    void splitTextIntoLines();
    // The lines with "\n" (or "\r\n") between them; returns the target's text with JoinReturnText.
    const char16_t* joinLines(StrStoreW& target, unsigned flags) const;
    // The text of the line at a 0-based index, made the current line; null for a bad index.
    const char16_t* goToLine(int index, SpecificLocationW* cursorOut);
    // Removes every later copy of a non-empty line (case-sensitive); returns how many went.
    int removeDuplicateLines();
    void sortLinesAscending();
    void sortLinesDescending();
    void sortLinesNoCaseAscending();
    void sortLinesNoCaseDescending();

    // --- Loading ---------------------------------------------------------------------
    // codePage: negative detects; 65001 is taken as it is; any other is where detection starts.
    int32_t loadFileEx(const char16_t* path, const char16_t* mode, int32_t codePage, unsigned flags);
    // Reads the stream from its start into lines; closes it when asked, also on failure.
    int32_t loadFileEx(FILE* file, bool close, int32_t codePage, unsigned flags);
    // Reads and decodes the whole stream into the whole text.
    int32_t loadWholeFile(FILE* file, int32_t codePage, unsigned flags);

    // --- Text-kind heuristics ---------------------------------------------------------
    bool looksLikeHtml() const;
    bool looksLikeCss() const;
    bool looksLikeJavaScript() const;

    // --- Writing -----------------------------------------------------------------------
    // Writes every line followed by newline (default "\r\n"). The path form replaces the
    // file atomically (or appends with WriteAppendNoMark). WriteSucceeded, WriteCannotOpen
    // or WriteFailed; a failed write is never reported as written.
    int writeFile(const StrStoreW& path, const char16_t* newline, unsigned flags);
    int writeFile(FILE* file, const char16_t* newline, unsigned flags);
    // codePage negative: the store's; bom -1: as loaded, 0: none, other: a mark where the page has one.
    int writeFileEx(FILE* file, int32_t codePage, int bom, const char16_t* newline, unsigned flags);

    // --- Cursor operations of the markup reader -----------------------------------------------
    char16_t currentChar() const;
    const char16_t* currentPointer() const;
    // Flag of peekNextChar.
    static constexpr unsigned PeekPastWhiteSpace = 0x1;   // the first following character that is not white space
    // The character after the one at the cursor.
    char16_t peekNextChar(unsigned flags) const;
    bool atEnd() const;
    // 0 with the cursor on the next character that is not white space; 1 (unmoved) when none follows.
    int skipWhiteSpace();
    // Sets the line when above 0 and the column when above 0.
    void setCursor(int32_t line, int32_t column);
    // Back to the start: line 1, column -1.
    void rewindCursor();
    void setCursorToPointer(const char16_t* pointer);
    // Flags of startsWithAtCursor.
    static constexpr unsigned MatchAfterWhiteSpace = 0x1;   // white space on the line is skipped first
    static constexpr unsigned MatchMovePast = 0x2;          // the cursor moves past the text when it matched
    bool startsWithAtCursor(const char16_t* text, unsigned flags);
    bool findCharAhead(char16_t c) const;
    bool lineContainsAhead(const char16_t* text) const;
    bool readUpToChar(StrStoreExW* target, char16_t c);
    // Reads over lines up to the character; AddDecodeAllReferences decodes every reference
    // of each piece, AddDecodeBasicEntities only &amp;, &lt; and &gt;. Returns 0.
    int readUpToChar(FileStoreW* target, char16_t c, unsigned flags);
    bool readUpToString(StrStoreExW& target, const char16_t* text);
    // The same decoding flags. 0, -1 without a target, -2 without a text, -3 when the file ends first.
    int readUpToString(FileStoreW* target, const char16_t* text, unsigned flags);
    // The next token: a quoted text (which may run over lines), one of / < = >, or a name.
    void getToken(StrStoreW& token);

    // --- State -------------------------------------------------------------------------
    uint32_t getLineCount() const { return lines_.getCount(); }
    // Null for an index beyond the lines.
    StrStoreW* getLine(uint32_t index) const { return lines_.itemAs<StrStoreW>(index); }
    int32_t getCodePage() const { return codePage_; }
    void setCodePage(int32_t codePage) { codePage_ = codePage; }
    bool hasBOM() const { return hasBOM_; }
    void setHasBOM(bool hasBOM) { hasBOM_ = hasBOM; }
    // kExpectHtml: a style sheet's @charset is not looked for.
    int32_t getSniffHint() const { return sniffHint_; }
    void setSniffHint(int32_t hint) { sniffHint_ = hint; }
    // Characters of the last loaded text (for ANSI its bytes), -1 before a load.
    int32_t getLoadedLength() const { return counters_[0]; }
    // The 1-based number of the line goToLine last selected, -1 before.
    int32_t getSelectedLineNumber() const { return counters_[1]; }
    bool isLastLineOpen() const { return counters_[2] == 1; }
    const StrStoreW& getFileName() const { return fileName_; }
    // The decoded text of loadWholeFile. A load into lines hands it over to the lines,
    // so that a large file is never held twice; it is empty afterwards.
    const StrStoreExW& getWholeText() const { return wholeText_; }
    const SpecificLocationW& getCursor() const { return cursor_; }
    // Null while no error was recorded.
    const ErrorStoreW* getError() const { return error_.get(); }

private:
    void appendLine(const char16_t* text, uint32_t length);
    void appendPiece(const char16_t* text, uint32_t length, unsigned flags, bool first);
    void buildLinesFrom(const char16_t* text, uint32_t length);
    void moveWholeTextIntoLines();
    int32_t readBytes(FILE* file, TextLoadBuffer& buffer, int64_t size);
    void setError(int32_t code, const char16_t* text);
    void sortLines(PointerArrayManagerW::SlotComparator comparator);
    int writeLines(FILE* file, int32_t codePage, bool mark, const char16_t* newline);

    const StrStoreW* cursorLine() const;
    uint32_t cursorIndex() const;
    void moveCursorTo(int32_t line, uint32_t index);
    void moveCursorBeyondLastLine();
    template <class Find>
    int readAcrossLines(FileStoreW* target, uint32_t matchLength, unsigned flags, Find find);

    bool hasBOM_ = true;
    IntStoreW counters_{3, -1};
    StrStoreW fileName_;
    StrStoreExW wholeText_;
    StrStoreExW workText_;
    SpecificLocationW cursor_;
    PointerArrayManagerW lines_{PointerArrayManagerW::deleteAs<StrStoreW>};
    int32_t codePage_ = 0;
    std::unique_ptr<ErrorStoreW> error_;
    int32_t sniffHint_ = 0;
};

// The file type of a downloaded document by its MIME type: 1 (HTML) for
// "text/html..." (ignoring case), else 7 (unknown).
int32_t FileTypeFromMimeType(const StrStoreW& mimeType);
