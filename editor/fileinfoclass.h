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
    // DocResultMark goes with the attached result: clearing the result clears it.
    enum : uint32_t { DocXhtml = 0x1, DocResultMark = 0x2 };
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
    // Flag of LoadFile; without it nothing happens.
    static constexpr uint32_t kLoadFromPath = 0x1;
    // 0, or -1 with the reason in LastError.
    int LoadFile(const StrStoreW& path, uint32_t flags);
    // 0; -2 no editor document; -3 no such file; -1 the file could not be read (reason in errorText).
    // defaultCodePage: -1 detects, 0 detects without reading declarations, above 0 is the page.
    // undecodable, when given, tells whether some bytes were no character of the page.
    static int LoadDocument(const StrStoreW& path, ::EditDocument* document, int32_t defaultCodePage,
                            StrStoreW& errorText, bool* undecodable = nullptr);
    // 0; -1 the save failed; -2 no editor document; -3 a copy without a path.
    // The text is written in CodePageForSaving(codePage).
    int SaveFile(const StrStoreW& path, int32_t codePage, bool bom, int mode);
    // The page a save in the code page writes: a negative one stands for the
    // editor document's own page (UTF-8 when it has none).
    int32_t CodePageForSaving(int32_t codePage) const;
    int SaveToOwnPath();
    void RecordSavedCodePage();
    // 1 reloaded from disk, 2 from the web, 0 nothing to reload, -1 / -2 the disk / web reload failed.
    int Reload();
    void SetDefaultCodePage(int32_t codePage);
    bool IsUnicodeCodePage() const;
    // Flags of GetEncodingName.
    static constexpr uint32_t kEncodingInBrackets = 0x1;     // " [" and "]" around the description
    static constexpr uint32_t kEncodingAppended = 0x2;       // out is added to, not replaced
    static constexpr uint32_t kEncodingOfLoadedPage = 0x4;   // the loaded code page's, not the present one's
    static constexpr uint32_t kEncodingFullStop = 0x8;       // "." at the end
    // The flag word of a status text that ends with " [description].".
    static constexpr uint32_t kEncodingSuffix = kEncodingInBrackets | kEncodingAppended | kEncodingFullStop;
    // The encoding's description.
    StrStoreW& GetEncodingName(StrStoreW& out, uint32_t flags) const;

    // --- The disk state --------------------------------------------------------------------
    int SetFileTime(const StrStoreW& path);
    // Flags of ChangedOnDisk.
    static constexpr uint32_t kCompareOnly = 0;
    static constexpr uint32_t kMissingMarksModified = 0x1;   // a missing file also clears the record and marks the document modified
    // Results of ChangedOnDisk.
    enum : int {
        kDiskUnchanged = 0,     // also for a document that is no file on disk
        kDiskChanged = 1,
        kDiskUnreadable = -1,   // present, but its time and size cannot be read
        kDiskMissing = 2,
    };
    int ChangedOnDisk(uint32_t flags);

    // --- Names and properties ----------------------------------------------------------------
    // Flags of GetFileName, applied in this order, each replacing what came before.
    static constexpr uint32_t kNameFolder = 0x800;
    static constexpr uint32_t kNameFile = 0x1;
    static constexpr uint32_t kNamePath = 0x2;              // "[Untitled]" for a document without a path
    static constexpr uint32_t kNameWebAddress = 0x8;        // of a document not on disk
    static constexpr uint32_t kNameTabCaption = 0x10;       // with "**" when modified
    static constexpr uint32_t kNameNoModifiedMark = 0x100;  // with kNameTabCaption
    static constexpr uint32_t kNamePathOrAddress = 0x200;   // kNamePath and kNameWebAddress
    static constexpr uint32_t kNameNoUntitled = 0x400;      // with kNamePath: an empty path stays empty
    StrStoreW& GetFileName(StrStoreW& out, uint32_t flags) const;
    // Flag of GetQuotedName; without it the name is empty.
    static constexpr uint32_t kQuoteName = 0x1;
    StrStoreW& GetQuotedName(StrStoreW& out, uint32_t flags) const;
    // What GetString gives; other values give null.
    static constexpr uint32_t kStringWebAddress = 0x10;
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
    // Flags of UpdateTabs.
    static constexpr uint32_t kRefreshTabs = 0x1;          // caption, hint and icon of the document's tabs
    static constexpr uint32_t kTabsMayBeMissing = 0x2;     // with kRefreshTabs: a missing document is no error
    void UpdateTabs(uint32_t flags);
    void SetStateFlag(uint32_t bits, bool on);
    // Flag of AttachWebInfo: the code page does not follow the received charset.
    static constexpr uint32_t kKeepCodePage = 0x2;
    // Takes the record over (record becomes null).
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
    // What GetInteger gives. The counts need a result (else -1).
    static constexpr uint32_t kGetErrors = 0x1;
    static constexpr uint32_t kGetWarnings = 0x2;
    static constexpr uint32_t kGetEngineMessages = 0x8;                // the messages the engine reports
    static constexpr uint32_t kGetErrorsAndWarnings = 0x1000;
    static constexpr uint32_t kGetRetrievedErrorsAndWarnings = 0x2000; // among the messages read back
    static constexpr uint32_t kGetInitialSortState = 0x8000;           // the results list's, from the settings
    int32_t GetInteger(uint32_t what);
    // What GetInfo gives and SetInfo sets; other values give -1.
    static constexpr int kInfoDocFlags = 1;          // DocFlags after a fresh XHTML check
    static constexpr int kInfoHasResult = 3;         // 1 with a result, else 0
    static constexpr int kInfoValidationMode = 4;    // always -1: documents keep none
    int32_t GetInfo(int what);
    void SetInfo(int32_t value, int what);

    // --- Type and schemes ---------------------------------------------------------------------
    // 1 HTML, 11 CSS, 13 JavaScript or -1, from the first 25 lines.
    int32_t DetectTypeFromContent() const;
    // Flag of GetLines: at most the first 25 lines.
    static constexpr uint32_t kFirstLinesOnly = 0x1;
    // Appends the lines to the store; -1 without editor document.
    int GetLines(FileStoreW& store, uint32_t flags) const;
    // Flags of GetDocType: when type and schemes are assigned first.
    static constexpr uint32_t kAssignWhenNoType = 0x1;         // the type is 0
    static constexpr uint32_t kAssignWhenUnknownType = 0x2;    // the type is parserclass::kUnknownType
    int32_t GetDocType(uint32_t flags);
    void AssignScheme();

    // --- Engine jobs ----------------------------------------------------------------------------
    void SetupEngineJob(int32_t job) const;
    // Flags of SetTextFromJob.
    static constexpr uint32_t kMarkModified = 0x1;
    static constexpr uint32_t kKeepEditorEncoding = 0x4;   // CodePage and UsesBOM are not applied first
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
    // Flags of RetrieveMessages.
    static constexpr uint32_t kRetrieve = 0x8;           // read the messages of the result, once
    static constexpr uint32_t kRefreshXhtmlFlag = 0x40;  // the XHTML bit of DocFlags
    // With kRetrieve: 0, 3 already read, 4 no result, -1 out of memory (the
    // messages read so far stay).
    int RetrieveMessages(uint32_t flags);
    // Flags of FillMessagesView, which RefreshResultsUi passes on.
    static constexpr uint32_t kSyncLinesFirst = 0x1;     // edited lines are carried into the messages first
    static constexpr uint32_t kForceRefill = 0x2;
    // Flag of RefreshResultsUi: with the message page shown, the summary goes
    // to the status bar and the first message is selected.
    static constexpr uint32_t kSummaryAndFirstMessage = 0x10;
    // 3 while shutting down; else the messages are read and, when the results
    // window shows its message page, the list filled.
    int RefreshResultsUi(uint32_t flags);
    // 0 filled, 1 no result (placeholder shown), 2 already showing this
    // document, -1 no results list or editor document.
    int FillMessagesView(uint32_t flags);
    // Flag of SortMessages: a click on column 0 (type), 1 (line) or 2 (message) sets the sort state.
    static constexpr uint32_t kSortByClickedColumn = 0x1;
    // A sorted state sorts the list. -1 without results list.
    int SortMessages(const int* column, uint32_t flags);
    // Flag of GoToMessage: the message is only selected.
    static constexpr uint32_t kSelectOnly = 0x1;
    // Moves the current editor view to the message: 0, -1 no message, -2 no
    // document in the current view.
    int GoToMessage(msginfoclass* message, uint32_t flags);
    // One bookmark per message with a place in the text: 0, -8 without editor document.
    int RebuildBookmarks();
    // Marks the lines of errors, warnings and messages: 0, 3 messages not read.
    int UpdateLineMarkers();
    // Line index from 0; 1, 0 when the editor component refused.
    int MarkLine(int32_t line, int32_t kind);
    int32_t GetLineMarkerKind(int32_t line) const;
    // Flag of GetBookmarkLine: the bookmark is also removed.
    static constexpr uint32_t kRemoveBookmark = 0x1;
    // The 1-based line of bookmark "mark"+n, -1 when it does not exist.
    static int32_t GetBookmarkLine(::EditDocument* document, int32_t n, uint32_t flags);
    // Flag of ClearMarkers: the highlights go too.
    static constexpr uint32_t kClearHighlights = 0x1;
    // Clears every line marker.
    void ClearMarkers(uint32_t flags);
    // Carries the lines the bookmarks moved to into the messages and the engine's result: 0, -1 without result.
    int SyncMessageLines();
    // Flags of CopyMessagesToClipboard; without kCopyMessages nothing is copied.
    static constexpr uint32_t kCopyMessages = 0x1;         // all messages as text
    static constexpr uint32_t kCopyAsXml = 0x2;            // not in this build: nothing is copied
    static constexpr uint32_t kCopySelectedMessage = 0x8;  // with kCopyMessages: the selected one only
    int CopyMessagesToClipboard(uint32_t flags);
    // The export line of a message: numbered from index + 1, or without number for index -1.
    void FormatMessage(const msginfoclass* message, StrStoreW& out, int32_t index, uint32_t flags) const;
    // The message at an index of the message list, or null.
    msginfoclass* MessageAt(uint32_t index) const;
    // The counts MessageCount gives.
    static constexpr int kCountAll = 0;         // the messages the engine reported
    static constexpr int kCountErrors = 1;
    static constexpr int kCountWarnings = 2;
    static constexpr int kCountMessages = 3;    // type 4
    static constexpr int kCountComments = 4;    // type 3
    static constexpr int kCountSum = 17;        // of the four kinds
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
    uint64_t DiskSize = 0;
    int32_t UnmodifiedCache = -1;
    StrStoreW Path;
    int32_t LongLinesCache = -1;
    uint8_t MessagesRetrieved = 0;   // the messages of the present result were read
    // The file last read held bytes that are no character of its code page: the
    // text shows U+FFFD in their place, and saving over that file changes them.
    // Cleared once the document is written in place.
    uint8_t UndecodableBytes = 0;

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
// Flag of SetupDocumentParseLimit: the editor document gets the parse limit of the settings.
inline constexpr uint32_t kApplyParseLimit = 0x1;
void SetupDocumentParseLimit(EditDocument* document, fileinfoclass* owner, uint32_t flags);
// What UpdateAllDocuments updates in every document.
inline constexpr uint32_t kUpdateSchemes = 0;        // no other flag: type and schemes
inline constexpr uint32_t kUpdateParseLimit = 0x1;
inline constexpr uint32_t kUpdateLineMarkers = 0x2;  // the editors are repainted after
void UpdateAllDocuments(PointerArrayManagerW* documentList, uint32_t flags);

bool DeleteFileInfoItem(void* item);
// The message list's delete callback.
bool DeleteMessageItem(void* item);
// The once-per-run notices of message read-back (the PHP tip, the bookmark
// limit) may come again; for tests.
void ResetMessageNoticesForTests();
