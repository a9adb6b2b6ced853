#pragma once
// fileinfoclass: one open document: its editor document, where it came from
// (a path on disk or a web address), its encoding, what the disk held when
// it was last read or written, its file type and schemes, the engine result
// of its last validation, and up to three older versions kept for "Undo
// Last Major Change". The run-time state's document list owns the newest
// version of each document; older and newer versions hang off it through
// PreviousVersion and NextVersion, which own them.

#include "foundation/StrStoreW.h"
#include "platform/SystemTime.h"

#include <cstdint>
#include <memory>

class EditDocument;
class FileStoreW;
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
    int SetTextFromJob(int32_t result, uint32_t flags);

    // --- Versions --------------------------------------------------------------------------------
    // this is the new version, oldVersion the one it replaces in the document list.
    void KeepLastMajorChange(fileinfoclass* oldVersion, const char16_t* label);
    // this is the older version, newerVersion the one it replaces in the document list.
    void UndoLastMajorChange(fileinfoclass* newerVersion);

    // --- Results ---------------------------------------------------------------------------------
    // Flag 1 drops the result (flag 8: without freeing its handle), its marks and markers.
    int ClearResults(uint32_t flags);
    // Flag 0x40 refreshes the XHTML bit of DocFlags.
    int RetrieveMessages(uint32_t flags);
    int UpdateLineMarkers();

    StrStoreW SaveCopyPath;
    int32_t LoadedCodePage = -1;
    uint8_t LoadedUsesBOM = 0;
    uint32_t OnDisk = 0;
    std::unique_ptr<::EditDocument> EditDocument;
    QWidget* ResultsList = nullptr;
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
    int32_t ResultHandle = -1;
    std::unique_ptr<fileinfoextraclass> WebOrigin;
    platform::FILETIME DiskTime;
    uint8_t DiskTimeKnown = 0;
    uint32_t DiskSize = 0;
    int32_t UnmodifiedCache = -1;
    StrStoreW Path;
    int32_t LongLinesCache = -1;

private:
    const StrStoreW* WebAddress() const;
    void ClearDiskRecord();
    int32_t MessageCount(int index) const;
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
