// Changes on disk and reloading: the current document compared with its
// file (asking, as the options say, whether to reload it), one document
// reloaded, or all of them.

#include "mainform/documents/DocumentTabs.h"

#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/ValidationRuns.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StringFunctions.h"
#include "mainform/ProgramState.h"
#include "mainform/documents/ReloadTexts.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"
#include "gui/WindowControl.h"

#include <QScopedValueRollback>

#include <initializer_list>

namespace {

// The buttons of the reload set.
constexpr int kDiskButtonReload = platform::kFirstCustomButton;
// The value between these two has no constant here. A box that answers with it falls into the
// default branch of the question and counts as keeping the document.
constexpr int kDiskButtonReloadAll = platform::kFirstCustomButton + 2;

constexpr uint32_t kDiskQuestionStyle = platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION;
constexpr uint32_t kDiskWarningStyle = platform::MB_SETFOREGROUND | platform::MB_ICONWARNING;

// The answers of the changed-on-disk question.
enum DiskAnswer : int { kDiskAnswerKeep, kDiskAnswerReload, kDiskAnswerReloadAll };

// A document without an EditDocument counts as unmodified, so reloading it asks nothing.
bool IsModifiedOnScreen(const fileinfoclass* document)
{
    return document->EditDocument && document->EditDocument->isModified();
}

} // namespace

// Compares the current document with its file and, unless only a report is wanted, reloads it as
// the options say. inout may be null; otherwise it carries kReloadAllChosen from one call to the
// next, so that a Reload All given once answers for later documents too.
int DocumentTabs::CheckFileTimes(int flags, int* inout)
{
    if (ShuttingDown())
        return kDiskCheckShuttingDown;
    const bool reportOnly = flags & MainFormServices::kFileTimesReportOnly;
    // A check from an event loop inside a question or a reload would ask about
    // what that one is asking about; the next check finds it.
    if (!reportOnly && reloadRunning_)
        return kDiskCheckDone;
    fileinfoclass* document = Current();
    if (!document || !document->OnDisk)
        return kDiskCheckDone;
    const int disk = document->ChangedOnDisk(fileinfoclass::kMissingMarksModified);
    // Tested before reportOnly, so the warning also appears on a report-only call, and the result
    // is then kDiskCheckDone.
    if (disk == fileinfoclass::kDiskMissing) {
        WarnDocumentGone(document);
        return kDiskCheckDone;
    }
    if (disk != fileinfoclass::kDiskChanged)
        return kDiskCheckDone;   // unchanged, or a file that cannot be read
    // Leaves before the new file time is recorded, so a later full check still finds the change.
    if (reportOnly)
        return kDiskCheckChanged;

    // The rollback puts back the earlier value on every return. ReloadFileWork and
    // ReloadAllDocuments nest their own, so the flag drops only when the outermost one ends.
    const QScopedValueRollback<bool> running(reloadRunning_, true);
    // Recorded before anything is asked or done, so each change is reported once.
    document->SetFileTime(document->Path);
    // Reload is the answer when kReloadAllChosen is set or the option is neither keep nor ask.
    // Unsaved edits are still asked about in ReloadFileWork.
    int answer = kDiskAnswerReload;
    if (!inout || !(*inout & kReloadAllChosen)) {
        switch (prg->Config->DocChangeAction) {
        case prgconfigclass::kKeepOnChange: answer = kDiskAnswerKeep; break;
        case prgconfigclass::kAskOnChange: answer = AskReloadChangedDocument(document, flags); break;
        default: break;
        }
    }
    if (answer == kDiskAnswerKeep)
        return kDiskCheckDone;
    if (answer == kDiskAnswerReloadAll && inout)
        *inout |= kReloadAllChosen;
    // Without kReloadOfferCancel the question about unsaved edits has no Cancel. Declining it
    // gives kDiskCheckNotReloaded, while a reload that failed and showed its error box still gives
    // kDiskCheckDone.
    const int result = ReloadFile(document, 0) != kReloadDone ? kDiskCheckNotReloaded : kDiskCheckDone;
    // This document has been dealt with and its file time recorded, so the changed-only pass goes
    // by it and the extra one accounts for it: two others reloaded are reported as 3.
    if (answer == kDiskAnswerReloadAll && (flags & MainFormServices::kFileTimesReloadAll))
        ReloadAllDocuments(nullptr, kReloadAllChangedOnly | kReloadAllCountOneMore);
    return result;
}

int DocumentTabs::AskReloadChangedDocument(fileinfoclass* document, int flags)
{
    OlmTDInfo info;
    info.displayFlags |= OlmTDInfo::kReloadButtons | OlmTDInfo::kNoCancelInSet;
    // Either flag shows the button, but only kFileTimesReloadAll makes CheckFileTimes run through
    // the other documents itself.
    if (flags & (MainFormServices::kFileTimesOfferReloadAll | MainFormServices::kFileTimesReloadAll))
        info.displayFlags |= OlmTDInfo::kReloadAllButton;
    const StrStoreW content = reloadtexts::Joined({u"Document ", reloadtexts::QuotedName(document).getString(), u" has changed on disk. Reload?"});
    switch (MessageBoxTD(host_.Window(), content.getString(), u"Markvane: Reload Document?", kDiskQuestionStyle,
                         u"Reload document?", &info)) {
    case kDiskButtonReload: return kDiskAnswerReload;
    case kDiskButtonReloadAll: return kDiskAnswerReloadAll;
    // Closing the box any other way keeps the text on screen.
    default: return kDiskAnswerKeep;
    }
}

void DocumentTabs::WarnDocumentGone(fileinfoclass* document)
{
    const StrStoreW content =
        reloadtexts::Joined({u"Warning! Document ", reloadtexts::QuotedName(document).getString(),
                u" appears to no longer exist.\n\nIt may have been deleted, renamed, moved.\n\nIf this is a document on "
                u"a networked drive then the network connection may have failed."});
    MessageBoxTD(host_.Window(), content.getString(), u"Markvane: Warning", kDiskWarningStyle,
                 u"Warning! Document gone.", nullptr);
}

// --- Reloading ----------------------------------------------------------------------------------------------

int DocumentTabs::ReloadFile(fileinfoclass* document, int flags)
{
    bool reloaded = false;
    return ReloadFileWork(document, flags, reloaded);
}

// kReloadDone means that the reload was tried, even if it failed and the error box was shown. Only
// reloaded tells whether it succeeded, and ReloadAllDocuments counts by it.
int DocumentTabs::ReloadFileWork(fileinfoclass* document, int flags, bool& reloaded)
{
    reloaded = false;
    if (!document)
        return kReloadNoDocument;
    if (!document->HasSource()) {
        MessageBoxTD(host_.Window(), u"This document cannot be reloaded.", u"Markvane: Can't Reload", kDiskWarningStyle,
                     u"Can't reload document.", nullptr);
        return kReloadNoSource;
    }
    // Set before the question below, because its event loop could start another check of file
    // times.
    const QScopedValueRollback<bool> running(reloadRunning_, true);
    const StrStoreW quoted = reloadtexts::QuotedName(document);
    if (IsModifiedOnScreen(document)) {
        OlmTDInfo info;
        info.displayFlags |= OlmTDInfo::kReloadButtons;
        if (!(flags & kReloadOfferCancel))
            info.displayFlags |= OlmTDInfo::kNoCancelInSet;
        info.SetFooterWarning(u"The changes will be lost if the document is reloaded.", 0);
        const StrStoreW content = reloadtexts::Joined({u"Lose changes and reload ", quoted.getString(), u"?"});
        const int answer = MessageBoxTD(host_.Window(), content.getString(), u"Markvane: Reload Document?", kDiskQuestionStyle,
                                        u"Reload document?", &info);
        // Only Reload gives the changes up; the close box keeps them as Don't Reload does.
        if (answer == platform::IDCANCEL && (flags & kReloadOfferCancel))
            return kReloadCancelled;
        // When Cancel was not offered, an IDCANCEL from the close box also ends here, as a plain
        // refusal.
        if (answer != kDiskButtonReload)
            return kReloadDeclined;
    }
    // Read before Reload(), since afterwards the answer would describe the reloaded document.
    const bool hadResults = document->GetInfo(fileinfoclass::kInfoHasResult) == 1;
    int outcome = 0;
    {
        // The inner block ends the busy cursor's object before an error box or a validation can
        // follow.
        WindowControl busy(WindowControl::kScreenCursor, host_.Window());
        busy.setScreenCursor(platform::crHourGlass);
        outcome = document->Reload();
    }
    // Any negative outcome is a failure, and -2 alone selects the text about the web.
    if (outcome < 0) {
        const StrStoreW content =
            reloadtexts::Joined({u"Error reloading ", quoted.getString(), u".",
                    outcome == -2 ? u" Could not reload from the web."
                                  : u" The document may have been renamed, deleted, or moved."});
        host_.ShowMessageBox(content.getString(), u"Markvane: Error", nullptr, u"Can't reload document.",
                             MainFormServices::kStopIcon);
    } else {
        reloaded = true;
        // Fetched after the reload and possibly null; a missing text is shown as unmodified and
        // not read-only.
        const EditDocument* text = document->EditDocument.get();
        host_.UpdateStatusBar(kBarFromState, !text || !text->isModified(), text && text->isReadOnly());
        // Validates again only if there was a result before and the option bit is set, so a
        // document that was never validated is not validated by a reload.
        if (hadResults && (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45RevalidateOnReload))
            host_.ValidateIt(nullptr, document, kValidateItGiven, kDocumentsOwnMode);
        StrStoreW status = reloadtexts::Joined({u"Reloaded ", quoted.getString()});
        document->GetEncodingName(status, fileinfoclass::kEncodingSuffix);
        host_.ShowStatusMessage(status.getString(), MainFormServices::kStatusGreen);
    }
    host_.UpdateCaption(nullptr, nullptr);
    return kReloadDone;
}

void DocumentTabs::ReloadAllDocuments(QObject*, int flags)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    // Held across the whole loop, so that a check started between two documents does not ask about
    // one the loop has yet to reach.
    const QScopedValueRollback<bool> running(reloadRunning_, true);
    fileinfoclass* remembered = Current();
    const PointerArrayManagerW& documents = *prg->Volatile->Documents;
    int count = 0;
    bool cancelled = false;
    // The count is read afresh on each pass from the live list, not from a copy taken at the
    // start.
    for (uint32_t index = 0; index < documents.getCount() && !cancelled; ++index) {
        fileinfoclass* document = documents.itemAs<fileinfoclass>(index);
        if (!document || !document->HasSource())
            continue;
        // Missing or unreadable files do not compare as kDiskChanged, so the changed-only pass
        // skips them without a message.
        if ((flags & kReloadAllChangedOnly) && document->ChangedOnDisk(fileinfoclass::kCompareOnly) != fileinfoclass::kDiskChanged)
            continue;
        // The document's own tab: tabs can be dragged, so a strip's order need not be the list's.
        SelectTab(nullptr, document, nullptr,
                  MainFormServices::kSelectCheckDiskOnly | MainFormServices::kSelectKeepWhenCurrent |
                      MainFormServices::kSelectReopening);
        bool reloaded = false;
        // Cancel stops the loop but leaves the documents already reloaded as they are. One that
        // was declined or failed is passed over and not counted.
        if (ReloadFileWork(document, kReloadOfferCancel, reloaded) == kReloadCancelled)
            cancelled = true;
        else if (reloaded)
            ++count;
    }
    // Goes back to the tab that was current at the start, after a cancel as well.
    if (remembered)
        SelectTab(nullptr, remembered, nullptr,
                  MainFormServices::kSelectKeepWhenCurrent | MainFormServices::kSelectReopening);
    if (flags & kReloadAllCountOneMore)
        ++count;
    // A count of 3 gives "3 documents reloaded.", and the line is shown even when nothing was
    // reloaded.
    StrStoreW status(QString::number(count));
    status.appendString(Pluralize(u" document", count));
    status.appendString(u" reloaded.");
    if (cancelled)
        status.appendString(u" Operation cancelled by user.");
    host_.ShowStatusMessage(status.getString(), MainFormServices::kStatusGreen);
}

void DocumentTabs::FileReloadClick()
{
    // With no current document the null pointer is passed on, and ReloadFileWork returns
    // kReloadNoDocument without a box.
    if (!ShuttingDown() && prg->Volatile->StartupFinished)
        ReloadFile(Current(), kReloadOfferCancel);
}
