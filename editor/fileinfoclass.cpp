/*
 * Holds an open document: its editor text, its origin on disk or on the web, its encoding, its
 * engine result and its older and newer versions. Loading fills the encoding and disk record that
 * saving, reloading and ChangedOnDisk later rely on. Type detection in AssignScheme feeds
 * GetDocType and picks the syntax scheme. Versions form a chain linked by owning pointers, and
 * just the current one is tied to the document list. Several values are caches in which a negative
 * number means "not known yet", so code that changes the text has to reset them.
 */
#include "editor/fileinfoclass.h"

#include "editor/DocumentFiles.h"
#include "editor/EditorSetup.h"
#include "editor/EngineBinding.h"
#include "editor/EngineOutput.h"
#include "editor/EngineResults.h"
#include "editor/FolderPaths.h"
#include "editor/MainFormServices.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "foundation/DateTimeFunctions.h"
#include "foundation/FileStoreW.h"
#include "foundation/IntStoreW.h"
#include "foundation/PathProcessorW.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StringFunctions.h"
#include "platform/CharClass.h"
#include "platform/CodePages.h"
#include "platform/Exception.h"
#include "platform/FileNames.h"
#include "platform/SystemMessageBox.h"
#include "gui/ESchemeError.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QFile>
#include <QVariant>

#include <algorithm>
#include <new>
#include <utility>

namespace CodePages = platform::CodePages;

namespace {

// The editor document's property that names the document it belongs to.
constexpr char kOwnerProperty[] = "zovDocument";

constexpr int32_t kContentLines = 25;
// The number of characters kept from the end of a web address when it serves as a tab caption.
constexpr int kCaptionAddressLength = 25;

// Flags of the main window's message box.
constexpr uint32_t kStopIcon = MainFormServices::kStopIcon;
constexpr uint32_t kRedStatusOnly = MainFormServices::kStatusEchoOnly | MainFormServices::kStopIcon;

std::unique_ptr<EditDocument> CreateEditDocument()
{
    return std::make_unique<EditDocument>();
}

// Views that show the document are given the main window's placeholder
// document first, so no view is left without a text.
void DestroyEditDocument(std::unique_ptr<EditDocument>& document)
{
    if (!document)
        return;
    MainFormServices* form = MainForm();
    EditDocument* placeholder = form ? form->MasterEditDocument() : nullptr;
    // Highlights are cleared and the views moved while the document still exists. If the
    // placeholder itself is being destroyed, the views get null, so none is pointed at the object
    // about to go.
    for (EditView* view : document->attachedViews()) {
        document->clearHighlight();
        view->setEditDocument(placeholder != document.get() ? placeholder : nullptr);
    }
    document.reset();
}

const char16_t* LineBreakForSaving()
{
    switch (prg && prg->Config ? prg->Config->SaveFileFormat : prgconfigclass::kDefaultSaveFileFormat) {
    case prgconfigclass::kLineBreaksLf:
        return u"\n";
    case prgconfigclass::kLineBreaksCr:
        return u"\r";
    default:
        return u"\r\n";
    }
}

// The type a web document's MIME type names: HTML, CSS, or 0 for neither.
int32_t TypeFromMimeType(const StrStoreW& mimeType)
{
    // HTML is matched by its beginning, so "text/html; charset=utf-8" counts. The other two have
    // to match as a whole, apart from case.
    if (StartsWithNoCase(mimeType, u"text/html") || EqualsNoCase(mimeType, u"application/xhtml+xml"))
        return parserclass::kHtml;
    if (EqualsNoCase(mimeType, u"text/css"))
        return parserclass::kCss;
    return 0;
}

// The engine's counts of a result by GetInteger's what.
int32_t EngineCount(int32_t result, uint32_t what)
{
    switch (what) {
    case fileinfoclass::kGetErrors:
        return EngineResultInteger(result, zovengine::kErrorCount);
    case fileinfoclass::kGetWarnings:
        return EngineResultInteger(result, zovengine::kWarningCount);
    case fileinfoclass::kGetEngineMessages:
        return EngineResultInteger(result, zovengine::kMessageCount);
    default:
        // The sum of both counts; GetInteger comes here for kGetErrorsAndWarnings.
        return EngineResultInteger(result, zovengine::kErrorCount) + EngineResultInteger(result, zovengine::kWarningCount);
    }
}

// Shared by all documents: a missing scheme would fail for each of them, and one message per
// program run is enough.
bool SchemeErrorShown = false;

void ShowSchemeAssignError(const ESchemeError& error)
{
    if (SchemeErrorShown)
        return;
    SchemeErrorShown = true;
    StrStoreW text(u"A problem occurred assigning a color and/or syntax scheme. Are the schemes properly installed? "
                   u"Reinstalling the application may help.");
    if (!error.Message().empty()) {
        text.appendString(u"\n\nMore info: ");
        text.appendString(error.Message().c_str());
    }
    MessageBoxTD(nullptr, text.getString(), u"Markvane: Scheme Error", platform::MB_ICONERROR, u"Error with scheme.",
                 nullptr);
}

} // namespace

// --- Construction ------------------------------------------------------------------------------------

fileinfoclass::fileinfoclass(PointerArrayManagerW* documentList)
    : EditDocument(CreateEditDocument()),
      Messages(std::make_unique<PointerArrayManagerW>(DeleteMessageItem)),
      DocumentList(documentList)
{
    SetupEditDocument(EditDocument.get(), kReportModifiedChanges);
    // The way back from an editor document to its owner, read by FromEditDocument. It is a bare
    // pointer and is good for as long as this object lives.
    EditDocument->setProperty(kOwnerProperty, QVariant::fromValue<void*>(this));
    Messages->setNumbers(std::make_unique<IntStoreW>(1, 0));
    // GetInteger answers this value before it looks at the result handle, so it can be asked while
    // the object is still being built.
    MessageSortState = uint32_t(GetInteger(kGetInitialSortState));
}

fileinfoclass::~fileinfoclass()
{
    // Each version owns its neighbours, so these two lines take down the whole chain. The links
    // are kept one-way by KeepLastMajorChange and UndoLastMajorChange; two versions owning each
    // other would be deleted twice.
    PreviousVersion.reset();
    NextVersion.reset();
    MainFormServices* form = MainForm();
    // Runs while the messages and the editor document still exist. The refresh is asked for only
    // if this is the document on show.
    ClearResults(form && form->IsCurrentDocument(*this) ? kClearResult | kClearRefresh : kClearResult);
    WebOrigin.reset();
    Messages.reset();
    // Last, because the views are moved to the placeholder here and the steps above may still need
    // the text.
    DestroyEditDocument(EditDocument);
}

fileinfoclass* fileinfoclass::FromEditDocument(const ::EditDocument* document)
{
    // An editor document without the property gives an empty variant, which reads as a null
    // pointer.
    return document ? static_cast<fileinfoclass*>(document->property(kOwnerProperty).value<void*>()) : nullptr;
}

// Drops the undo and redo versions of each listed document; the documents themselves stay.
void fileinfoclass::DeleteSnapshots(PointerArrayManagerW* documentList)
{
    for (uint32_t index = 0; documentList && index < documentList->getCount(); ++index) {
        if (fileinfoclass* document = documentList->itemAs<fileinfoclass>(index)) {
            document->PreviousVersion.reset();
            document->NextVersion.reset();
        }
    }
}

// --- Loading, saving, reloading -------------------------------------------------------------------------

int fileinfoclass::LoadFile(const StrStoreW& path, uint32_t flags)
{
    // Sets text, encoding and disk record, but not Path or OnDisk. That lets Reload read a
    // downloaded temporary file into a web document without turning it into a file on disk.
    LastError.setString(u"");
    if (!(flags & kLoadFromPath))
        return 0;
    bool undecodable = false;
    // On failure the function leaves before the fields below are touched, so CodePage, the loaded
    // encoding and the disk record keep their old values.
    if (LoadDocument(path, EditDocument.get(), CodePage, LastError, &undecodable) != 0)
        return -1;
    UndecodableBytes = undecodable ? 1 : 0;
    // The document's own code page is what the loader settled on; CodePage went in only as the
    // default. Current and loaded encoding start out equal.
    CodePage = LoadedCodePage = EditDocument->codePage();
    UsesBOM = LoadedUsesBOM = EditDocument->usesBom() ? 1 : 0;
    // The new text may have other line lengths, so HasLongLines has to measure again.
    LongLinesCache = -1;
    SetUnmodified(true);
    SetFileTime(path);
    return 0;
}

// Answers -2 without a document, -3 for an empty path or a missing file and -1 when reading fails.
// Only the last one fills errorText, so a caller cannot rely on a text for every failure.
int fileinfoclass::LoadDocument(const StrStoreW& path, ::EditDocument* document, int32_t defaultCodePage,
                                StrStoreW& errorText, bool* undecodable)
{
    if (!document)
        return -2;
    const QString name = path.toQString();
    if (name.isEmpty() || !platform::FileExists(name))
        return -3;
    try {
        const FileEncoding encoding = LoadDocumentText(*document, name, defaultCodePage);
        document->setCodePage(encoding.codePage);
        document->setUsesBom(encoding.usesBom);
        if (undecodable)
            *undecodable = encoding.lossy;
    } catch (const Exception& error) {
        errorText.setString(error.Message().c_str());
        return -1;
    } catch (const std::bad_alloc&) {
        errorText.setString(u"There is not enough memory to load the file.");
        return -1;
    }
    return 0;
}

// With kSaveCopy a failure is shown to the user at once; in the other modes it is left in
// LastError for the caller. Missing text gives -2, a copy without a path -3, a failed write -1.
int fileinfoclass::SaveFile(const StrStoreW& path, int32_t codePage, bool bom, int mode)
{
    if (!EditDocument)
        return -2;
    LastError.setString(u"");
    if (mode == kSaveCopy && path.isEmpty())
        return -3;
    try {
        SaveDocumentText(*EditDocument, path.toQString(), CodePages::Resolve(CodePageForSaving(codePage)), bom,
                         QStringView(LineBreakForSaving()));
    } catch (const Exception& error) {
        if (mode == kSaveCopy) {
            StrStoreW quoted(u"\"");
            quoted.appendString(path);
            quoted.appendString(u"\"");
            OlmTDInfo info;
            StrStoreW content;
            FormatSaveErrorMessage(content, quoted.getString(), &info, &error);
            ShowMainFormMessage(content.getString(), u"Markvane: Save Failed", &info, u"Can't save.", kStopIcon);
            return -1;
        }
        if (!LastError.isEmpty())
            LastError.appendString(u", ");
        LastError.appendString(error.Message().c_str());
        return -1;
    }
    // A copy does not make the document saved: its modified state and disk record still describe
    // its own file.
    if (mode == kSaveCopy)
        return 0;
    // The file now holds exactly what the editor holds, so bytes lost in an earlier load no longer
    // matter.
    UndecodableBytes = 0;
    SetUnmodified(true);
    // The record holds the full size, as ChangedOnDisk compares it, so the
    // file just written is not taken for one changed on disk.
    SetFileTime(path);
    return 0;
}

// A negative code page means "not chosen". With -1 and an editor document in 1252 the answer is
// 1252; if that document has 0, it is UTF-8.
int32_t fileinfoclass::CodePageForSaving(int32_t codePage) const
{
    if (codePage >= 0)
        return codePage;
    return EditDocument && EditDocument->codePage() > 0 ? EditDocument->codePage() : CodePages::kUtf8;
}

int fileinfoclass::SaveToOwnPath()
{
    const int result = SaveFile(Path, CodePage, UsesBOM != 0, kSaveInPlace);
    RecordSavedCodePage();
    return result;
}

void fileinfoclass::RecordSavedCodePage()
{
    // Fills in the loaded encoding only for a document that had none, such as a new one. An
    // encoding recorded by a load is left as it is.
    if (LoadedCodePage < 0 && CodePage >= 0) {
        LoadedCodePage = CodePage;
        LoadedUsesBOM = UsesBOM;
    }
}

// Answers 1 when read from disk, 2 when fetched from the web and 0 when there is no source; -1 and
// -2 are the matching failures. A document on disk is read from there even if it has a web address
// too.
int fileinfoclass::Reload()
{
    int result = 0;
    if (OnDisk) {
        result = LoadFile(Path, kLoadFromPath) < 0 ? -1 : 1;
    } else if (const StrStoreW* address = WebAddress(); address && !address->isEmpty() && prg && prg->Volatile) {
        const StrStoreW folder = prg->Volatile->DownloadFolder();
        const StrStoreW target = folder.isEmpty() ? folder : JoinPath(folder, {u"ZOVReloadFromWeb.txt"});
        WebOrigin->TargetFile = target;
        // The transfer has to be finished when Download returns, because the file is read right
        // after it.
        WebOrigin->TransferFlags = fileinfoextraclass::kSynchronous;
        if (WebOrigin->Download() < 0) {
            result = -2;
        } else {
            // Taken before the load, as LoadFile passes CodePage on as the default for text that
            // does not settle its own encoding.
            CodePage = WebOrigin->CodePageFromCharset(CodePage);
            RecordSavedCodePage();
            result = LoadFile(target, kLoadFromPath) < 0 ? -2 : 2;
        }
        // The temporary file goes after a failed download or load as well. With no download folder
        // the target is empty and there is nothing to remove.
        if (!target.isEmpty())
            QFile::remove(target.toQString());
    }
    // A result belongs to the text it was made from, so it goes unless the reload failed.
    if (result >= 0)
        ClearResults(kClearResult | kClearRefresh);
    return result;
}

void fileinfoclass::SetDefaultCodePage(int32_t codePage)
{
    // Meant for a document that has no encoding yet. A loaded code page, or one already set on the
    // editor document, is not overridden.
    if (LoadedCodePage != -1 || !EditDocument || EditDocument->codePage() != 0)
        return;
    EditDocument->setCodePage(codePage);
    LoadedCodePage = codePage;
    if (CodePage == -1)
        CodePage = codePage;
}

bool fileinfoclass::IsUnicodeCodePage() const
{
    // Asks the editor document and not CodePage, which can differ until it is applied to the text.
    return EditDocument && CodePages::IsUnicode(EditDocument->codePage());
}

// With kEncodingAppended the name is added to what out holds, otherwise it replaces it. Brackets
// and full stop together give " [name]."; a code page without a description adds no brackets,
// though the full stop still comes.
StrStoreW& fileinfoclass::GetEncodingName(StrStoreW& out, uint32_t flags) const
{
    if (!(flags & kEncodingAppended))
        out.setString(u"");
    const int32_t codePage = (flags & kEncodingOfLoadedPage) ? LoadedCodePage : CodePage;
    const std::u16string name = CodePages::Description(codePage);
    if (!name.empty()) {
        const StrStoreW description(name.c_str());
        if (flags & kEncodingInBrackets)
            out.appendString(u" [");
        out.appendString(description);
        if (flags & kEncodingInBrackets)
            out.appendString(u"]");
    }
    if (flags & kEncodingFullStop)
        out.appendString(u".");
    return out;
}

// --- The disk state -----------------------------------------------------------------------------------------

void fileinfoclass::ClearDiskRecord()
{
    DiskTime = platform::FILETIME{};
    DiskSize = 0;
    DiskTimeKnown = 0;
}

int fileinfoclass::SetFileTime(const StrStoreW& path)
{
    bool opened = false;
    GetFileLastWriteTime(DiskTime, path.getString(), &DiskSize, &opened);
    if (!opened) {
        // An old record is cleared, not kept, so a later comparison does not run against the time
        // of another state of the file.
        ClearDiskRecord();
        ShowMainFormMessage(u"fileinfoclass::SetFileTime() failed", u"", nullptr, u"", kRedStatusOnly);
        return -1;
    }
    DiskTimeKnown = 1;
    return 0;
}

// Compares both time and size with the record made by SetFileTime, so a file rewritten within the
// same time stamp is still noticed if its size differs.
int fileinfoclass::ChangedOnDisk(uint32_t flags)
{
    if (!OnDisk || Path.isEmpty())
        return kDiskUnchanged;
    platform::FILETIME time;
    uint64_t size = 0;
    bool opened = false;
    GetFileLastWriteTime(time, Path.getString(), &size, &opened);
    if (opened)
        return platform::CompareFileTime(time, DiskTime) != 0 || size != DiskSize ? kDiskChanged : kDiskUnchanged;
    // The file exists but could not be opened, for instance because another program holds it. That
    // is kept apart from a missing file, which may mark the document as modified.
    if (platform::FileExists(Path.toQString()))
        return kDiskUnreadable;
    if (flags & kMissingMarksModified) {
        // Makes the loss count once: the first call clears the record and marks the text as
        // modified, since the editor now holds the last copy. With the record gone, the next call
        // answers "unchanged".
        if (!DiskTimeKnown)
            return kDiskUnchanged;
        ClearDiskRecord();
        SetUnmodified(false);
    }
    return kDiskMissing;
}

// --- Names and properties ---------------------------------------------------------------------------------------

const StrStoreW* fileinfoclass::WebAddress() const
{
    return WebOrigin ? &WebOrigin->URL : nullptr;
}

// The flags are tried from folder to tab caption and each match replaces the name before it, so
// with several set the last one that applies wins. The web address applies only to a document that
// is not on disk.
StrStoreW& fileinfoclass::GetFileName(StrStoreW& out, uint32_t flags) const
{
    StrStoreW name;
    if (flags & kNamePathOrAddress)
        flags |= kNamePath | kNameWebAddress;
    const StrStoreW shownPath(Path.isEmpty() && !(flags & kNameNoUntitled) ? StrStoreW(u"[Untitled]") : Path);
    // Uses the real Path, so an untitled document has an empty folder and not a part of
    // "[Untitled]".
    if (flags & kNameFolder) {
        name = Path;
        name.removeLastPathSegment(StrStoreW::kFilePathSegments);
    }
    if (flags & kNameFile)
        GetFileNamePart(name, shownPath.getString(), false);
    if (flags & kNamePath)
        name = shownPath;
    const StrStoreW* address = WebAddress();
    const bool hasAddress = address && !address->isEmpty();
    if ((flags & kNameWebAddress) && !OnDisk && hasAddress)
        name = *address;
    if (flags & kNameTabCaption) {
        if (!OnDisk && hasAddress) {
            GetLastUrlSegment(name, address->getString(), 0);
            // An address ending in a slash has no last segment, and a long one would stretch the
            // tab. For an address of 60 characters the caption is "..." and the text from position
            // 35 on; one shorter than 25 is used whole.
            if (name.isEmpty() || name.getLength() > uint32_t(kCaptionAddressLength)) {
                name.setString(u"...");
                name.appendString(address->getString() + (address->getLength() - std::min<uint32_t>(
                                                                                      address->getLength(), kCaptionAddressLength)));
            }
        } else {
            GetFileNamePart(name, shownPath.getString(), false);
        }
        // The modified mark belongs to the tab caption alone: the other forms
        // are paths and names that callers store and compare.
        if (!(flags & kNameNoModifiedMark) && EditDocument && EditDocument->isModified())
            name.appendString(u"**");
    }
    out = std::move(name);
    return out;
}

StrStoreW& fileinfoclass::GetQuotedName(StrStoreW& out, uint32_t flags) const
{
    // Without kQuoteName the answer is an empty text, not the plain name.
    out.setString(u"");
    if (!(flags & kQuoteName))
        return out;
    StrStoreW name;
    out.appendString(u"\"");
    // A web document reads as "caption" [address], with the caption in quotes and no modified
    // mark; any other one is just its file name in quotes.
    if (IsWebOnly()) {
        out.appendString(GetFileName(name, kNameTabCaption | kNameNoModifiedMark));
        out.appendString(u"\" [");
        out.appendString(*WebAddress());
        out.appendString(u"]");
    } else {
        out.appendString(GetFileName(name, kNameFile));
        out.appendString(u"\"");
    }
    return out;
}

// Null for any other request and for a document without a web record. The pointer leads into
// WebOrigin, so it must not be kept past a change of that record.
const char16_t* fileinfoclass::GetString(uint32_t what) const
{
    const StrStoreW* address = WebAddress();
    return what == kStringWebAddress && address ? address->getString() : nullptr;
}

bool fileinfoclass::HasSource() const
{
    const StrStoreW* address = WebAddress();
    return OnDisk || (address && !address->isEmpty());
}

bool fileinfoclass::IsWebOnly() const
{
    const StrStoreW* address = WebAddress();
    return !OnDisk && address && !address->isEmpty();
}

bool fileinfoclass::IsEditable() const
{
    return EditDocument && !EditDocument->isReadOnly();
}

bool fileinfoclass::IsValidationCandidate() const
{
    // Looks at DocType as it stands, without detecting it. A document of any type that already has
    // a result counts as well, so it can be validated again.
    return DocType == parserclass::kHtml || DocType == parserclass::kPhp || ResultHandle.get() >= 0;
}

bool fileinfoclass::IsXhtml(const ::EditDocument* document)
{
    if (!document)
        return false;
    // Two lines are looked at because an XML declaration may stand before the doctype. The word
    // "xhtml" has to be on the doctype's own line.
    for (int32_t line = 0; line < std::min(2, document->lineCount()); ++line) {
        const StrStoreW text(document->lineText(line));
        if (StartsWithNoCase(text, u"<!doctype") && FindNoCase(text.getString(), u"xhtml") >= 0)
            return true;
    }
    return false;
}

// computed tells whether the answer was worked out now. When it comes from the cache the two
// length values are not written, and when the quick byte test decides they are 0.
bool fileinfoclass::HasLongLines(bool& computed, int32_t& longestLength, int32_t& longestLine)
{
    if (LongLinesCache >= 0) {
        computed = false;
        return LongLinesCache != 0;
    }
    if (!EditDocument)
        return false;
    longestLength = 0;
    longestLine = 0;
    // Without settings the limit is 0, so any document with text counts as having long lines.
    const int32_t limit = prg && prg->Interface ? prg->Interface->EditorMaxLineLengthToParse : 0;
    // A line takes at least a byte per UTF-16 unit: when the widest line's
    // bytes, which the document keeps, are within the limit, so is every
    // line, and no line needs to be looked at one by one.
    if (EditDocument->widestLine().bytes <= limit) {
        LongLinesCache = 0;
        computed = true;
        return false;
    }
    const int32_t lines = EditDocument->lineCount();
    // Reached when the widest line has more bytes than the limit, which does not decide it yet:
    // with a limit of 1000, a line of 750 two-byte characters has 1500 bytes but a length of 750,
    // and the answer is no.
    for (int32_t line = 0; line < lines; ++line) {
        const int32_t length = EditDocument->lineLength(line);
        if (length > longestLength) {
            longestLength = length;
            // Counted from 1, as lines are shown to the user; 0 means that no line was measured.
            longestLine = line + 1;
        }
    }
    LongLinesCache = longestLength > limit ? 1 : 0;
    computed = true;
    return LongLinesCache != 0;
}

// Goes through IsUnmodified so that the tabs follow the change, and answers the real state: a
// document without text counts as unmodified whatever was asked.
bool fileinfoclass::SetUnmodified(bool unmodified)
{
    if (EditDocument)
        EditDocument->setModified(!unmodified);
    return IsUnmodified();
}

bool fileinfoclass::IsUnmodified()
{
    const bool unmodified = !EditDocument || !EditDocument->isModified();
    // The cache is there to notice a change, not to save the question: the editor document is
    // asked each time, and the tabs are refreshed at the first call and when the answer flips.
    if (UnmodifiedCache < 0 || unmodified != (UnmodifiedCache != 0)) {
        UpdateTabs(kRefreshTabs | kTabsMayBeMissing);
        UnmodifiedCache = unmodified ? 1 : 0;
    }
    return unmodified;
}

void fileinfoclass::UpdateTabs(uint32_t flags)
{
    MainFormServices* form = MainForm();
    if ((flags & kRefreshTabs) && form)
        form->UpdateDocumentTabs(*this, (flags & kTabsMayBeMissing) ? MainFormServices::kTabsMayBeMissing : 0);
}

void fileinfoclass::SetStateFlag(uint32_t bits, bool on)
{
    State = on ? (State | bits) : (State & ~bits);
}

// Takes over the record and sets the caller's pointer to null, so it cannot be deleted twice. An
// earlier record is deleted, and a null one leaves the document without web origin.
void fileinfoclass::AttachWebInfo(fileinfoextraclass*& record, uint32_t flags)
{
    WebOrigin.reset(record);
    record = nullptr;
    if (!(flags & kKeepCodePage) && WebOrigin)
        CodePage = WebOrigin->CodePageFromCharset(CodePage);
}

// Copies the properties of a document but not its text, which the caller has to bring. The version
// links are not taken over, and messages are dropped because they belong to the other document's
// list.
int fileinfoclass::CopyFrom(fileinfoclass* other, uint32_t flags)
{
    if (!other)
        return -2;
    ContentType = other->ContentType;
    LoadedCodePage = other->LoadedCodePage;
    LoadedUsesBOM = other->LoadedUsesBOM;
    SaveCopyPath = other->SaveCopyPath;
    if (EditDocument && other->EditDocument) {
        try {
            EditDocument->setActiveColorScheme(other->EditDocument->activeColorSchemeName());
            EditDocument->setActiveSyntaxScheme(other->EditDocument->activeSyntaxSchemeName());
        } catch (const ESchemeError&) {
            // The other document's schemes came from the same collections; a
            // scheme that failed there stays off here too.
        }
    }
    Path = other->Path;
    OnDisk = other->OnDisk;
    DiskTime = other->DiskTime;
    DiskSize = other->DiskSize;
    DiskTimeKnown = other->DiskTimeKnown;
    DocType = other->DocType;
    DocFlags = other->DocFlags;
    State = other->State;
    LongLinesCache = other->LongLinesCache;
    ShownLineCount = other->ShownLineCount;
    ResultsList = other->ResultsList;
    MessageSortState = other->MessageSortState;
    CodePage = other->CodePage;
    UsesBOM = other->UsesBOM;
    UndecodableBytes = other->UndecodableBytes;
    ResultFlags = other->ResultFlags;
    // Would point at a message owned by the other document, whose list is not copied.
    SelectedMessage = nullptr;
    PreviousVersion.release();
    NextVersion.release();
    WebOrigin.reset();
    other->WebOrigin.reset();
    // A new version starts without the list; it gets it from KeepLastMajorChange, which takes it
    // from the old version in the same step.
    DocumentList = (flags & kCopyNoDocumentList) ? nullptr : other->DocumentList;
    if (flags & kCopyDropResults) {
        ClearResults(kClearResult);
    } else {
        // Moved, not shared: a result has one owner, so the other document is without one
        // afterwards and is told that its result was handed on.
        ResultHandle = std::move(other->ResultHandle);
        other->ClearResults(kClearResult | kClearHandedOn);
    }
    Messages->removeAll(0);
    return 0;
}

// A count is -1 without a result, which keeps "not validated" apart from "validated with 0
// errors". An unknown request shows an error box and answers -1 as well.
int32_t fileinfoclass::GetInteger(uint32_t what)
{
    switch (what) {
    case kGetInitialSortState:
        return prg && prg->Interface && (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45SortMessagesByType)
                   ? 7
                   : 0;
    case kGetErrors:
    case kGetWarnings:
    case kGetEngineMessages:
    case kGetErrorsAndWarnings:
    case kGetRetrievedErrorsAndWarnings:
        if (ResultHandle.get() < 0)
            return -1;
        break;
    default: {
        StrStoreW text(u"Error in call to fileinfoclass::GetInteger(); bad getwhat value ");
        text.appendString(StrStoreW(int(what)));
        text.appendString(u".");
        MessageBoxTD(nullptr, text.getString(), u"Markvane: Error", platform::MB_ICONERROR, u"Error!", nullptr);
        return -1;
    }
    }
    // This count is made from the messages in the document's own list, which are fetched first;
    // the other requests ask the engine for its totals.
    if (what == kGetRetrievedErrorsAndWarnings) {
        RetrieveMessages(kRetrieve);
        return MessageCount(kCountErrors) + MessageCount(kCountWarnings);
    }
    return EngineCount(ResultHandle.get(), what);
}

int32_t fileinfoclass::GetInfo(int what)
{
    switch (what) {
    case kInfoDocFlags:
        // The XHTML bit depends on the text, so it is brought up to date before the flags are
        // given out.
        RetrieveMessages(kRefreshXhtmlFlag);
        return int32_t(DocFlags);
    case kInfoHasResult:
        return ResultHandle.get() >= 0 ? 1 : 0;
    default:
        return -1;
    }
}

void fileinfoclass::SetInfo(int32_t, int) {}

// --- Engine jobs -----------------------------------------------------------------------------------------------------

void fileinfoclass::SetupEngineJob(int32_t job) const
{
    if (job < 0)
        return;
    EngineSetCodePage(job, CodePage);
    if (EngineFunctions.ZOVSetFlag)
        EngineFunctions.ZOVSetFlag(job, zovengine::kJobFlags, zovengine::kUnicodeInput, IsUnicodeCodePage() ? 1 : 0);
    if (WebOrigin)
        WebOrigin->PassToEngineJob(job);
}

int fileinfoclass::SetTextFromJob(int32_t result, uint32_t flags)
{
    if (!EditDocument)
        return 0;
    if (!(flags & kKeepEditorEncoding) && CodePage >= 0) {
        // Before the text comes in, the editor document gets the encoding of this object, which
        // for a tool's new version was copied from the old one.
        EditDocument->setCodePage(CodePage);
        EditDocument->setUsesBom(UsesBOM != 0);
    }
    const int read = GetEngineOutputLines(EditDocument.get(), result);
    LongLinesCache = -1;
    // After the text is in, so the mark describes the finished state. It is set even when reading
    // failed; the answer -1 tells the caller about that.
    if (flags & kMarkModified)
        SetUnmodified(false);
    return read ? 0 : -1;
}

// --- Type and schemes -------------------------------------------------------------------------------------------

int fileinfoclass::GetLines(FileStoreW& store, uint32_t flags) const
{
    // Lines are added to what the store already holds. With kFirstLinesOnly at most the first 25
    // are taken, which keeps type detection cheap on large documents.
    if (!EditDocument)
        return -1;
    const int32_t lines =
        (flags & kFirstLinesOnly) ? std::min(EditDocument->lineCount(), kContentLines) : EditDocument->lineCount();
    for (int32_t line = 0; line < lines; ++line)
        store.addText(StrStoreW(EditDocument->lineText(line)), 0);
    return 0;
}

// The tests run in a fixed order, so text that fits more than one type is taken as HTML before CSS
// and CSS before JavaScript. A type that shows itself only after the first 25 lines is not found,
// and the answer is -1.
int32_t fileinfoclass::DetectTypeFromContent() const
{
    FileStoreW lines;
    GetLines(lines, kFirstLinesOnly);
    if (lines.looksLikeHtml())
        return parserclass::kHtml;
    if (lines.looksLikeCss())
        return parserclass::kCss;
    if (lines.looksLikeJavaScript())
        return parserclass::kJavaScript;
    return -1;
}

// The flags let a caller have a missing or unknown type worked out on the spot; without them the
// stored value is used. A type that stays unknown gives way to ContentType if there is one.
int32_t fileinfoclass::GetDocType(uint32_t flags)
{
    if (((flags & kAssignWhenNoType) && DocType == 0)
        || ((flags & kAssignWhenUnknownType) && DocType == parserclass::kUnknownType))
        AssignScheme();
    return DocType == parserclass::kUnknownType && ContentType != 0 ? ContentType : DocType;
}

// Picks the type by origin. For a web document a MIME type of HTML or CSS comes first, then
// ContentType. For a file ContentType wins over the extension, and text with no origin is judged
// by its content unless ContentType is set. The file type entry then gives the scheme name and the
// word separators.
void fileinfoclass::AssignScheme()
{
    if (!EditDocument)
        return;
    SetupDocumentParseLimit(EditDocument.get(), this, kApplyParseLimit);
    PointerArrayManagerW* fileTypes = prg && prg->Volatile ? prg->Volatile->FileTypes.get() : nullptr;
    parserclass* entry = nullptr;
    int32_t type = parserclass::kUnknownType;
    const bool fromTheWeb = WebOrigin && (!OnDisk || Path.isEmpty()) && !WebOrigin->MimeType.isEmpty();
    if (fromTheWeb) {
        type = TypeFromMimeType(WebOrigin->MimeType);
        if (type == 0)
            type = ContentType != 0 ? ContentType : parserclass::kUnknownType;
    } else if (OnDisk && !Path.isEmpty()) {
        type = FileTypeFromExtension(Path.getString(), &entry, 0);
        const StrStoreW* noExtensionType = prg && prg->Config ? &prg->Config->NoExtensionFileTypeID : nullptr;
        // The configured type stands in when the extension says nothing. If its name is not among
        // the file types, the type found above stays.
        if ((type == parserclass::kUnknownType || type == parserclass::kNoExtension) && noExtensionType
            && !noExtensionType->isEmpty()) {
            if (parserclass* named =
                    parserclass::Find(fileTypes, parserclass::kFindByName, 0, noExtensionType->getString())) {
                entry = named;
                type = named->FileType;
            }
        }
        if (ContentType != 0) {
            type = ContentType;
            // The entry found by extension belongs to another type; clearing it makes the search
            // by type below find the right one.
            entry = nullptr;
        }
    } else if (ContentType != 0) {
        type = ContentType;
    } else {
        type = DetectTypeFromContent();
        if (type < 0)
            type = parserclass::kUnknownType;
    }
    DocType = type;
    if (!entry)
        entry = parserclass::Find(fileTypes, parserclass::kFindByType, type, nullptr);

    const bool highlighting =
        prg && prg->Config && (prg->Config->EditorFlags40 & prgconfigclass::kEditorFlags40SyntaxHighlighting);
    try {
        // Highlighting has to be on both for the file type and in the settings. Otherwise the
        // syntax scheme is cleared, so one set earlier does not stay on.
        if (entry && (entry->ParserFlags & parserclass::kHighlighting) && highlighting) {
            EditDocument->setActiveColorScheme(QStringLiteral("default"));
            EditDocument->setActiveSyntaxScheme(type == parserclass::kPlainText ? QString() : entry->Name.toQString());
        } else {
            EditDocument->setActiveSyntaxScheme(QString());
        }
    } catch (const ESchemeError& error) {
        // A scheme that cannot be set is reported and not passed on: separators, markers and parse
        // limit below are still applied.
        ShowSchemeAssignError(error);
    }
    if (entry)
        EditDocument->setWordSeparators(entry->Delimiters.toQString());
    UpdateLineMarkers();
    SetupDocumentParseLimit(EditDocument.get(), this, kApplyParseLimit);
}

// --- Versions --------------------------------------------------------------------------------------------------------

void fileinfoclass::KeepLastMajorChange(fileinfoclass* oldVersion, const char16_t* label)
{
    if (!oldVersion || oldVersion == this)
        return;
    // Guarded because reset with the pointer it already holds would delete that very version.
    if (PreviousVersion.get() != oldVersion)
        PreviousVersion.reset(oldVersion);
    DocumentList = oldVersion->DocumentList;
    // Just one version may refer to the list, so the old one gives it up as the new one takes it.
    oldVersion->DocumentList = nullptr;
    // In a redo the old version still owns this one. The link is released and not reset, since
    // reset would delete the object this method is running on.
    if (oldVersion->NextVersion.get() == this)
        oldVersion->NextVersion.release();
    if (label) {
        oldVersion->ChangeLabel.setString(label);
        ChangeLabel.setString(u"");
    } else if (!ChangeLabel.isEmpty()) {
        oldVersion->ChangeLabel = std::move(ChangeLabel);
        ChangeLabel.setString(u"");
    }
    // At most three older versions stay; a redo branch hanging off the third goes with the fourth.
    fileinfoclass* third = this;
    // From version 5 the three steps lead to 4, 3 and 2; if 2 has a previous version, 1 is deleted
    // with all it owns. With a shorter chain the pointer becomes null and nothing is cut.
    for (int older = 0; older < 3 && third; ++older)
        third = third->PreviousVersion.get();
    if (third && third->PreviousVersion) {
        third->PreviousVersion.reset();
        third->NextVersion.reset();
    }
}

// The mirror of KeepLastMajorChange: this older version becomes current and owns the newer one as
// its redo step. The list moves over, and the newer version lets go of this one before it could
// delete it.
void fileinfoclass::UndoLastMajorChange(fileinfoclass* newerVersion)
{
    if (!newerVersion || newerVersion == this)
        return;
    if (NextVersion.get() != newerVersion)
        NextVersion.reset(newerVersion);
    DocumentList = newerVersion->DocumentList;
    newerVersion->DocumentList = nullptr;
    if (newerVersion->PreviousVersion.get() == this)
        newerVersion->PreviousVersion.release();
    // The label goes along to the newer version, where a later redo finds it and moves it back.
    if (!ChangeLabel.isEmpty()) {
        newerVersion->ChangeLabel = std::move(ChangeLabel);
        ChangeLabel.setString(u"");
    }
}

// --- Free functions -----------------------------------------------------------------------------------------------

bool IsDocumentBlank(const EditDocument* document)
{
    if (!document)
        return true;
    // Read as the document holds it and only as far as the first character
    // that is not blank: the idle handler asks this after every key, and a
    // page of one huge line must not be decoded whole each time. The text is
    // read in growing pieces from its start: asking Scintilla for all of it
    // would move the place of the last edit to the end, a copy of everything
    // after the caret at each key. A NUL ends what counts of its line.
    constexpr long kFirstPiece = 4096;
    // Kept across pieces, because a line cut short by a NUL can go on in the next one.
    bool inNulLine = false;
    for (long start = 0, piece = kFirstPiece;; piece *= 2) {
        const QByteArrayView bytes = document->utf8Range(start, piece);
        if (bytes.isEmpty())
            return true;
        // Fewer bytes than asked for means the end of the text. If the text ends exactly at a
        // piece's end, the next read is empty and answers true.
        const bool last = bytes.size() < piece;
        qsizetype at = 0;
        while (at < bytes.size()) {
            const auto lead = static_cast<unsigned char>(bytes[at]);
            if (inNulLine || lead == 0) {
                // After a NUL the rest is skipped up to the next line break, which clears the
                // state so that the following line counts again.
                inNulLine = lead != '\r' && lead != '\n';
                ++at;
                continue;
            }
            if (lead < 0x80) {
                if (!platform::IsSpace(char16_t(lead)))
                    return false;
                ++at;
                continue;
            }
            // The lead byte gives the length of the UTF-8 sequence: 0xE2 falls in the three-byte
            // range, 0xF0 and above in the four-byte one.
            const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (at + length > bytes.size() && !last)
                break;   // the character goes on in the next piece
            // At the end of the text the sequence may be cut off; the length is held to the bytes
            // that are there, and the decoder puts a replacement character, which is no space, for
            // the rest.
            const QString character = QString::fromUtf8(bytes.sliced(at, std::min(length, bytes.size() - at)));
            for (const QChar unit : character)
                if (!platform::IsSpace(unit.unicode()))
                    return false;
            at += length;
        }
        if (last)
            return true;
        // Goes on at the first byte not dealt with. When a three-byte character begins at 4095,
        // the first piece stops there and the next one, of 8192 bytes, starts at 4095 and has it
        // whole.
        start += long(at);
    }
}

int HasNonSpaceChar(const char16_t* text)
{
    for (const char16_t* p = text; p && *p; ++p) {
        if (!platform::IsSpace(*p))
            return 1;
    }
    return 0;
}

// Asks the editor documents directly and not through IsUnmodified, so the question does not
// refresh tabs. A null or empty list counts as unmodified.
bool AllDocumentsUnmodified(const PointerArrayManagerW* documentList)
{
    for (uint32_t index = 0; documentList && index < documentList->getCount(); ++index) {
        const fileinfoclass* document = documentList->itemAs<fileinfoclass>(index);
        if (document && document->EditDocument && document->EditDocument->isModified())
            return false;
    }
    return true;
}

void SetupDocumentParseLimit(EditDocument* document, fileinfoclass*, uint32_t flags)
{
    // Without loaded settings the document keeps the limit it has.
    if (document && (flags & kApplyParseLimit) && prg && prg->Interface)
        document->setMaxLineLengthToParse(prg->Interface->EditorMaxLineLengthToParse);
}

void UpdateAllDocuments(PointerArrayManagerW* documentList, uint32_t flags)
{
    for (uint32_t index = 0; documentList && index < documentList->getCount(); ++index) {
        fileinfoclass* document = documentList->itemAs<fileinfoclass>(index);
        if (!document)
            continue;
        // Compared as a whole value, unlike the bit tests below; AssignScheme sets the parse limit
        // and the line markers itself.
        if (flags == kUpdateSchemes)
            document->AssignScheme();
        if (flags & kUpdateParseLimit)
            SetupDocumentParseLimit(document->EditDocument.get(), document, kApplyParseLimit);
        if (flags & kUpdateLineMarkers)
            document->UpdateLineMarkers();
    }
    MainFormServices* form = MainForm();
    // One repaint after the loop serves all documents.
    if ((flags & kUpdateLineMarkers) && form)
        form->RefreshUI(MainFormServices::kRefreshRepaintEditors);
}

bool DeleteFileInfoItem(void* item)
{
    // The cast gives delete the real type, so the destructor runs and takes the document's
    // versions along. The item must have been made with new; null is accepted.
    delete static_cast<fileinfoclass*>(item);
    return true;
}
