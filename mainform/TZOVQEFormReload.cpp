// The reload commands, the application's activation (which queues a check
// for changes on disk), and showing the document in the desktop's viewer.
// The checks and reloads themselves are DocumentTabs' (DocumentTabsReload.cpp).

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
#include "mainform/documents/ReloadTexts.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/WindowControl.h"

#include <QScopedValueRollback>

namespace {

// The first button of the save set.
constexpr int kButtonSave = platform::kFirstCustomButton;

constexpr uint32_t kReloadQuestionStyle = platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION;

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

void TZOVQEForm::FileReloadClick(QObject*)
{
    if (!ShuttingDown() && prg->Volatile->StartupFinished)
        Documents().ReloadFile(Documents().Current(), kReloadOfferCancel);
}

void TZOVQEForm::FileReloadAllClick(QObject* sender) { Documents().ReloadAllDocuments(sender, 0); }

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
            ShowStatusMessage(reloadtexts::Joined({u"Could not open ", reloadtexts::QuotedName(document).getString(), u" in an external viewer."})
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
        const StrStoreW content = reloadtexts::Joined({reloadtexts::QuotedName(document).getString(),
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
