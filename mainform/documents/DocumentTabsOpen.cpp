// Opening documents in tabs: the one open routine every part of the program
// goes through, the placeholder that keeps every strip filled, and the
// downloads of web addresses that end in an open.

#include "mainform/documents/DocumentTabs.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/FocusHelpers.h"
#include "editor/FolderPaths.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/ValidationRuns.h"
#include "editor/fileinfoclass.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "foundation/PathProcessorW.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StringArrayStoreW.h"
#include "foundation/StringFunctions.h"
#include "mainform/ProgramShutdown.h"
#include "mainform/ProgramState.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "platform/CharClass.h"
#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QFileInfo>
#include <QTabBar>
#include <QWidget>

#include <new>

namespace {

using OpenBlock = AddNewFileTabParmClass;

constexpr uint32_t kOpenQuestionStyle = platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND;
constexpr uint32_t kOpenLoadErrorStyle = platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND;
// The answers for the custom buttons of ShowLoadError, which adds Try Again first and Remove from
// List second; the order of the AddCustomButton calls there has to keep matching.
constexpr int kOpenTryAgain = 100;
constexpr int kOpenRemoveFromList = 101;
// The flags of the block that opens a finished download of a web address:
// an untitled copy of the download's type, with its web record, not modified.
constexpr uint32_t kOpenDownloadedByAddress = OpenBlock::kLoadAsUntitled | OpenBlock::kTypeHtml |
                                          OpenBlock::kAttachPendingWebInfo | OpenBlock::kNoTypeQuestion |
                                          OpenBlock::kUnmodified;
// The same for a download of the Open from the Web dialog, quiet and leaving the focus alone.
constexpr uint32_t kOpenDownloadedFromDialog = kOpenDownloadedByAddress | OpenBlock::kQuiet | OpenBlock::kKeepFocus;

bool StartsWithNoCaseForOpen(const char16_t* text, const char16_t* prefix)
{
    const size_t length = platform::TextLength(prefix);
    return platform::TextLength(text) >= length && platform::EqualsNoCaseN(text, prefix, length);
}

bool IsWebAddressForOpen(const char16_t* name) { return StartsWithNoCaseForOpen(name, u"http://"); }

StrStoreW QuotedForOpen(const char16_t* text)
{
    StrStoreW quoted(u"\"");
    quoted.appendString(text);
    quoted.appendString(u"\"");
    return quoted;
}

// A download target in the run's download folder that no other transfer is
// writing: the file name, with a number added while a file of that name is
// there, so that two downloads at once never share one file. Empty when there
// is no download folder.
StrStoreW DownloadTargetForOpen(const char16_t* fileName)
{
    const StrStoreW folder = prg->Volatile->DownloadFolder();
    if (folder.isEmpty())
        return folder;
    StrStoreW target = JoinPath(folder, {fileName});
    const QFileInfo name(QString::fromUtf16(fileName));
    // Numbering starts at 2: with "ZOVAddNewHTTP.txt" taken the next try is "ZOVAddNewHTTP2.txt",
    // then "ZOVAddNewHTTP3.txt". The number goes before the last suffix only, so "a.tar.gz"
    // becomes "a.tar2.gz", and a name without a suffix gets no dot.
    for (int number = 2; QFileInfo::exists(target.toQString()); ++number) {
        const QString numbered = name.completeBaseName() + QString::number(number) +
                                 (name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix());
        target = JoinPath(folder, {StrStoreW(numbered).getString()});
    }
    return target;
}

} // namespace

// Works in stages: refusals and questions first, then the shortcuts for a web address or a file
// already open, and only then a new document, which is loaded, listed, given a tab and selected.
// The document belongs to the local unique_ptr until the list accepts it, and to the list
// afterwards. A caller who wants the document itself sets OutDocument.
int DocumentTabs::AddNewFileTab(AddNewFileTabParmClass* parameters)
{
    if (ShuttingDown())
        return kOpenShuttingDown;
    if (!parameters)
        return ZOVError(kOpenNoDocument, u"AddNewFileTab", kMissingParameter);
    // A quit that came during a long run of openings (a command line of many
    // files, the last run's documents) ends it after the file in hand.
    if (parameters->FileName && QuitRequested())
        return kOpenShuttingDown;
    volatileclass& state = *prg->Volatile;
    // A copy taken at the start: the kTypeHtml that the type question may add below goes into the
    // block only, where PrepareNewDocument reads it.
    const uint32_t flags = parameters->Flags;
    const char16_t* name = parameters->FileName;
    // A member rather than a local, because SelectOpenDocument reads it too. It has to be set
    // before the first path that leads there.
    FocusEditorAfterOpen = !(flags & OpenBlock::kKeepFocus);
    const int selectFlags = (flags & OpenBlock::kQuiet) ? MainFormServices::kSelectQuiet : 0;

    // Matches a file whose name begins with "~zov_" in whatever folder, since the slash before it
    // is part of the search. Only an answer of No stops the open.
    if (name && FindEx(name, u"/~zov_", StrStoreW::kFindIgnoreCase) >= 0) {
        StrStoreW content(u"This appears to be a Markvane temporary file.\n\nThe file is ");
        content.appendString(QuotedForOpen(name));
        content.appendString(u".");
        if (MessageBoxTD(host_.Window(), content.getString(), u"Markvane: Open this Document?", kOpenQuestionStyle,
                         u"Open this file anyway?", nullptr) == platform::IDNO)
            return kOpenTemporaryDeclined;
    }
    // Returns once the transfer has started, before there is a document. The downloaded file comes
    // back through OpenDownloadedDocument as a second call of this method, with flags that do not
    // ask for a download.
    if (name && (flags & OpenBlock::kMayDownload) && IsWebAddressForOpen(name))
        return DownloadIntoNewTab(parameters->TabControl, name);

    // Without a name the path stays empty. A name with a scheme is left alone, as it must not be
    // resolved like a file path; others are made full so that a relative name can match a document
    // already open.
    StrStoreW path(name ? name : u"");
    if (!path.isEmpty() && !HasScheme(path.getString()))
        GetFullPath(path);
    QTabBar* openTabs = nullptr;
    // The file of a new untitled copy may be open itself: the copy is still wanted.
    if (!(flags & OpenBlock::kLoadAsUntitled))
        if (fileinfoclass* open = FindOpenFile(path, &openTabs))
            return SelectOpenDocument(openTabs, open, flags, selectFlags);

    if (name && !(flags & OpenBlock::kNoTypeQuestion)) {
        const int answer = AskToOpenUnknownType(name);
        if (answer == 1)
            return kOpenDeclined;
        if (answer == 2)
            parameters->Flags |= OpenBlock::kTypeHtml;
    }

    QTabBar* tabs = parameters->TabControl ? parameters->TabControl : CurrentStrip();
    if (!tabs)
        return ShowFunctionError(kOpenNoStrip, u"AddNewFileTab", u"cannot get TabControl");
    tabinfoclass* binding = tabinfoclass::BindingOf(tabs);
    if (!binding)
        return ShowFunctionError(kOpenNoBinding, u"AddNewFileTab", u"tabinfo is NULL");
    if (!binding->DocumentList)
        return ShowFunctionError(kOpenNoBinding, u"AddNewFileTab", u"filearray is NULL");

    std::unique_ptr<fileinfoclass> created;
    // Ownership stays with created through the preparation and the load, so an early return on the
    // way deletes the document.
    try {
        created = std::make_unique<fileinfoclass>(binding->DocumentList);
    } catch (const std::bad_alloc&) {
        return ShowFunctionError(kOpenNoDocument, u"AddNewFileTab", u"file is NULL");
    }
    fileinfoclass* document = created.get();
    PrepareNewDocument(*document, *parameters);

    PointerArrayManagerW& documents = *binding->DocumentList;
    // Without a name there is nothing to load: the untitled document goes straight into the list
    // and starts as saved.
    if (!name) {
        document->AssignScheme();
        // The list gets the raw pointer first and created lets go only after the push succeeded;
        // in the other order a failed push would leak the document.
        if (documents.push(created.get()) < 0)
            return ShowFunctionError(kOpenNotListed, u"AddNewFileTab", u"addPointerEx() failed");
        created.release();
        host_.SetFileSaved(document);
    } else {
        // An untitled copy gets no path, so it is not tied to the file it was read from.
        if (!(flags & OpenBlock::kLoadAsUntitled) && !path.isEmpty()) {
            document->Path = path;
            document->OnDisk = 1;
        }
        // On success created is empty and the list owns the document. On failure the document is
        // deleted, here at the latest when created goes out of scope, so the raw pointer must not
        // be used any more.
        if (const int loaded = LoadNewDocument(created, documents, path, flags); loaded != kOpenDone)
            return loaded;
    }
    // The list already owns the document here, so when the tab fails it has to be taken out again;
    // otherwise it would stay listed without a tab.
    if (tabinfoclass::AddNewTabNew(state.TabBindings.get(), &documents, document) < 0) {
        documents.removeAt(uint32_t(documents.indexOf(document)), true);
        return ShowFunctionError(kOpenNoTab, u"AddNewFileTab", u"tabinfoclass::AddNewTabNew() failed");
    }
    // Only a document that has its tab goes back to the caller: a failed one is gone.
    if (parameters->OutDocument)
        *parameters->OutDocument = document;
    // A failed selection undoes nothing: the document keeps its place in the list and its tab, and
    // OutDocument is already set. Only the steps below are skipped.
    if (!(flags & OpenBlock::kDontSelect) && SelectTab(tabs, document, nullptr, selectFlags) < 0)
        return kOpenNotSelected;
    // Comes after the new tab is in place, so that closing the placeholder does not leave the
    // strip empty.
    ReplacePlaceholder(tabs, documents, flags);
    host_.RefreshUI(MainFormServices::kRefreshAfterOpen);
    // Closing the placeholder and refreshing the window ran in between, so the list is asked again
    // whether it still holds the document. That test must stand before IsValidationCandidate,
    // which uses the pointer.
    const bool validateNow = !(flags & OpenBlock::kNoValidation) &&
                             (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45ValidateWhenOpened) &&
                             documents.contains(document) && document->IsValidationCandidate();
    if (validateNow) {
        // repaint draws at once instead of waiting for the event loop, so the new document can be
        // seen while the validation runs.
        host_.Window()->repaint();
        host_.ValidateIt(nullptr, document, kValidateItGiven, kDocumentsOwnMode);
    }
    if (state.StartupFinished && FocusEditorAfterOpen) {
        host_.Window()->show();
        host_.Window()->activateWindow();
    }
    return kOpenDone;
}

int DocumentTabs::DownloadIntoNewTab(QTabBar* tabs, const char16_t* address)
{
    std::unique_ptr<fileinfoextraclass> record;
    try {
        record = std::make_unique<fileinfoextraclass>();
    } catch (const std::bad_alloc&) {
        return kOpenNoDocument;
    }
    record->URL.setString(address);
    // TargetFile has to be set before the parameter block is made, which takes its file name from
    // it.
    record->TargetFile = DownloadTargetForOpen(u"ZOVAddNewHTTP.txt");
    record->TransferFlags = fileinfoextraclass::kOpenThroughParameters;
    try {
        record->ParameterBlock = std::make_unique<OpenBlock>(record->TargetFile.getString(), kOpenDownloadedByAddress);
    } catch (const std::bad_alloc&) {
        throw Exception(u"DocumentTabs::AddNewFileTab(): 2008080400, can't create object");
    }
    // The strip is kept for the time the download ends. Null is allowed: AddNewFileTab then takes
    // the strip that is current at that moment.
    record->ParameterBlock->TabControl = tabs;
    // When the transfer does not start, record still belongs to this method and is deleted on
    // return, together with its block.
    if (record->Download() < 0)
        return kOpenDownloadFailed;
    // The transfer owns the record now; its end hands it to OpenDownloadedDocument.
    record.release();
    return kOpenDone;
}

// The shortcut for a file that is open already: nothing is loaded again. Selection, focus and
// status text each follow a flag of their own, so a call with kDontSelect can still move the focus
// and show the message.
int DocumentTabs::SelectOpenDocument(QTabBar* tabs, fileinfoclass* document, uint32_t flags, int selectFlags)
{
    if (!(flags & OpenBlock::kDontSelect) &&
        SelectTab(tabs, document, nullptr, selectFlags | MainFormServices::kSelectKeepWhenCurrent) < 0)
        return kOpenNotSelected;
    if (FocusEditorAfterOpen)
        SafeSetFocus(host_.GetCurrentEditView());
    if (!(flags & OpenBlock::kQuiet)) {
        StrStoreW status(u"Already opened: ");
        StrStoreW part;
        status.appendString(document->GetQuotedName(part, fileinfoclass::kQuoteName));
        document->GetEncodingName(status, fileinfoclass::kEncodingSuffix);
        host_.ShowStatusMessage(status.getString(), MainFormServices::kStatusGreen);
    }
    return kOpenDone;
}

// Returns 0 to open the file as it is, 1 when the user declined and 2 to open it as HTML without a
// question.
int DocumentTabs::AskToOpenUnknownType(const char16_t* name)
{
    const int32_t type = FileTypeFromExtension(name, nullptr, 0);
    // A name without an extension counts as known once the settings name a type for such files.
    const bool unknown = type == parserclass::kUnknownType ||
                         (type == parserclass::kNoExtension && prg->Config->NoExtensionFileTypeID.isEmpty());
    if (!unknown)
        return 0;
    // A page the browser keeps in its cache ("page[1]") is HTML.
    const StrStoreW text(name);
    // Both the folder name and the closing bracket are needed; a "page[1]" in another folder still
    // brings up the question.
    if (text.find(u"temporary internet files", StrStoreW::kFindIgnoreCase) >= 0 && text.endsWith(u"]", 0))
        return 2;
    StrStoreW content(u"The file ");
    StrStoreW fileName;
    GetFileNamePart(fileName, name, false);
    content.appendString(QuotedForOpen(fileName.getString()));
    content.appendString(u" does not have a recognizable file type.\n\nWould you like to open this file in the editor "
                         u"anyway?");
    OlmTDInfo info;
    info.SetFooterInfo(u"You can add your own recognizable file types using the 'File Types' page at "
                       u"'Options->Editor Options' to avoid this message in the future.",
                       0);
    info.verifyText = std::make_unique<StrStoreW>(u"Open 'File Types' options page");
    const int answer = MessageBoxTD(host_.Window(), content.getString(), u"Markvane: Open in Editor?", kOpenQuestionStyle,
                                    u"Open in editor?", &info);
    // The check box counts whatever the answer was, so the options page is asked for even when the
    // file is not opened.
    if (info.displayFlags & OlmTDInfo::kVerifyChecked)
        prg->Volatile->AddCommand(u"-EditorOptionsOpenFileTypesPage", 0);
    return answer == platform::IDNO ? 1 : 0;
}

// Runs before the document is loaded or listed, and reads the flags from the block itself, so it
// sees a kTypeHtml added after the type question.
void DocumentTabs::PrepareNewDocument(fileinfoclass& document, const AddNewFileTabParmClass& parameters)
{
    volatileclass& state = *prg->Volatile;
    document.CodePage = parameters.CodePage;
    // Has to come before the type is chosen below, which looks at WebOrigin.
    if (parameters.Flags & OpenBlock::kAttachPendingWebInfo)
        document.AttachWebInfo(state.PendingWebInfo, 0);
    if (parameters.Flags & OpenBlock::kPlaceholder)
        document.SetStateFlag(fileinfoclass::StateReplaceable, true);
    host_.AttachResultsList(&document);
    if (parameters.Flags & OpenBlock::kTypeHtml) {
        // HTML is the fallback rather than the rule: a web record with a known type keeps that
        // type, while a missing record or an unknown type gives kHtml.
        const int32_t type = document.WebOrigin ? document.WebOrigin->GetFileType() : parserclass::kHtml;
        document.ContentType = type == parserclass::kUnknownType ? parserclass::kHtml : type;
    }
}

// Takes created by reference because the outcome decides its owner: a loaded document moves to the
// list and leaves created empty, while one that could not be loaded is deleted here.
int DocumentTabs::LoadNewDocument(std::unique_ptr<fileinfoclass>& created, PointerArrayManagerW& documents,
                                const StrStoreW& path, uint32_t flags)
{
    fileinfoclass& document = *created;
    StrStoreW status;
    int result = kOpenDone;
    // Goes round again only for Try Again. The status is emptied on each pass because
    // ShowLoadError builds its message in the same string.
    for (;;) {
        status.setString(u"");
        if (document.LoadFile(path, fileinfoclass::kLoadFromPath) == 0) {
            // The document is listed only after its file was read, so a failed load leaves nothing
            // to take out of the list.
            if (documents.push(created.get()) < 0)
                return ShowFunctionError(kOpenNotListed, u"AddNewFileTab", u"addPointerEx() failed");
            // The reference document stays valid: the object has changed its owner, not its place.
            created.release();
            StrStoreW part;
            if (!(flags & OpenBlock::kLoadAsUntitled)) {
                document.OnDisk = 1;
                host_.SetFileSaved(&document);
                document.AssignScheme();
                if (!(flags & OpenBlock::kNotRecent))
                    recent_.AddToRecentLists(document.Path.getString(), document.CodePage);
                status.setString(u"Opened ");
                status.appendString(document.GetQuotedName(part, fileinfoclass::kQuoteName));
            } else {
                // With OnDisk at 0 SaveLastOpenFiles passes the copy over. Without kUnmodified it
                // counts as changed from the start.
                document.OnDisk = 0;
                document.AssignScheme();
                if (flags & OpenBlock::kUnmodified)
                    host_.SetFileSaved(&document);
                else
                    host_.SetFileChanged(&document);
                status.setString(u"Opened");
            }
            document.GetEncodingName(status, fileinfoclass::kEncodingSuffix);
            break;
        }
        const int answer = ShowLoadError(path, document.LastError, flags, status);
        if (answer == kOpenTryAgain)
            continue;
        // From here on the reference document points to a deleted object; LastError had to be read
        // before.
        created.reset();
        SafeSetFocus(host_.GetCurrentEditView());
        // Cancel has its own result because ReopenLastDocuments stops at it. The other answers,
        // Remove from List among them, count as a plain load failure.
        result = answer == platform::IDCANCEL ? kOpenCancelled : kOpenLoadFailed;
        break;
    }
    if (!(flags & OpenBlock::kQuiet) && !status.isEmpty())
        host_.ShowStatusMessage(status.getString(), MainFormServices::kStatusGreen);
    return result;
}

int DocumentTabs::ShowLoadError(const StrStoreW& path, const StrStoreW& reason, uint32_t flags, StrStoreW& content)
{
    interfaceclass& settings = *prg->Interface;
    // File names differ by letter case here: only the entry of this very file goes.
    const int recentIndex = (flags & OpenBlock::kFromRecentList)
                                ? settings.Reopen.findString(path, StringArrayStoreW::FindCaseSensitive |
                                                                       StringArrayStoreW::FindReturnIndex)
                                : -1;
    OlmTDInfo info;
    // The box needs a Cancel button, since that answer is what lets the user end a whole run of
    // openings.
    info.displayFlags |= OlmTDInfo::kRemoveOk | OlmTDInfo::kAddCancel;
    info.AddCustomButton(u"&Try Again");
    // The index is -1 when the open did not come from the recent list or the list has no such
    // entry; there is then nothing to remove and no button for it.
    if (recentIndex >= 0)
        info.AddCustomButton(u"&Remove from List");
    content.setString(u"An error occurred trying to open ");
    content.appendString(QuotedForOpen(path.getString()));
    content.appendString(u".\n\nThe document may not exist or it may have been renamed, deleted, moved, or "
                         u"temporarily locked by an anti-virus program.");
    if (!reason.isEmpty()) {
        content.appendString(u"\n\nMore info: ");
        content.appendString(reason);
    }
    const int answer = MessageBoxTD(host_.Window(), content.getString(), u"Markvane: Error Opening File", kOpenLoadErrorStyle,
                                    recentIndex >= 0 ? u"Can't open document from the recent files list."
                                                     : u"Can't open document.",
                                    &info);
    if (answer == kOpenRemoveFromList && recentIndex >= 0) {
        // The menu is built again right after the removal, so that it shows the list as it now is.
        settings.Reopen.removeAt(uint32_t(recentIndex), true);
        recent_.BuildRecentFilesMenu(&settings.Reopen);
    }
    return answer;
}

void DocumentTabs::ReplacePlaceholder(QTabBar* tabs, PointerArrayManagerW& documents, uint32_t flags)
{
    // Exactly two tabs means the placeholder and the document just opened. With one tab a close
    // would empty the strip, and with three or more there is no lone placeholder to replace.
    if (tabs->count() != 2 || documents.getCount() == 0)
        return;
    // Only the first document of the list is considered, as the placeholder was there before the
    // new one.
    auto* first = static_cast<fileinfoclass*>(documents.getItem(0));
    if (!first || !(first->State & fileinfoclass::StateReplaceable))
        return;
    // A placeholder the user has typed in becomes an ordinary document: losing the flag keeps
    // later opens from closing it. An untouched one is closed without a closed message, which
    // leaves the status text of the open in place.
    if (first->EditDocument && first->EditDocument->isModified())
        first->SetStateFlag(fileinfoclass::StateReplaceable, false);
    else
        CloseFileTab(tabs, first, kCloseNoClosedStatus | ((flags & OpenBlock::kQuiet) ? kCloseQuiet : 0));
}

// Gives each empty strip a placeholder document. Returns 0 when done, 1 while shutting down and a
// negative value on an error.
int DocumentTabs::UpdateTabControls()
{
    if (ShuttingDown())
        return 1;
    volatileclass& state = *prg->Volatile;
    PointerArrayManagerW* bindings = state.TabBindings.get();
    if (!bindings || bindings->getCount() == 0)
        return ShowFunctionError(-1, u"UpdateTabControls", u"no tabs in tabinfoarray");
    bool added = false;
    // The count and the shutdown state are read again on each pass, because AddNewFileTab does a
    // lot of work in between.
    for (uint32_t index = 0; index < bindings->getCount() && !ShuttingDown(); ++index) {
        auto* binding = static_cast<tabinfoclass*>(bindings->getItem(index));
        if (!binding || !binding->TabControl || binding->TabControl->count() > 0)
            continue;
        OpenBlock placeholder;
        placeholder.TabControl = binding->TabControl;
        placeholder.Flags = OpenBlock::kPlaceholderOfEmptyStrip;
        // The first failure ends the loop: strips filled before keep their placeholders, and the
        // caption is not updated.
        if (const int result = AddNewFileTab(&placeholder); result < 0)
            return result;
        added = true;
        if (state.StartupFinished)
            SafeSetFocus(host_.GetCurrentEditView());
    }
    if (added)
        host_.UpdateCaption(nullptr, nullptr);
    return 0;
}

// Takes the record by value, so a download that does not start deletes it on return. Returns 0
// once the transfer runs, -1 without a record and -2 when it could not start.
int DocumentTabs::StartOpenFromWeb(std::unique_ptr<fileinfoextraclass> record, const char16_t* fileName, int)
{
    if (!record)
        return -1;
    record->TargetFile = DownloadTargetForOpen(fileName);
    // This flag picks the branch in OpenDownloadedDocument that builds its own parameters; no
    // block is stored in the record.
    record->TransferFlags = fileinfoextraclass::kOpenAsNewTab;
    if (record->Download() < 0)
        return -2;
    // The transfer owns the record now; its end hands it to OpenDownloadedDocument.
    record.release();
    return 0;
}

// Takes over the record that the two starting methods released. Past the null test it ends up
// either with the document that attached it or in WebInfoItems.
int DocumentTabs::OpenDownloadedDocument(fileinfoextraclass* record)
{
    if (!record)
        return -2;
    volatileclass& state = *prg->Volatile;
    const bool shuttingDown = ShuttingDown();
    // Shutting down is not reported as an error: it gives 0 even when the transfer failed, while a
    // failure alone gives -2.
    if (record->Result < 0 || shuttingDown) {
        state.WebInfoItems.push(record);
        return shuttingDown ? 0 : -2;
    }
    // PrepareNewDocument finds the record here; both sets of download flags contain
    // kAttachPendingWebInfo for that purpose. It has to be set before AddNewFileTab is called.
    state.PendingWebInfo = record;
    if (record->TransferFlags & fileinfoextraclass::kOpenAsNewTab) {
        // A copy, because the name is still needed after the open, when the record may belong to a
        // document.
        const StrStoreW target = record->TargetFile;
        OpenBlock parameters(target.getString(), kOpenDownloadedFromDialog);
        // Stays null unless the document got its tab, so the test below also covers a failed open.
        fileinfoclass* document = nullptr;
        parameters.OutDocument = &document;
        AddNewFileTab(&parameters);
        if (document && document->EditDocument)
            document->EditDocument->setReadOnly(false);
        // The document is an untitled copy and no longer needs the file. Removing it also frees
        // the name for the next download.
        QFile::remove(target.toQString());
    } else if (record->TransferFlags & fileinfoextraclass::kOpenThroughParameters) {
        // Moved out of the record so that the block lives to the end of this branch, whatever
        // becomes of the record during the open.
        std::unique_ptr<OpenBlock> parameters = std::move(record->ParameterBlock);
        if (parameters) {
            // The transfer may end while the user is typing elsewhere, so the new tab must not
            // pull the focus to itself.
            parameters->Flags |= OpenBlock::kKeepFocus;
            AddNewFileTab(parameters.get());
            if (parameters->FileName)
                QFile::remove(QString::fromUtf16(parameters->FileName));
        }
    }
    // A record that no document took (its open failed) waits for deletion with the others.
    if (state.PendingWebInfo == record) {
        // Only the pointers are compared, as the record may have a new owner by now. The pending
        // pointer is cleared so that a later open cannot attach the same record.
        state.PendingWebInfo = nullptr;
        state.WebInfoItems.push(record);
    }
    return 0;
}
