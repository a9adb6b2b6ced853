// Opening documents in tabs: the one open routine every part of the program
// goes through, the placeholder that keeps every strip filled, and the
// commands that feed it (New, Open, Open from the Web, the file named by the
// selection).

#include "mainform/TZOVQEForm.h"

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
#include "mainform/SecondaryWindows.h"
#include "platform/CharClass.h"
#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/FileDialogService.h"
#include "gui/WindowControl.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTabBar>

#include <new>

namespace {

using Parameters = AddNewFileTabParmClass;

constexpr uint32_t kQuestionStyle = platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND;
constexpr uint32_t kLoadErrorStyle = platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND;
constexpr int kTryAgain = 100;
constexpr int kRemoveFromList = 101;
// The code page of a block that leaves it to the file: marks, declarations, content.
constexpr int32_t kDetectCodePage = -1;
// The flags of the block that opens a finished download of a web address:
// an untitled copy of the download's type, with its web record, not modified.
constexpr uint32_t kDownloadedByAddress = Parameters::kLoadAsUntitled | Parameters::kTypeHtml |
                                          Parameters::kAttachPendingWebInfo | Parameters::kNoTypeQuestion |
                                          Parameters::kUnmodified;
// The same for a download of the Open from the Web dialog, quiet and leaving the focus alone.
constexpr uint32_t kDownloadedFromDialog = kDownloadedByAddress | Parameters::kQuiet | Parameters::kKeepFocus;

bool StartsWithNoCase(const char16_t* text, const char16_t* prefix)
{
    const size_t length = platform::TextLength(prefix);
    return platform::TextLength(text) >= length && platform::EqualsNoCaseN(text, prefix, length);
}

bool IsWebAddress(const char16_t* name) { return StartsWithNoCase(name, u"http://"); }

StrStoreW Quoted(const char16_t* text)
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
StrStoreW DownloadTarget(const char16_t* fileName)
{
    const StrStoreW folder = prg->Volatile->DownloadFolder();
    if (folder.isEmpty())
        return folder;
    StrStoreW target = JoinPath(folder, {fileName});
    const QFileInfo name(QString::fromUtf16(fileName));
    for (int number = 2; QFileInfo::exists(target.toQString()); ++number) {
        const QString numbered = name.completeBaseName() + QString::number(number) +
                                 (name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix());
        target = JoinPath(folder, {StrStoreW(numbered).getString()});
    }
    return target;
}

// The flag word of a file of the Open dialog.
uint32_t OpenDialogFlags(bool moreFollow, bool created, bool fromRecentList)
{
    return (moreFollow ? Parameters::kOneOfSeveral : 0u) | (created ? Parameters::kNoValidation : 0u) |
           (fromRecentList ? Parameters::kFromRecentList : 0u);
}

} // namespace

// --- The open routine ------------------------------------------------------------------------------

int TZOVQEForm::AddNewFileTab(const char16_t* fileName, uint32_t flags)
{
    Parameters parameters(fileName, flags);
    return AddNewFileTab(&parameters);
}

int TZOVQEForm::AddNewFileTab(AddNewFileTabParmClass* parameters)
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
    const uint32_t flags = parameters->Flags;
    const char16_t* name = parameters->FileName;
    Documents().FocusEditorAfterOpen = !(flags & Parameters::kKeepFocus);
    const int selectFlags = (flags & Parameters::kQuiet) ? kSelectQuiet : 0;

    if (name && FindEx(name, u"/~zov_", StrStoreW::kFindIgnoreCase) >= 0) {
        StrStoreW content(u"This appears to be a Markvane temporary file.\n\nThe file is ");
        content.appendString(Quoted(name));
        content.appendString(u".");
        if (MessageBoxTD(this, content.getString(), u"Markvane: Open this Document?", kQuestionStyle,
                         u"Open this file anyway?", nullptr) == platform::IDNO)
            return kOpenTemporaryDeclined;
    }
    if (name && (flags & Parameters::kMayDownload) && IsWebAddress(name))
        return DownloadIntoNewTab(parameters->TabControl, name);

    StrStoreW path(name ? name : u"");
    if (!path.isEmpty() && !HasScheme(path.getString()))
        GetFullPath(path);
    QTabBar* openTabs = nullptr;
    // The file of a new untitled copy may be open itself: the copy is still wanted.
    if (!(flags & Parameters::kLoadAsUntitled))
        if (fileinfoclass* open = Documents().FindOpenFile(path, &openTabs))
            return SelectOpenDocument(openTabs, open, flags, selectFlags);

    if (name && !(flags & Parameters::kNoTypeQuestion)) {
        const int answer = AskToOpenUnknownType(name);
        if (answer == 1)
            return kOpenDeclined;
        if (answer == 2)
            parameters->Flags |= Parameters::kTypeHtml;
    }

    QTabBar* tabs = parameters->TabControl ? parameters->TabControl : Documents().CurrentStrip();
    if (!tabs)
        return ShowFunctionError(kOpenNoStrip, u"AddNewFileTab", u"cannot get TabControl");
    tabinfoclass* binding = tabinfoclass::BindingOf(tabs);
    if (!binding)
        return ShowFunctionError(kOpenNoBinding, u"AddNewFileTab", u"tabinfo is NULL");
    if (!binding->DocumentList)
        return ShowFunctionError(kOpenNoBinding, u"AddNewFileTab", u"filearray is NULL");

    std::unique_ptr<fileinfoclass> created;
    try {
        created = std::make_unique<fileinfoclass>(binding->DocumentList);
    } catch (const std::bad_alloc&) {
        return ShowFunctionError(kOpenNoDocument, u"AddNewFileTab", u"file is NULL");
    }
    fileinfoclass* document = created.get();
    PrepareNewDocument(*document, *parameters);

    PointerArrayManagerW& documents = *binding->DocumentList;
    if (!name) {
        document->AssignScheme();
        if (documents.push(created.get()) < 0)
            return ShowFunctionError(kOpenNotListed, u"AddNewFileTab", u"addPointerEx() failed");
        created.release();
        SetFileSaved(document);
    } else {
        if (!(flags & Parameters::kLoadAsUntitled) && !path.isEmpty()) {
            document->Path = path;
            document->OnDisk = 1;
        }
        if (const int loaded = LoadNewDocument(created, documents, path, flags); loaded != kOpenDone)
            return loaded;
    }
    if (tabinfoclass::AddNewTabNew(state.TabBindings.get(), &documents, document) < 0) {
        documents.removeAt(uint32_t(documents.indexOf(document)), true);
        return ShowFunctionError(kOpenNoTab, u"AddNewFileTab", u"tabinfoclass::AddNewTabNew() failed");
    }
    // Only a document that has its tab goes back to the caller: a failed one is gone.
    if (parameters->OutDocument)
        *parameters->OutDocument = document;
    if (!(flags & Parameters::kDontSelect) && SelectTab(tabs, document, nullptr, selectFlags) < 0)
        return kOpenNotSelected;
    ReplacePlaceholder(tabs, documents, flags);
    RefreshUI(kRefreshAfterOpen);
    const bool validateNow = !(flags & Parameters::kNoValidation) &&
                             (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45ValidateWhenOpened) &&
                             documents.contains(document) && document->IsValidationCandidate();
    if (validateNow) {
        repaint();
        ValidateIt(nullptr, document, kValidateItGiven, kDocumentsOwnMode);
    }
    if (state.StartupFinished && Documents().FocusEditorAfterOpen) {
        show();
        activateWindow();
    }
    return kOpenDone;
}

int TZOVQEForm::DownloadIntoNewTab(QTabBar* tabs, const char16_t* address)
{
    std::unique_ptr<fileinfoextraclass> record;
    try {
        record = std::make_unique<fileinfoextraclass>();
    } catch (const std::bad_alloc&) {
        return kOpenNoDocument;
    }
    record->URL.setString(address);
    record->TargetFile = DownloadTarget(u"ZOVAddNewHTTP.txt");
    record->TransferFlags = fileinfoextraclass::kOpenThroughParameters;
    try {
        record->ParameterBlock = std::make_unique<Parameters>(record->TargetFile.getString(), kDownloadedByAddress);
    } catch (const std::bad_alloc&) {
        throw Exception(u"TZOVQEForm::AddNewFileTab(): 2008080400, can't create object");
    }
    record->ParameterBlock->TabControl = tabs;
    if (record->Download() < 0)
        return kOpenDownloadFailed;
    // The transfer owns the record now; its end hands it to OpenDownloadedDocument.
    record.release();
    return kOpenDone;
}

int TZOVQEForm::SelectOpenDocument(QTabBar* tabs, fileinfoclass* document, uint32_t flags, int selectFlags)
{
    if (!(flags & Parameters::kDontSelect) &&
        SelectTab(tabs, document, nullptr, selectFlags | kSelectKeepWhenCurrent) < 0)
        return kOpenNotSelected;
    if (Documents().FocusEditorAfterOpen)
        SafeSetFocus(CurrentEditView);
    if (!(flags & Parameters::kQuiet)) {
        StrStoreW status(u"Already opened: ");
        StrStoreW part;
        status.appendString(document->GetQuotedName(part, fileinfoclass::kQuoteName));
        document->GetEncodingName(status, fileinfoclass::kEncodingSuffix);
        ShowStatusMessage(status.getString(), kStatusGreen);
    }
    return kOpenDone;
}

int TZOVQEForm::AskToOpenUnknownType(const char16_t* name)
{
    const int32_t type = FileTypeFromExtension(name, nullptr, 0);
    const bool unknown = type == parserclass::kUnknownType ||
                         (type == parserclass::kNoExtension && prg->Config->NoExtensionFileTypeID.isEmpty());
    if (!unknown)
        return 0;
    // A page the browser keeps in its cache ("page[1]") is HTML.
    const StrStoreW text(name);
    if (text.find(u"temporary internet files", StrStoreW::kFindIgnoreCase) >= 0 && text.endsWith(u"]", 0))
        return 2;
    StrStoreW content(u"The file ");
    StrStoreW fileName;
    GetFileNamePart(fileName, name, false);
    content.appendString(Quoted(fileName.getString()));
    content.appendString(u" does not have a recognizable file type.\n\nWould you like to open this file in the editor "
                         u"anyway?");
    OlmTDInfo info;
    info.SetFooterInfo(u"You can add your own recognizable file types using the 'File Types' page at "
                       u"'Options->Editor Options' to avoid this message in the future.",
                       0);
    info.verifyText = std::make_unique<StrStoreW>(u"Open 'File Types' options page");
    const int answer = MessageBoxTD(this, content.getString(), u"Markvane: Open in Editor?", kQuestionStyle,
                                    u"Open in editor?", &info);
    if (info.displayFlags & OlmTDInfo::kVerifyChecked)
        prg->Volatile->AddCommand(u"-EditorOptionsOpenFileTypesPage", 0);
    return answer == platform::IDNO ? 1 : 0;
}

void TZOVQEForm::PrepareNewDocument(fileinfoclass& document, const AddNewFileTabParmClass& parameters)
{
    volatileclass& state = *prg->Volatile;
    document.CodePage = parameters.CodePage;
    if (parameters.Flags & Parameters::kAttachPendingWebInfo)
        document.AttachWebInfo(state.PendingWebInfo, 1);
    if (parameters.Flags & Parameters::kPlaceholder)
        document.SetStateFlag(fileinfoclass::StateReplaceable, true);
    AttachResultsList(&document);
    if (parameters.Flags & Parameters::kTypeHtml) {
        const int32_t type = document.WebOrigin ? document.WebOrigin->GetFileType() : parserclass::kHtml;
        document.ContentType = type == parserclass::kUnknownType ? parserclass::kHtml : type;
    }
}

int TZOVQEForm::LoadNewDocument(std::unique_ptr<fileinfoclass>& created, PointerArrayManagerW& documents,
                                const StrStoreW& path, uint32_t flags)
{
    fileinfoclass& document = *created;
    StrStoreW status;
    int result = kOpenDone;
    for (;;) {
        status.setString(u"");
        if (document.LoadFile(path, fileinfoclass::kLoadFromPath) == 0) {
            if (documents.push(created.get()) < 0)
                return ShowFunctionError(kOpenNotListed, u"AddNewFileTab", u"addPointerEx() failed");
            created.release();
            StrStoreW part;
            if (!(flags & Parameters::kLoadAsUntitled)) {
                document.OnDisk = 1;
                SetFileSaved(&document);
                document.AssignScheme();
                if (!(flags & Parameters::kNotRecent))
                    AddToRecentLists(document.Path.getString(), document.CodePage);
                status.setString(u"Opened ");
                status.appendString(document.GetQuotedName(part, fileinfoclass::kQuoteName));
            } else {
                document.OnDisk = 0;
                document.AssignScheme();
                if (flags & Parameters::kUnmodified)
                    SetFileSaved(&document);
                else
                    SetFileChanged(&document);
                status.setString(u"Opened");
            }
            document.GetEncodingName(status, fileinfoclass::kEncodingSuffix);
            break;
        }
        const int answer = ShowLoadError(path, document.LastError, flags, status);
        if (answer == kTryAgain)
            continue;
        created.reset();
        SafeSetFocus(CurrentEditView);
        result = answer == platform::IDCANCEL ? kOpenCancelled : kOpenLoadFailed;
        break;
    }
    if (!(flags & Parameters::kQuiet) && !status.isEmpty())
        ShowStatusMessage(status.getString(), kStatusGreen);
    return result;
}

int TZOVQEForm::ShowLoadError(const StrStoreW& path, const StrStoreW& reason, uint32_t flags, StrStoreW& content)
{
    interfaceclass& settings = *prg->Interface;
    // File names differ by letter case here: only the entry of this very file goes.
    const int recentIndex = (flags & Parameters::kFromRecentList)
                                ? settings.Reopen.findString(path, StringArrayStoreW::FindCaseSensitive |
                                                                       StringArrayStoreW::FindReturnIndex)
                                : -1;
    OlmTDInfo info;
    info.displayFlags |= OlmTDInfo::kRemoveOk | OlmTDInfo::kAddCancel;
    info.AddCustomButton(u"&Try Again");
    if (recentIndex >= 0)
        info.AddCustomButton(u"&Remove from List");
    content.setString(u"An error occurred trying to open ");
    content.appendString(Quoted(path.getString()));
    content.appendString(u".\n\nThe document may not exist or it may have been renamed, deleted, moved, or "
                         u"temporarily locked by an anti-virus program.");
    if (!reason.isEmpty()) {
        content.appendString(u"\n\nMore info: ");
        content.appendString(reason);
    }
    const int answer = MessageBoxTD(this, content.getString(), u"Markvane: Error Opening File", kLoadErrorStyle,
                                    recentIndex >= 0 ? u"Can't open document from the recent files list."
                                                     : u"Can't open document.",
                                    &info);
    if (answer == kRemoveFromList && recentIndex >= 0) {
        settings.Reopen.removeAt(uint32_t(recentIndex), true);
        BuildRecentFilesMenu(&settings.Reopen);
    }
    return answer;
}

void TZOVQEForm::ReplacePlaceholder(QTabBar* tabs, PointerArrayManagerW& documents, uint32_t flags)
{
    if (tabs->count() != 2 || documents.getCount() == 0)
        return;
    auto* first = static_cast<fileinfoclass*>(documents.getItem(0));
    if (!first || !(first->State & fileinfoclass::StateReplaceable))
        return;
    if (first->EditDocument && first->EditDocument->isModified())
        first->SetStateFlag(fileinfoclass::StateReplaceable, false);
    else
        Documents().CloseFileTab(tabs, first, kCloseNoClosedStatus | ((flags & Parameters::kQuiet) ? kCloseQuiet : 0));
}

int TZOVQEForm::UpdateTabControls()
{
    if (ShuttingDown())
        return 1;
    volatileclass& state = *prg->Volatile;
    PointerArrayManagerW* bindings = state.TabBindings.get();
    if (!bindings || bindings->getCount() == 0)
        return ShowFunctionError(-1, u"UpdateTabControls", u"no tabs in tabinfoarray");
    bool added = false;
    for (uint32_t index = 0; index < bindings->getCount() && !ShuttingDown(); ++index) {
        auto* binding = static_cast<tabinfoclass*>(bindings->getItem(index));
        if (!binding || !binding->TabControl || binding->TabControl->count() > 0)
            continue;
        Parameters placeholder;
        placeholder.TabControl = binding->TabControl;
        placeholder.Flags = Parameters::kPlaceholderOfEmptyStrip;
        if (const int result = AddNewFileTab(&placeholder); result < 0)
            return result;
        added = true;
        if (state.StartupFinished)
            SafeSetFocus(CurrentEditView);
    }
    if (added)
        UpdateCaption(nullptr, nullptr);
    return 0;
}

// --- Commands ------------------------------------------------------------------------------------------

void TZOVQEForm::WireOpenCommands()
{
    WireItem(FileNew, [this] { FileNewClick(FileNew); });
    WireItem(FileNewBtn, [this] { FileNewClick(FileNewBtn); });
    WireItem(FileOpen, [this] { FileOpenClick(FileOpen); });
    WireItem(FileOpenBtn, [this] { FileOpenClick(FileOpenBtn); });
    WireItem(FileOpenWithEncoding, [this] { FileOpenClick(FileOpenWithEncoding); });
    WireItem(FileOpenFromTheWeb, [this] { FileOpenFromTheWebClick(FileOpenFromTheWeb); });
    WireItem(FileOpenFromTheWebBtn, [this] { FileOpenFromTheWebClick(FileOpenFromTheWebBtn); });
    WireItem(EditorPopupOpenFile, [this] { EditorPopupOpenFileClick(EditorPopupOpenFile); });
}

void TZOVQEForm::FileNewClick(QObject*)
{
    Parameters parameters;
    AddNewFileTab(&parameters);
}

void TZOVQEForm::FileOpenClick(QObject* sender) { OpenFileDialog(sender, nullptr, 0, kDetectCodePage, nullptr); }

void TZOVQEForm::OpenFileDialog(QObject* sender, const char16_t* folder, int flags, int32_t codePage,
                                const char16_t* file)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    interfaceclass& settings = *prg->Interface;
    const bool withEncoding = (flags & kOpenWithEncoding) || (sender && sender == FileOpenWithEncoding) ||
                              (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    StrStoreW fileFolder(file ? file : u"");
    if (file && fileFolder.removeLastPathSegment(StrStoreW::kFilePathSegments) == 1 && !fileFolder.isEmpty())
        settings.LastOpenFileFolder = fileFolder;
    else if (folder)
        settings.LastOpenFileFolder.setString(folder);

    platform::FileDialogDescription description;
    description.kind = platform::FileDialogKind::Open;
    description.owner = this;
    description.caption = QStringLiteral("Select File or Files to Open");
    description.folder = settings.LastOpenFileFolder.toQString();
    description.filter = settings.FileFilter.toQString();
    description.filterIndex = settings.DefaultFilterIndex;
    description.multiSelect = true;
    if (file && *file) {
        const QFileInfo preselected(QString::fromUtf16(file));
        description.folder = preselected.path();
        description.fileName = preselected.fileName();
    }
    description.codePage = codePage;
    platform::FileDialogAnswer answer;
    if (withEncoding) {
        description.caption = QStringLiteral("Open File with Encoding");
        answer = ExecuteEncodingDialogForOpen(description);
        codePage = answer.codePage;
    } else {
        answer = platform::RunFileDialog(description);
        // The plain dialog chooses no encoding: a file gets the code page that
        // every other way of opening it gives, whichever way it came in.
        if (codePage <= 0)
            codePage = kDetectCodePage;
    }
    if (!answer.accepted || answer.files.isEmpty())
        return;

    WindowControl busy(WindowControl::kScreenCursor, this);
    busy.setScreenCursor(platform::crHourGlass);
    repaint();
    settings.DefaultFilterIndex = answer.filterIndex;
    settings.LastOpenFileFolder = StrStoreW(QFileInfo(answer.files.front()).path());
    const OpeningManyScope many(answer.files.size());
    for (qsizetype index = 0; index < answer.files.size(); ++index) {
        StrStoreW name(answer.files[index]);
        AddDefaultExtension(name, name.getString(), prg->Config->DefaultFileExtension.getString(),
                            kExtendOnlyWithoutFile);
        bool created = false;
        if (!QFileInfo::exists(name.toQString())) {
            if (!OfferToCreate(name))
                continue;
            created = true;
        }
        Parameters parameters(name.getString(),
                              OpenDialogFlags(index + 1 < answer.files.size(), created, flags & kOpenFromRecentList),
                              codePage);
        AddNewFileTab(&parameters);
    }
}

bool TZOVQEForm::OfferToCreate(const StrStoreW& path)
{
    StrStoreW content(u"Cannot open the file ");
    content.appendString(Quoted(path.getString()));
    content.appendString(u".\n\nThe file may not exist. Do you want to create this file?");
    if (MessageBoxTD(this, content.getString(), u"Markvane: Can't Open File", kQuestionStyle,
                     u"Can't open file. Create it?", nullptr) != platform::IDYES)
        return false;
    // A file that cannot be made goes on to the open, whose error dialog says why.
    QFile empty(path.toQString());
    if (empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        empty.close();
    return true;
}

void TZOVQEForm::FileOpenFromTheWebClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    if (std::unique_ptr<fileinfoextraclass> record = RunOpenFromWebDialog(this))
        StartOpenFromWeb(std::move(record), u"ZOVOpenFromWeb.txt", 1);
}

int TZOVQEForm::StartOpenFromWeb(std::unique_ptr<fileinfoextraclass> record, const char16_t* fileName, int)
{
    if (!record)
        return -1;
    record->TargetFile = DownloadTarget(fileName);
    record->TransferFlags = fileinfoextraclass::kOpenAsNewTab;
    if (record->Download() < 0)
        return -2;
    // The transfer owns the record now; its end hands it to OpenDownloadedDocument.
    record.release();
    return 0;
}

int TZOVQEForm::OpenDownloadedDocument(fileinfoextraclass* record)
{
    if (!record)
        return -2;
    volatileclass& state = *prg->Volatile;
    const bool shuttingDown = ShuttingDown();
    if (record->Result < 0 || shuttingDown) {
        state.WebInfoItems.push(record);
        return shuttingDown ? 0 : -2;
    }
    state.PendingWebInfo = record;
    if (record->TransferFlags & fileinfoextraclass::kOpenAsNewTab) {
        const StrStoreW target = record->TargetFile;
        Parameters parameters(target.getString(), kDownloadedFromDialog);
        fileinfoclass* document = nullptr;
        parameters.OutDocument = &document;
        AddNewFileTab(&parameters);
        if (document && document->EditDocument)
            document->EditDocument->setReadOnly(false);
        QFile::remove(target.toQString());
    } else if (record->TransferFlags & fileinfoextraclass::kOpenThroughParameters) {
        std::unique_ptr<Parameters> parameters = std::move(record->ParameterBlock);
        if (parameters) {
            parameters->Flags |= Parameters::kKeepFocus;
            AddNewFileTab(parameters.get());
            if (parameters->FileName)
                QFile::remove(QString::fromUtf16(parameters->FileName));
        }
    }
    // A record that no document took (its open failed) waits for deletion with the others.
    if (state.PendingWebInfo == record) {
        state.PendingWebInfo = nullptr;
        state.WebInfoItems.push(record);
    }
    return 0;
}

void TZOVQEForm::EditorPopupOpenFileClick(QObject*)
{
    if (ShuttingDown() || !CurrentEditView)
        return;
    QString selected = CurrentEditView->selectedText();
    // Only the first line names the file; documents may break lines with LF alone.
    const qsizetype lineEnd = selected.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        selected.truncate(lineEnd);
    if (selected.isEmpty())
        return;
    StrStoreW name(selected);
    fileinfoclass* document = Documents().Current();
    if (document && document->OnDisk) {
        StrStoreW resolved;
        const unsigned resolveFlags = kFilePathSeparator | kBaseIsDocument;
        if (ResolveRelativePath(resolved, document->Path.getString(), name.getString(), resolveFlags) == 0)
            name = resolved;
    }
    Parameters parameters(name.getString(), 0);
    AddNewFileTab(&parameters);
}
