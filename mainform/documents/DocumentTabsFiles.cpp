// The smaller commands of the File menu on the documents: Close Complete,
// Copy File Path and Open File Location.

#include "mainform/documents/DocumentTabs.h"

#include "editor/MainFormServices.h"
#include "editor/fileinfoclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StringFunctions.h"
#include "gui/ClipboardText.h"
#include "mainform/ProgramState.h"
#include "mainform/documents/DocumentTabsHost.h"

#include <QDesktopServices>
#include <QTabBar>
#include <QUrl>

namespace {

constexpr int kPathProblemStatus = MainFormServices::kStatusRed | MainFormServices::kStatusBeep;

// The full path, or the web address of a page from the web; empty for an untitled document.
StrStoreW PathOrAddress(fileinfoclass& document)
{
    StrStoreW name;
    document.GetFileName(name, fileinfoclass::kNamePath | fileinfoclass::kNameWebAddress |
                                   fileinfoclass::kNameNoUntitled);
    return name;
}

// A path that names a file of this computer: an absolute file-system path,
// not a web address.
bool IsLocalFilePath(const StrStoreW& path) { return !path.isEmpty() && path.getString()[0] == u'/'; }

StrStoreW FolderInQuotes(const StrStoreW& text)
{
    return StrStoreW(QLatin1Char('"') + text.toQString() + QLatin1Char('"'));
}

} // namespace

// --- Close Complete -----------------------------------------------------------------------------------

void DocumentTabs::FileCloseCompleteClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    PointerArrayManagerW& documents = *prg->Volatile->Documents;
    QTabBar* strip = strips_[0];
    fileinfoclass* remembered = Current();
    int closed = 0;
    int validated = 0;
    bool cancelled = false;
    // From the last to the first, so that a close leaves the documents still to visit in their places.
    for (int64_t index = int64_t(documents.getCount()) - 1; index >= 0; --index) {
        if (index >= int64_t(documents.getCount()))
            continue;
        auto* document = documents.itemAs<fileinfoclass>(uint32_t(index));
        if (!document || document->GetInfo(fileinfoclass::kInfoHasResult) != 1)
            continue;
        ++validated;
        if (document->GetInteger(fileinfoclass::kGetErrorsAndWarnings) != 0)
            continue;
        // By the document itself: the strip's tabs may have been dragged into another order.
        const int result = CloseFileTab(strip, document, kCloseOfferCancel | kCloseInBatch);
        if (result == kCloseCancelled) {
            cancelled = true;
            break;
        }
        if (result == kCloseDone || result == kCloseSavedAll)
            ++closed;
    }
    // The closes ran as a batch, which leaves the results window alone: the
    // document in front now, whichever it is, brings its own messages back.
    const int selectFlags = closed > 0 ? MainFormServices::kSelectAsNew : 0;
    if (remembered && documents.contains(remembered))
        SelectTab(strip, remembered, nullptr, selectFlags);
    else
        SelectTabWithIndex(strip, 0, nullptr, selectFlags);

    StrStoreW status(closed);
    status.appendString(Pluralize(u" document", closed));
    status.appendString(u" closed.");
    if (cancelled) {
        status.appendString(u" Operation cancelled by user.");
    } else {
        status.appendString(u" ");
        status.appendString(StrStoreW(validated));
        status.appendString(Pluralize(u" document", validated));
        status.appendString(u" validated.");
    }
    host_.ShowStatusMessage(status.getString(), MainFormServices::kStatusGreen);
}

// --- Paths of the current document --------------------------------------------------------------------

void DocumentTabs::CopyPathToClipboard(fileinfoclass* document)
{
    if (!document)
        return;
    const StrStoreW name = PathOrAddress(*document);
    if (name.isEmpty()) {
        host_.ShowStatusMessage(u"Path NOT copied. Is a full path available?", kPathProblemStatus);
        return;
    }
    PutTextOnClipboard(name.toQString());
    host_.ShowStatusMessage(u"Path copied.", MainFormServices::kStatusGreen);
}

void DocumentTabs::OpenFileLocation(fileinfoclass* document)
{
    if (!document)
        return;
    const StrStoreW name = PathOrAddress(*document);
    if (name.isEmpty()) {
        host_.ShowStatusMessage(u"Can't get the path. Is a full path available?", kPathProblemStatus);
        return;
    }
    if (!IsLocalFilePath(name)) {
        host_.ShowStatusMessage(u"Not a local file.", kPathProblemStatus);
        return;
    }
    StrStoreW folder(name);
    folder.removeLastPathSegment(StrStoreW::kFilePathSegments);
    if (folder.isEmpty())
        folder.setString(u"/");
    const StrStoreW quoted = FolderInQuotes(folder);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder.toQString()))) {
        StrStoreW failed(u"Can't open the folder ");
        failed.appendString(quoted);
        failed.appendString(u".");
        host_.ShowStatusMessage(failed.getString(), kPathProblemStatus);
        return;
    }
    StrStoreW opened(u"Opened ");
    opened.appendString(quoted);
    opened.appendString(u".");
    host_.ShowStatusMessage(opened.getString(), 0);
}

bool DocumentTabs::CanOpenFileLocation()
{
    fileinfoclass* document = prg->Volatile->StartupFinished ? Current() : nullptr;
    return document && !document->IsWebOnly();
}
