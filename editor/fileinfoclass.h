#pragma once
// fileinfoclass: one open document: its editor document, where it came from
// (a path on disk or a web address), its encoding, what the disk held when
// it was last read or written, its file type and schemes, the engine result
// of its last validation, and up to three older versions kept for "Undo
// Last Major Change". The run-time state's document list owns the newest
// version of each document; older and newer versions hang off it through
// PreviousVersion and NextVersion, which own them.

#include "editor/EngineHandle.h"
#include "foundation/StrStoreW.h"
#include "platform/SystemTime.h"

#include <cstdint>
#include <memory>

class EditDocument;
class FileStoreW;
class IntStoreW;
class MessagesModel;
class PointerArrayManagerW;
class QWidget;
class fileinfoextraclass;
class msginfoclass;

class fileinfoclass {
public:
    // State bits.
    enum : uint32_t { StateReplaceable = 0x1 };
    // DocFlags bits.
    enum : uint32_t { DocXhtml = 0x1 };
    // SaveFile modes.
    enum : int { kSaveInPlace = 0, kSaveCopy = 2 };

    explicit fileinfoclass(PointerArrayManagerW* documentList);
    ~fileinfoclass();
    fileinfoclass(const fileinfoclass&) = delete;
    fileinfoclass& operator=(const fileinfoclass&) = delete;

    // The document an editor document belongs to, or null.
    static fileinfoclass* FromEditDocument(const ::EditDocument* document);
    // Destroys the older and newer versions of every document of the list.
    static void DeleteSnapshots(PointerArrayManagerW* documentList);

    // --- Loading, saving, reloading --------------------------------------------------------
    // Flag 1 loads (without it nothing happens): 0, or -1 with the reason in LastError.
    int LoadFile(const StrStoreW& path, uint32_t flags);
    // 0; -2 no editor document; -3 no such file; -1 the file could not be read (reason in errorText).
    // defaultCodePage: -1 detects, 0 detects without reading declarations, above 0 is the page.
    static int LoadDocument(const StrStoreW& path, ::EditDocument* document, int32_t defaultCodePage,
                            StrStoreW& errorText);
    // 0; -1 the save failed; -2 no editor document; -3 a copy without a path.
    // A negative code page writes in the editor document's own page (UTF-8 when it has none).
    int SaveFile(const StrStoreW& path, int32_t codePage, bool bom, int mode);
    int SaveToOwnPath();
    void RecordSavedCodePage();
    // 1 reloaded from disk, 2 from the web, 0 nothing to reload, -1 / -2 the disk / web reload failed.
    int Reload();
    void SetDefaultCodePage(int32_t codePage);
    bool IsUnicodeCodePage() const;
    // The encoding's description (flag 4: of the loaded code page); flag 2 appends,
    // flag 1 wraps it in " [" and "]", flag 8 ends with ".".
    StrStoreW& GetEncodingName(StrStoreW& out, uint32_t flags) const;

    // --- The disk state --------------------------------------------------------------------
    int SetFileTime(const StrStoreW& path);
    // 0 unchanged or not on disk, 1 changed, -1 present but unreadable, 2 missing
    // (flag 1: a missing file also clears the record and marks the document modified).
    int ChangedOnDisk(uint32_t flags);

    // --- Names and properties ----------------------------------------------------------------
    // Flags, applied in this order, each replacing what came before: 0x800 the folder,
    // 0x200 as 10, 1 the file name, 2 the path ("[Untitled]" unless 0x400), 8 the web
    // address of a document not on disk, 0x10 the tab caption with "**" when modified
    // (unless 0x100).
    StrStoreW& GetFileName(StrStoreW& out, uint32_t flags) const;
    StrStoreW& GetQuotedName(StrStoreW& out, uint32_t flags) const;
    // 0x10: the web address; other values null.
    const char16_t* GetString(uint32_t what) const;
    bool HasSource() const;
    bool IsWebOnly() const;
    bool IsEditable() const;
    bool IsValidationCandidate() const;
    static bool IsXhtml(const ::EditDocument* document);
    // Whether a line is longer than the parse limit (cached). A computed answer sets
    // computed and gives the longest line's length and 1-based number.
    bool HasLongLines(bool& computed, int32_t& longestLength, int32_t& longestLine);
    bool SetUnmodified(bool unmodified);
    bool IsUnmodified();
    void UpdateTabs(uint32_t flags);
    void SetStateFlag(uint32_t bits, bool on);
    // Takes the record over (record becomes null); unless flag 2 the code page
    // follows the received charset.
    void AttachWebInfo(fileinfoextraclass*& record, uint32_t flags);
    // Flags of CopyFrom. The tools' new versions also pass kCopyToolOutput, and
    // kCopyCaretNotKept for a tool that does not keep the caret's place;
    // nothing in the copy depends on those two.
    enum : uint32_t {
        kCopyToolOutput = 0x1,
        kCopyDropResults = 0x2,      // the copy drops its results instead of taking the other's
        kCopyNoDocumentList = 0x4,   // the copy belongs to no document list
        kCopyCaretNotKept = 0x8,
    };
    // Takes the other's state; its result moves over unless kCopyDropResults. 0, -2 without other.
    int CopyFrom(fileinfoclass* other, uint32_t flags);
    int32_t GetInteger(uint32_t what);
    int32_t GetInfo(int what);
    void SetInfo(int32_t value, int what);

    // --- Type and schemes ---------------------------------------------------------------------
    // 1 HTML, 11 CSS, 13 JavaScript or -1, from the first 25 lines.
    int32_t DetectTypeFromContent() const;
    // Appends the lines (flag 1: at most 25) to the store; -1 without editor document.
    int GetLines(FileStoreW& store, uint32_t flags) const;
    int32_t GetDocType(uint32_t flags);
    void AssignScheme();

    // --- Engine jobs ----------------------------------------------------------------------------
    void SetupEngineJob(int32_t job) const;
    // Replaces the text by the output of a tool run: 0, or -1 when the output
    // could not be read (the document is left empty then).
    int SetTextFromJob(int32_t result, uint32_t flags);

    // --- Versions --------------------------------------------------------------------------------
    // this is the new version, oldVersion the one it replaces in the document list.
    void KeepLastMajorChange(fileinfoclass* oldVersion, const char16_t* label);
    // this is the older version, newerVersion the one it replaces in the document list.
    void UndoLastMajorChange(fileinfoclass* newerVersion);

    // --- Results and their messages (DocumentMessages.cpp) --------------------------------------
    // Flags of AttachResults.
    enum : uint32_t {
        kAttachKeepPresent = 0x2,   // a result already kept stays; the one offered is freed
    };
    // Keeps a new result (a negative handle is ignored): a different handle
    // replaces and frees the present one and the schemes are assigned again.
    void AttachResults(EngineHandle result, uint32_t flags);
    // Flags of ClearResults.
    enum : uint32_t {
        // Drops the result, its messages, marks and markers, and empties the
        // results list when it shows this document.
        kClearResult = 0x1,
        kClearRefresh = 0x2,         // refreshes the results window afterwards
        // Passed on to RefreshResultsUi as its bit of the same value; a clear
        // with a refresh always passes it.
        kClearRefreshAll = 0x4,
        kClearHandedOn = 0x8,        // the result was handed on: its handle is not freed
        kClearRefreshIfShown = 0x10, // refreshes only when the list showed this document or none
    };
    int ClearResults(uint32_t flags);
    // Flag 8 reads the messages of the result once: 0, 3 already read, 4 no
    // result, -1 out of memory (the messages read so far stay). Flag 0x40
    // refreshes the XHTML bit of DocFlags.
    int RetrieveMessages(uint32_t flags);
    // 3 while shutting down; else the messages are read and, when the results
    // window shows its message page, the list filled (flags 1 and 2 passed on).
    int RefreshResultsUi(uint32_t flags);
    // 0 filled, 1 no result (placeholder shown), 2 already showing this
    // document, -1 no results list or editor document. Flag 1 carries edited
    // lines into the messages first; flag 2 forces a refill.
    int FillMessagesView(uint32_t flags);
    // With flag 1 a click on column 0 (type), 1 (line) or 2 (message) sets the
    // sort state; then a sorted state sorts the list. -1 without results list.
    int SortMessages(const int* column, uint32_t flags);
    // Moves the current editor view to the message: 0, -1 no message, -2 no
    // document in the current view. Flag 1 only selects it.
    int GoToMessage(msginfoclass* message, uint32_t flags);
    // One bookmark per message with a place in the text: 0, -8 without editor document.
    int RebuildBookmarks();
    // Marks the lines of errors, warnings and messages: 0, 3 messages not read.
    int UpdateLineMarkers();
    // Line index from 0; 1, 0 when the editor component refused.
    int MarkLine(int32_t line, int32_t kind);
    int32_t GetLineMarkerKind(int32_t line) const;
    // The 1-based line of bookmark "mark"+n, -1 when it does not exist; flag 1 also removes it.
    static int32_t GetBookmarkLine(::EditDocument* document, int32_t n, uint32_t flags);
    // Clears every line marker; flag 1 also the highlights.
    void ClearMarkers(uint32_t flags);
    // Carries the lines the bookmarks moved to into the messages and the engine's result: 0, -1 without result.
    int SyncMessageLines();
    // Flag 1 copies all messages to the clipboard, with 8 the selected one only; flag 2 or no flag 1 does nothing.
    int CopyMessagesToClipboard(uint32_t flags);
    // The export line of a message: numbered from index + 1, or without number for index -1.
    void FormatMessage(const msginfoclass* message, StrStoreW& out, int32_t index, uint32_t flags) const;
    // The message at an index of the message list, or null.
    msginfoclass* MessageAt(uint32_t index) const;
    // Count of a kind: 0 all, 1 errors, 2 warnings, 3 messages (type 4), 4 comments (type 3), 17 their sum.
    int32_t MessageCount(int index) const;

    StrStoreW SaveCopyPath;
    int32_t LoadedCodePage = -1;
    uint8_t LoadedUsesBOM = 0;
    uint32_t OnDisk = 0;
    std::unique_ptr<::EditDocument> EditDocument;
    MessagesModel* ResultsList = nullptr;   // the results list that shows documents; set by the main window
    int32_t DocType = 0;
    uint32_t DocFlags = 0;
    uint32_t State = 0;
    std::unique_ptr<PointerArrayManagerW> Messages;
    PointerArrayManagerW* DocumentList = nullptr;
    int32_t ContentType = 0;
    uint32_t MessageSortState = 0;
    std::unique_ptr<fileinfoclass> PreviousVersion;
    std::unique_ptr<fileinfoclass> NextVersion;
    StrStoreW ChangeLabel;
    int32_t ShownLineCount = -1;
    uint32_t ResultFlags = 0;
    int32_t CodePage = -1;
    uint8_t UsesBOM = 0;
    msginfoclass* SelectedMessage = nullptr;
    StrStoreW LastError;
    EngineHandle ResultHandle;
    std::unique_ptr<fileinfoextraclass> WebOrigin;
    platform::FILETIME DiskTime;
    uint8_t DiskTimeKnown = 0;
    uint32_t DiskSize = 0;
    int32_t UnmodifiedCache = -1;
    StrStoreW Path;
    int32_t LongLinesCache = -1;
    uint8_t MessagesRetrieved = 0;   // the messages of the present result were read

private:
    // Reads message number (from 1) of the result into the list and its count by type.
    void ReadMessage(int32_t number, IntStoreW& counts);
    const StrStoreW* WebAddress() const;
    void ClearDiskRecord();
};

// Whether every line holds only white space (true without a document).
bool IsDocumentBlank(const EditDocument* document);
// 1 when the text holds a character that is not white space, else 0.
int HasNonSpaceChar(const char16_t* text);
bool AllDocumentsUnmodified(const PointerArrayManagerW* documentList);
// Flag 1 gives the editor document the parse limit of the settings.
void SetupDocumentParseLimit(EditDocument* document, fileinfoclass* owner, uint32_t flags);
// For every document: flags 0 assigns type and schemes, flag 1 the parse
// limit, flag 2 the line markers (and repaints the editors after).
void UpdateAllDocuments(PointerArrayManagerW* documentList, uint32_t flags);

bool DeleteFileInfoItem(void* item);
// The message list's delete callback.
bool DeleteMessageItem(void* item);
// The once-per-run notices of message read-back (the PHP tip, the bookmark
// limit) may come again; for tests.
void ResetMessageNoticesForTests();
