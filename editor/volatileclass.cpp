/*
 * Sets up and tears down the state of one run, and makes the printer, the print task and the
 * download folder only when they are first asked for. The constructor finds the temporary folder
 * and fills the owning lists; the destructor ends running transfers first and removes the download
 * folder last. Printer settings travel as one text value in the root object's settings store,
 * which is opened again for each read or write. A value that cannot be read is replaced by the
 * defaults.
 */
#include "editor/volatileclass.h"

#include "editor/FolderPaths.h"
#include "editor/MessageDialogs.h"
#include "editor/fileinfoextraclass.h"
#include "foundation/SettingsKeys.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "foundation/OlmRegistryExW.h"
#include "platform/Exception.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemMessageBox.h"
#include "gui/PrintTask.h"
#include "gui/PrinterSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <new>
#include <QObject>

namespace {

struct InserterDefaults {
    int32_t type;
    int32_t left;
    int32_t top;
    const char16_t* caption;
    const char16_t* toolbarName;
    const char16_t* keyName;
};

constexpr int32_t kInserterWidth = 300;

// A row's place here is also its index in Inserters. Each row starts 50 further right and 10
// further down than the one before, from 100,10 to 300,50, so that no two inserters start at the
// same position.
constexpr InserterDefaults kInserters[] = {
    {interfaceclass::kTextInserterFlagsHtml, 100, 10, u"HTML Inserter", u"TagInserterMenuSPX", u"TagInserter"},
    {interfaceclass::kTextInserterFlagsCss, 150, 20, u"CSS Inserter", u"CSSInserterMenuSPX", u"CSSInserter"},
    {interfaceclass::kTextInserterFlagsUser, 200, 30, u"User Inserter", u"UserInserterMenuSPX", u"UserInserter"},
    {interfaceclass::kTextInserterFlagsJavaScript, 250, 40, u"JavaScript Inserter", u"JavaScriptInserterMenuSPX",
     u"JavaScriptInserter"},
    {interfaceclass::kTextInserterFlagsPhp, 300, 50, u"PHP Inserter", u"PHPInserterMenuSPX", u"PHPInserter"},
};

constexpr char16_t kPrinterValue[] = u"PrinterOptionsV1101";

// The root object's settings store, reset, with the key of the editor options open.
OlmRegistryExW& OpenOptionsKey()
{
    // The store is shared, so nothing may rely on a key left open in it. Callers test prg before
    // the call, because it is used here unchecked, and call CloseAll when they have finished.
    OlmRegistryExW& store = *prg->Registry;
    store.Reset(true, false);
    store.SetRootKey(HKEY_CURRENT_USER);
    store.OpenKeyEx(QString::fromUtf16(kOptionsKey), true);
    return store;
}

} // namespace

volatileclass::volatileclass()
    : WebInfoItems(DeleteFileInfoExtraItem), RetiredObjects(DeleteRetiredObject)
{
    // May show a message box, which has no owner because the main window is not needed at this
    // point. A missing folder is only reported, and construction goes on.
    CheckTempFolder();
    TabBindings = std::make_unique<PointerArrayManagerW>(DeleteTabInfoItem);
    Documents = std::make_unique<PointerArrayManagerW>(DeleteFileInfoItem);
    FileTypes = std::make_unique<PointerArrayManagerW>(DeleteFileTypeItem);
    EngineLibraryName.setString(u"zovvalidatorliteV110.dll");
    EngineLibraryFallbackName.setString(u"zovvalidator.dll");
    CreateInserters();
    platform::GetVersionExW(&OSVersion);
}

volatileclass::~volatileclass()
{
    // Before the documents: a waiting reload's record belongs to one.
    fileinfoextraclass::AbortRunningTransfers();
    // Deletes nothing, since kAtTeardown (0x2) lacks the kDeleteDocuments bit (0x1). The documents
    // go with their list below, after the tab bindings.
    ClearDocuments(kAtTeardown);
    TabBindings.reset();
    Documents.reset();
    FileTypes.reset();
    Inserters.reset();
    FreeEngineModule();
    RetiredObjects.removeAll(1);
    WebInfoItems.removeAll(1);
    PrintTaskObject.reset();
    Printer.reset();
    // Last: every transfer that wrote into it has ended.
    Downloads.reset();
}

StrStoreW volatileclass::DownloadFolder()
{
    // Made again only when the temporary folder has been changed since.
    const QString parent = QDir(TempFolder.toQString()).absolutePath();
    // With the temporary folder "/tmp", a kept "/tmp/zov-downloads-Ab12Cd" has the parent "/tmp"
    // and is used again. A different parent leads to a new folder, and the assignment then deletes
    // the old one with its files, so paths handed out earlier stop being valid.
    if (!Downloads || QFileInfo(Downloads->path()).absolutePath() != parent) {
        Downloads = std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("zov-downloads-XXXXXX")));
        if (!Downloads->isValid()) {
            // Dropping the failed object makes the next call try again instead of returning an
            // unusable path.
            Downloads.reset();
            return StrStoreW();
        }
    }
    return StrStoreW(Downloads->path());
}

void volatileclass::CheckTempFolder()
{
    TempFolder = StrStoreW(platform::TemporaryFolder());
    RemoveTrailingSeparator(TempFolder);
    if (QDir(TempFolder.toQString()).exists())
        return;
    StrStoreW instruction(u"The temporary folder \"");
    instruction.appendString(TempFolder);
    instruction.appendString(u"\" does not exist.");
    MessageBoxTD(nullptr, u"This may cause miscellaneous problems and should be fixed.",
                 u"Markvane: Temporary Folder Does Not Exist", platform::MB_ICONERROR | platform::MB_SETFOREGROUND,
                 instruction.getString(), nullptr);
}

void volatileclass::CreateInserters()
{
    Inserters = std::make_unique<PointerArrayManagerW>(DeleteInserterItem);
    for (uint32_t index = 0; index < std::size(kInserters); ++index) {
        const InserterDefaults& defaults = kInserters[index];
        auto inserter = std::make_unique<inserterclass>();
        inserter->type = defaults.type;
        inserter->left = defaults.left;
        inserter->top = defaults.top;
        inserter->width = kInserterWidth;
        inserter->caption.setString(defaults.caption);
        inserter->toolbarName.setString(defaults.toolbarName);
        inserter->keyName.setString(defaults.keyName);
        // A pointer back to the list that owns the inserter; it does not own anything itself.
        inserter->list = Inserters.get();
        // From here the list owns the inserter and frees it through DeleteInserterItem.
        Inserters->insertAt(inserter.release(), index);
    }
}

void volatileclass::ClearDocuments(uint32_t flags)
{
    if (flags & kDeleteDocuments)
        Documents->removeAll(0);
}

void volatileclass::ClearWebInfoLists()
{
    // The callbacks given in the constructor free the objects, so pointers to them kept elsewhere
    // dangle after this call.
    WebInfoItems.removeAll(0);
    RetiredObjects.removeAll(0);
}

// The result is a string literal, never null, and must not be freed.
const char16_t* volatileclass::EmptyPanelText(int kind)
{
    switch (kind) {
    case kMessagesPanel: return u"You must first validate the document (F6 or click here) to see the messages.";
    case kLinksPanel: return u"You must first validate the document (F6 or click here) to extract the links.";
    case kStructurePanel: return u"You must first validate the document (F6 or click here) to see the structure.";
    default: return u"";
    }
}

void volatileclass::MakePrinter(bool useStored)
{
    // Set before the store is read. If the read throws, GetPrinter's handler still has a printer;
    // without one, SavePrinterSettings(1) would return at once and leave the unreadable value
    // stored.
    Printer = std::make_unique<PrinterSettings>();
    if (!useStored || !prg)
        return;
    StrStoreW stored;
    OlmRegistryExW& store = OpenOptionsKey();
    store.ReadStringEx(QString::fromUtf16(kPrinterValue), stored, 0);
    store.CloseAll();
    // An empty value, such as SavePrinterSettings(1) writes, leaves the printer with the settings
    // it was constructed with.
    if (!stored.isEmpty())
        Printer->FromText(stored.toQString());
}

PrinterSettings& volatileclass::GetPrinter()
{
    // An existing printer is never replaced here, so the reference that the print task was made
    // with stays good.
    if (Printer)
        return *Printer;
    try {
        MakePrinter(true);
    } catch (const Exception&) {
        // Settings that cannot be read are emptied and the defaults used; a
        // second try never reads them again, even when the emptying failed.
        SavePrinterSettings(1);
        Printer.reset();
        MakePrinter(false);
    }
    if (!Printer)
        throw Exception(u"volatileclass::GetPrinter(): printer error - can't get/create printer object - is a "
                        u"default printer available?");
    return *Printer;
}

PrintTask& volatileclass::GetPrintTask()
{
    if (PrintTaskObject)
        return *PrintTaskObject;
    PrinterSettings& printer = GetPrinter();
    // Only a lack of memory is turned into this message; an Exception from GetPrinter above
    // reaches the caller unchanged.
    try {
        PrintTaskObject = std::make_unique<PrintTask>(printer);
    } catch (const std::bad_alloc&) {
        throw Exception(u"volatileclass::GetPrintTask(): print error - can't get/create print task object");
    }
    return *PrintTaskObject;
}

void volatileclass::SavePrinterSettings(int clear)
{
    if (!Printer || !prg)
        return;
    // Any value of clear other than 0 stores an empty text, which MakePrinter takes as no
    // settings. The printer in memory keeps its settings either way.
    const QString text = clear == 0 ? Printer->ToText() : QString();
    OlmRegistryExW& store = OpenOptionsKey();
    store.WriteStringEx(QString::fromUtf16(kPrinterValue), text, 0);
    store.CloseAll();
}

void volatileclass::FatalQuit()
{
    // The queue and the table of arguments are emptied together, since the table is keyed by the
    // numbers of queued entries. Both must be emptied before "-Quit" is added, or that command
    // would be lost as well.
    CommandQueue.removeAll(0);
    QueuedCommands.clear();
    AddCommand(u"-Quit", 0);
    StateFlags |= StateFatalQuit;
}

void HTMLConfigurationLoaded() {}

bool DeleteRetiredObject(void* item)
{
    // The cast is right only if the pointer was put into the list as a QObject*. The object is
    // deleted at once, not through deleteLater, so none of its own code may be running.
    delete static_cast<QObject*>(item);
    return true;
}
