// Changes on disk, reloading a document or all of them, and showing the
// document in the desktop's viewer; and the window's events that keep the
// document part of the status bar current while the user types.

#include "mainform/TZOVQEForm.h"

#include "editor/EngineBinding.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/ValidationRuns.h"
#include "editor/fileinfoclass.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StringFunctions.h"
#include "mainform/ProgramState.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/WindowControl.h"

#include <QScopedValueRollback>

namespace {

// The buttons of the reload set and of the save set.
constexpr int kButtonReload = platform::kFirstCustomButton;
constexpr int kButtonDontReload = platform::kFirstCustomButton + 1;
constexpr int kButtonReloadAll = platform::kFirstCustomButton + 2;
constexpr int kButtonSave = platform::kFirstCustomButton;

constexpr uint32_t kReloadQuestionStyle = platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION;
constexpr uint32_t kWarningStyle = platform::MB_SETFOREGROUND | platform::MB_ICONWARNING;

// The answers of the changed-on-disk question.
enum ReloadAnswer : int { kAnswerKeep, kAnswerReload, kAnswerReloadAll };

bool IsModifiedDocument(const fileinfoclass* document)
{
    return document->EditDocument && document->EditDocument->isModified();
}

bool HasFileExtension(const fileinfoclass* document)
{
    StrStoreW extension;
    extension.extractExtension(document->Path.getString(), StrStoreW::kExtensionOfPath);
    return !extension.isEmpty();
}

// A file on disk, unchanged since it was read or written, with an extension.
bool MayBeViewed(const fileinfoclass* document)
{
    return document->OnDisk && !document->Path.isEmpty() && !IsModifiedDocument(document) && HasFileExtension(document);
}

StrStoreW QuotedDocumentName(const fileinfoclass* document)
{
    StrStoreW quoted;
    document->GetQuotedName(quoted, fileinfoclass::kQuoteName);
    return quoted;
}

StrStoreW Joined(std::initializer_list<const char16_t*> parts)
{
    StrStoreW text;
    for (const char16_t* part : parts)
        text.appendString(part);
    return text;
}

} // namespace

void TZOVQEForm::WireReloadCommands()
{
    WireItem(FileReload, [this] { FileReloadClick(FileReload); });
    WireItem(FileReloadBtn, [this] { FileReloadClick(FileReloadBtn); });
    WireItem(EditorPopupReload, [this] { FileReloadClick(EditorPopupReload); });
    WireItem(FileReloadAll, [this] { FileReloadAllClick(FileReloadAll); });
    WireItem(FileReloadAllBtn, [this] { FileReloadAllClick(FileReloadAllBtn); });
    WireItem(ViewExternalViewer, [this] { ViewExternalBtnClick(ViewExternalViewer); });
    WireItem(ViewExternalBtn, [this] { ViewExternalBtnClick(ViewExternalBtn); });
}

// --- Changes on disk ------------------------------------------------------------------------------------

void TZOVQEForm::ApplicationActivate()
{
    if (ShuttingDown())
        return;
    volatileclass& state = *prg->Volatile;
    inserterclass::SetPathsAndUpdateAll(state.Inserters.get(), inserterclass::kShowOrHideToolbars);
    // Through the queue, so that a question never interrupts a running command;
    // activations in a row leave one entry.
    state.AddCommand(u"-CheckForFileTimeChange", volatileclass::kRemoveEqualCommands);
    RequestIdle();
}

int TZOVQEForm::CheckFileTimes(int flags, int* inout)
{
    if (ShuttingDown())
        return kDiskCheckShuttingDown;
    const bool reportOnly = flags & kFileTimesReportOnly;
    // A check from an event loop inside a question or a reload would ask about
    // what that one is asking about; the next check finds it.
    if (!reportOnly && reloadRunning_)
        return kDiskCheckDone;
    fileinfoclass* document = Documents().Current();
    if (!document || !document->OnDisk)
        return kDiskCheckDone;
    const int disk = document->ChangedOnDisk(fileinfoclass::kMissingMarksModified);
    if (disk == fileinfoclass::kDiskMissing) {
        WarnDocumentGone(document);
        return kDiskCheckDone;
    }
    if (disk != fileinfoclass::kDiskChanged)
        return kDiskCheckDone;   // unchanged, or a file that cannot be read
    if (reportOnly)
        return kDiskCheckChanged;

    const QScopedValueRollback<bool> running(reloadRunning_, true);
    // Recorded before anything is asked or done, so each change is reported once.
    document->SetFileTime(document->Path);
    int answer = kAnswerReload;
    if (!inout || !(*inout & kReloadAllChosen)) {
        switch (prg->Config->DocChangeAction) {
        case prgconfigclass::kKeepOnChange: answer = kAnswerKeep; break;
        case prgconfigclass::kAskOnChange: answer = AskReloadChangedDocument(document, flags); break;
        default: break;
        }
    }
    if (answer == kAnswerKeep)
        return kDiskCheckDone;
    if (answer == kAnswerReloadAll && inout)
        *inout |= kReloadAllChosen;
    const int result = ReloadFile(document, 0) != kReloadDone ? kDiskCheckNotReloaded : kDiskCheckDone;
    if (answer == kAnswerReloadAll && (flags & kFileTimesReloadAll))
        ReloadAllDocuments(nullptr, kReloadAllChangedOnly | kReloadAllCountOneMore);
    return result;
}

int TZOVQEForm::AskReloadChangedDocument(fileinfoclass* document, int flags)
{
    OlmTDInfo info;
    info.displayFlags |= OlmTDInfo::kReloadButtons | OlmTDInfo::kNoCancelInSet;
    if (flags & (kFileTimesOfferReloadAll | kFileTimesReloadAll))
        info.displayFlags |= OlmTDInfo::kReloadAllButton;
    const StrStoreW content = Joined({u"Document ", QuotedDocumentName(document).getString(), u" has changed on disk. Reload?"});
    switch (MessageBoxTD(this, content.getString(), u"Markvane: Reload Document?", kReloadQuestionStyle, u"Reload document?",
                         &info)) {
    case kButtonReload: return kAnswerReload;
    case kButtonReloadAll: return kAnswerReloadAll;
    default: return kAnswerKeep;
    }
}

void TZOVQEForm::WarnDocumentGone(fileinfoclass* document)
{
    const StrStoreW content =
        Joined({u"Warning! Document ", QuotedDocumentName(document).getString(),
                u" appears to no longer exist.\n\nIt may have been deleted, renamed, moved.\n\nIf this is a document on "
                u"a networked drive then the network connection may have failed."});
    MessageBoxTD(this, content.getString(), u"Markvane: Warning", kWarningStyle, u"Warning! Document gone.", nullptr);
}

// --- Reloading ----------------------------------------------------------------------------------------------

int TZOVQEForm::ReloadFile(fileinfoclass* document, int flags)
{
    bool reloaded = false;
    return ReloadFileWork(document, flags, reloaded);
}

int TZOVQEForm::ReloadFileWork(fileinfoclass* document, int flags, bool& reloaded)
{
    reloaded = false;
    if (!document)
        return kReloadNoDocument;
    if (!document->HasSource()) {
        MessageBoxTD(this, u"This document cannot be reloaded.", u"Markvane: Can't Reload", kWarningStyle,
                     u"Can't reload document.", nullptr);
        return kReloadNoSource;
    }
    const QScopedValueRollback<bool> running(reloadRunning_, true);
    const StrStoreW quoted = QuotedDocumentName(document);
    if (IsModifiedDocument(document)) {
        OlmTDInfo info;
        info.displayFlags |= OlmTDInfo::kReloadButtons;
        if (!(flags & kReloadOfferCancel))
            info.displayFlags |= OlmTDInfo::kNoCancelInSet;
        info.SetFooterWarning(u"The changes will be lost if the document is reloaded.", 0);
        const StrStoreW content = Joined({u"Lose changes and reload ", quoted.getString(), u"?"});
        const int answer = MessageBoxTD(this, content.getString(), u"Markvane: Reload Document?", kReloadQuestionStyle,
                                        u"Reload document?", &info);
        // Only Reload gives the changes up; the close box keeps them as Don't Reload does.
        if (answer == platform::IDCANCEL && (flags & kReloadOfferCancel))
            return kReloadCancelled;
        if (answer != kButtonReload)
            return kReloadDeclined;
    }
    const bool hadResults = document->GetInfo(fileinfoclass::kInfoHasResult) == 1;
    int outcome = 0;
    {
        WindowControl busy(WindowControl::kScreenCursor, this);
        busy.setScreenCursor(platform::crHourGlass);
        outcome = document->Reload();
    }
    if (outcome < 0) {
        const StrStoreW content =
            Joined({u"Error reloading ", quoted.getString(), u".",
                    outcome == -2 ? u" Could not reload from the web."
                                  : u" The document may have been renamed, deleted, or moved."});
        ShowMessageBox(content.getString(), u"Markvane: Error", nullptr, u"Can't reload document.", kStopIcon);
    } else {
        reloaded = true;
        const EditDocument* text = document->EditDocument.get();
        UpdateStatusBar(kBarFromState, !text || !text->isModified(), text && text->isReadOnly());
        if (hadResults && (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45RevalidateOnReload))
            ValidateIt(nullptr, document, kValidateItGiven, kDocumentsOwnMode);
        StrStoreW status = Joined({u"Reloaded ", quoted.getString()});
        document->GetEncodingName(status, fileinfoclass::kEncodingSuffix);
        ShowStatusMessage(status.getString(), kStatusGreen);
    }
    UpdateCaption(nullptr, nullptr);
    return kReloadDone;
}

void TZOVQEForm::ReloadAllDocuments(QObject*, int flags)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    const QScopedValueRollback<bool> running(reloadRunning_, true);
    fileinfoclass* remembered = Documents().Current();
    const PointerArrayManagerW& documents = *prg->Volatile->Documents;
    int count = 0;
    bool cancelled = false;
    for (uint32_t index = 0; index < documents.getCount() && !cancelled; ++index) {
        fileinfoclass* document = documents.itemAs<fileinfoclass>(index);
        if (!document || !document->HasSource())
            continue;
        if ((flags & kReloadAllChangedOnly) && document->ChangedOnDisk(fileinfoclass::kCompareOnly) != fileinfoclass::kDiskChanged)
            continue;
        // The document's own tab: tabs can be dragged, so a strip's order need not be the list's.
        SelectTab(nullptr, document, nullptr, kSelectCheckDiskOnly | kSelectKeepWhenCurrent | kSelectReopening);
        bool reloaded = false;
        if (ReloadFileWork(document, kReloadOfferCancel, reloaded) == kReloadCancelled)
            cancelled = true;
        else if (reloaded)
            ++count;
    }
    if (remembered)
        SelectTab(nullptr, remembered, nullptr, kSelectKeepWhenCurrent | kSelectReopening);
    if (flags & kReloadAllCountOneMore)
        ++count;
    StrStoreW status(QString::number(count));
    status.appendString(Pluralize(u" document", count));
    status.appendString(u" reloaded.");
    if (cancelled)
        status.appendString(u" Operation cancelled by user.");
    ShowStatusMessage(status.getString(), kStatusGreen);
}

void TZOVQEForm::FileReloadClick(QObject*)
{
    if (!ShuttingDown() && prg->Volatile->StartupFinished)
        ReloadFile(Documents().Current(), kReloadOfferCancel);
}

void TZOVQEForm::FileReloadAllClick(QObject* sender) { ReloadAllDocuments(sender, 0); }

// --- The external viewer ------------------------------------------------------------------------------------

void TZOVQEForm::ViewExternalBtnClick(QObject* sender)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    fileinfoclass* document = Documents().Current();
    if (!document)
        return;
    if (!(document->OnDisk && !IsModifiedDocument(document)))
        SaveBeforeViewing(sender, document);
    if (MayBeViewed(document)) {
        const int shown = EngineFunctions.ZOVDisplayHelpW
                              ? EngineFunctions.ZOVDisplayHelpW(this, zovengine::kOpenAddress,
                                                                document->Path.getString(), zovengine::kLocalFile)
                              : 0;
        if (shown <= 0)
            ShowStatusMessage(Joined({u"Could not open ", QuotedDocumentName(document).getString(), u" in an external viewer."})
                                  .getString(),
                              kStatusRed);
        return;
    }
    if (document->OnDisk && !document->Path.isEmpty() && !HasFileExtension(document))
        ShowMessageBox(u"This file must have a file extension before the desktop knows how to view it with an external "
                       u"viewer.",
                       u"Markvane: File Extension Required", nullptr, u"A file extension is required.",
                       kInformationIcon);
}

bool TZOVQEForm::SaveBeforeViewing(QObject* sender, fileinfoclass* document)
{
    prgconfigclass& config = *prg->Config;
    if (!(config.EditorFlags40 & prgconfigclass::kEditorFlags40SaveBeforeViewing)) {
        // Saving cannot give a file without an extension one: nothing to ask.
        if (document->OnDisk && !HasFileExtension(document))
            return false;
        OlmTDInfo info;
        info.displayFlags |= OlmTDInfo::kSaveButtons | OlmTDInfo::kNoCancelInSet;
        info.verifyText = std::make_unique<StrStoreW>(u"Enable automatic saving and don't ask again");
        const StrStoreW content = Joined({QuotedDocumentName(document).getString(),
                                          u" must be saved before viewing.\n\nDo you want to save this document now?"});
        const int answer = MessageBoxTD(this, content.getString(), u"Markvane: Save Document Now?", kReloadQuestionStyle,
                                        u"Save document now?", &info);
        if (info.verifyState & OlmTDInfo::kVerifyTicked)
            config.EditorFlags40 |= prgconfigclass::kEditorFlags40SaveBeforeViewing;
        if (answer != kButtonSave)
            return false;
    }
    FileSaveClick(sender);
    return !IsModifiedDocument(document);
}
