// The reload commands' neighbour on the File menu: showing the document in
// the desktop's viewer, saving it first when it must be.

#include "mainform/documents/DocumentTabs.h"

#include "editor/EngineBinding.h"
#include "editor/MainFormServices.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/fileinfoclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "engine/ZovEngineApi.h"
#include "gui/EditDocument.h"
#include "mainform/ProgramState.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "mainform/documents/ReloadTexts.h"
#include "platform/SystemMessageBox.h"

namespace {

// The first button of the save set.
constexpr int kViewerSaveButton = platform::kFirstCustomButton;

// This style names no buttons, because SaveBeforeViewing puts the button set into OlmTDInfo's
// displayFlags.
constexpr uint32_t kViewerQuestionStyle = platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION;

// A document without an EditDocument counts as unmodified, so the check never dereferences a null
// text.
bool ModifiedBeforeViewing(const fileinfoclass* document)
{
    return document->EditDocument && document->EditDocument->isModified();
}

bool HasExtensionForViewer(const fileinfoclass* document)
{
    StrStoreW extension;
    extension.extractExtension(document->Path.getString(), StrStoreW::kExtensionOfPath);
    return !extension.isEmpty();
}

// A file on disk, unchanged since it was read or written, with an extension.
bool MayBeViewed(const fileinfoclass* document)
{
    return document->OnDisk && !document->Path.isEmpty() && !ModifiedBeforeViewing(document) &&
           HasExtensionForViewer(document);
}

} // namespace

// There are three ways out once a document is found: the viewer is started, the notice about the
// missing extension appears, or nothing is shown because the user declined the save or the
// document is still modified after it.
void DocumentTabs::ViewExternalBtnClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    fileinfoclass* document = Current();
    if (!document)
        return;
    if (!(document->OnDisk && !ModifiedBeforeViewing(document)))
        SaveBeforeViewing(document);
    // The state is tested afresh instead of using SaveBeforeViewing's result. After a declined or
    // unsuccessful save the document is still modified or not on disk, so this test keeps an
    // outdated or absent file from going to the viewer.
    if (MayBeViewed(document)) {
        // The engine function may be unbound. The 0 used in its place takes the same path as a
        // failed call, since a result of 0 or less gives the red status message.
        const int shown = EngineFunctions.ZOVDisplayHelpW
                              ? EngineFunctions.ZOVDisplayHelpW(host_.Window(), zovengine::kOpenAddress,
                                                                document->Path.getString(), zovengine::kLocalFile)
                              : 0;
        if (shown <= 0)
            host_.ShowStatusMessage(reloadtexts::Joined({u"Could not open ", reloadtexts::QuotedName(document).getString(),
                                                         u" in an external viewer."})
                                        .getString(),
                                    MainFormServices::kStatusRed);
        return;
    }
    // Only the extension is left to explain here. An unmodified file "notes" on disk gets this
    // notice, while a modified "notes.txt" whose save was declined ends without another message.
    if (document->OnDisk && !document->Path.isEmpty() && !HasExtensionForViewer(document))
        host_.ShowMessageBox(u"This file must have a file extension before the desktop knows how to view it with an "
                             u"external viewer.",
                             u"Markvane: File Extension Required", nullptr, u"A file extension is required.",
                             MainFormServices::kInformationIcon);
}

// Returns true only when a save was started and the document is unmodified afterwards. With
// automatic saving on, both the question and the extension check are skipped and the save starts
// at once.
bool DocumentTabs::SaveBeforeViewing(fileinfoclass* document)
{
    prgconfigclass& config = *prg->Config;
    if (!(config.EditorFlags40 & prgconfigclass::kEditorFlags40SaveBeforeViewing)) {
        // Saving cannot give a file without an extension one: nothing to ask.
        if (document->OnDisk && !HasExtensionForViewer(document))
            return false;
        OlmTDInfo info;
        info.displayFlags |= OlmTDInfo::kSaveButtons | OlmTDInfo::kNoCancelInSet;
        info.verifyText = std::make_unique<StrStoreW>(u"Enable automatic saving and don't ask again");
        const StrStoreW content =
            reloadtexts::Joined({reloadtexts::QuotedName(document).getString(),
                                 u" must be saved before viewing.\n\nDo you want to save this document now?"});
        const int answer = MessageBoxTD(host_.Window(), content.getString(), u"Markvane: Save Document Now?",
                                        kViewerQuestionStyle, u"Save document now?", &info);
        // The tick is stored before the answer is examined, so it is kept whichever button closed
        // the question.
        if (info.verifyState & OlmTDInfo::kVerifyTicked)
            config.EditorFlags40 |= prgconfigclass::kEditorFlags40SaveBeforeViewing;
        // An answer other than the save button leaves the document as it was, and the caller's own
        // test then stops the viewing.
        if (answer != kViewerSaveButton)
            return false;
    }
    FileSaveClick(0);
    return !ModifiedBeforeViewing(document);
}
