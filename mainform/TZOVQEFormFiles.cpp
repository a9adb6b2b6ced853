// The smaller commands of the File menu: New from Template with its submenu
// of document templates, Close Complete, Copy File Path, Open File Location
// and the enabling of the File menu's items when it opens. Templates are the
// "*.txt" files of the user's and the installation's "NewTemplates" folders;
// the submenu is built at its first opening and kept until Refresh.

#include "mainform/TZOVQEForm.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/EngineBinding.h"
#include "editor/OlmTDInfo.h"
#include "editor/StartupWindows.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "engine/ZovEngineApi.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StrStoreExW.h"
#include "foundation/StringFunctions.h"
#include "gui/ClipboardText.h"
#include "mainform/ProgramState.h"
#include "mainform/TemplateFileList.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QTabBar>
#include <QUrl>

namespace {

// The property of a template item that tells whose folder it is in (the item's Tag).
constexpr char kTemplateTagProperty[] = "zovTemplateTag";
constexpr int kCurrentUserTemplate = 1;
constexpr int kAllUsersTemplate = 0;

constexpr char16_t kTransitionalNotice[] =
    u"We recommend that new documents not be transitional. For example, use HTML 4.01 Strict instead of HTML 4.01 "
    u"Transitional.\n\nThis should improve document structure and compatibility.";

void SetFileMenuItemHint(QAction* item, const QString& hint)
{
    item->setStatusTip(hint);
    item->setToolTip(hint);
}

// The menu's items go; one of them may be the item being clicked, so they are deleted once its click is over.
void RemoveTemplateMenuItems(QMenu* menu)
{
    for (QAction* item : menu->actions()) {
        menu->removeAction(item);
        if (item->parent() == menu)
            item->deleteLater();
    }
}

// A template name shown as a caption: "&" stands for itself, not for a mnemonic.
QString TemplateCaption(std::u16string_view name)
{
    return QString::fromUtf16(name.data(), qsizetype(name.size())).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString InStraightQuotes(const StrStoreW& text) { return QLatin1Char('"') + text.toQString() + QLatin1Char('"'); }

// A path that names a file of this computer: an absolute file-system path,
// not a web address.
bool IsLocalFilePath(const StrStoreW& path) { return !path.isEmpty() && path.getString()[0] == u'/'; }

// The show-once notice that goes with a template, by its name.
void ShowTemplateNotice(const QString& name)
{
    uint32_t& tipFlags = prg->Interface->TipFlags;
    // The word only counts after the first character.
    if (name.indexOf(QStringLiteral("transitional"), 1, Qt::CaseInsensitive) > 0) {
        ShowTipOnce(nullptr, kTransitionalNotice, &tipFlags, 0, interfaceclass::kTipFlagsTransitionalTemplateNotice);
        return;
    }
    if (!name.contains(QStringLiteral("HTML 5"), Qt::CaseInsensitive) ||
        !(tipFlags & interfaceclass::kTipFlagsHtml5TemplateNotice) || !EngineFunctions.ZOVGetString3W)
        return;
    const char16_t* notice = EngineFunctions.ZOVGetString3W(zovengine::kTemplateNotice);
    if (notice && *notice)
        ShowTipOnce(nullptr, notice, &tipFlags, 0, interfaceclass::kTipFlagsHtml5TemplateNotice);
}

} // namespace

// --- Wiring -------------------------------------------------------------------------------------------

void TZOVQEForm::WireFileCommands()
{
    connect(FileNewFromTemplate, &QMenu::aboutToShow, this, [this] { FileNewFromTemplatePopup(FileNewFromTemplate); });
    connect(MainFileSubmenu, &QMenu::aboutToShow, this, [this] { MainFileSubmenuPopup(MainFileSubmenu); });
    WireItem(FileCloseComplete, [this] { FileCloseCompleteClick(FileCloseComplete); });
    WireItem(FileCopyPathToClipboard, [this] { FileCopyPathToClipboardClick(FileCopyPathToClipboard); });
    WireItem(FileOpenFileLocation, [this] { FileOpenFileLocationClick(FileOpenFileLocation); });
}

// --- New from Template --------------------------------------------------------------------------------

void TZOVQEForm::FileNewFromTemplatePopup(QObject*) { RefreshUI(int(kRefreshTemplateMenu)); }

void TZOVQEForm::BuildNewFromTemplateMenu()
{
    if (!FileNewFromTemplate || ShuttingDown())
        return;
    volatileclass& state = *prg->Volatile;
    RemoveTemplateMenuItems(FileNewFromTemplate);

    QAction* blank = FileNewFromTemplate->addAction(FileNew->icon(), QStringLiteral("Blank Document"));
    SetFileMenuItemHint(blank, FileNew->statusTip());
    connect(blank, &QAction::triggered, this, [this, blank] { FileNewClick(blank); });
    FileNewFromTemplate->addSeparator();

    const struct {
        const StrStoreW& folder;
        uint8_t currentUser;
    } groups[] = {{state.UserTemplateFolder, kCurrentUserTemplate}, {state.AllUsersTemplateFolder, kAllUsersTemplate}};
    for (const auto& group : groups) {
        PointerArrayManagerW list(DeleteStrStoreExWItem);
        LoadTemplateFileList(list, group.folder);
        BuildTemplateMenu(list, group.currentUser);
        if (list.getCount() > 0)
            FileNewFromTemplate->addSeparator();
    }

    QAction* refresh = FileNewFromTemplate->addAction(FileReload->icon(), QStringLiteral("Refresh"));
    SetFileMenuItemHint(refresh, QStringLiteral("Refresh new document templates to update for newly added templates."));
    connect(refresh, &QAction::triggered, this, &TZOVQEForm::TemplateRefreshClick);
    QAction* help = FileNewFromTemplate->addAction(HelpContents->icon(), QStringLiteral("Quick Help"));
    SetFileMenuItemHint(help, QStringLiteral("Help about editing and adding new document templates."));
    connect(help, &QAction::triggered, this, &TZOVQEForm::TemplateHelpClick);
    state.StateFlags |= volatileclass::StateTemplateMenuBuilt;
}

int TZOVQEForm::BuildTemplateMenu(PointerArrayManagerW& list, uint8_t currentUser)
{
    const QIcon image = FileNewFromTemplate->menuAction()->icon();
    for (uint32_t index = 0; index < list.getCount(); ++index) {
        const StrStoreExW& fileName = *list.itemAs<StrStoreExW>(index);
        const std::u16string_view name = TemplateName(fileName);
        if (!name.empty() && name.back() == u'-') {
            FileNewFromTemplate->addSeparator();
            continue;
        }
        // The caption is only for showing: the file is found again by its real name.
        QAction* item = FileNewFromTemplate->addAction(image, TemplateCaption(name));
        item->setData(fileName.toQString());
        item->setProperty(kTemplateTagProperty, int(currentUser));
        SetFileMenuItemHint(item, QStringLiteral("New document using ") + InStraightQuotes(fileName) +
                                      QStringLiteral(" as a template."));
        connect(item, &QAction::triggered, this, [this, item] { TemplateItemClick(item); });
    }
    return 0;
}

void TZOVQEForm::TemplateItemClick(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    if (!item || ShuttingDown())
        return;
    const volatileclass& state = *prg->Volatile;
    const StrStoreW fileName(item->data().toString());
    const StrStoreW& folder = item->property(kTemplateTagProperty).toInt() == kCurrentUserTemplate
                                  ? state.UserTemplateFolder
                                  : state.AllUsersTemplateFolder;
    const std::u16string_view name = TemplateName(fileName);
    ShowTemplateNotice(QString::fromUtf16(name.data(), qsizetype(name.size())));
    const StrStoreW path(folder.toQString() + QLatin1Char('/') + fileName.toQString());
    AddNewFileTabParmClass parameters(path.getString(), AddNewFileTabParmClass::kLoadAsUntitled |
                                                            AddNewFileTabParmClass::kNoTypeQuestion |
                                                            AddNewFileTabParmClass::kNoValidation |
                                                            AddNewFileTabParmClass::kNotRecent |
                                                            AddNewFileTabParmClass::kUnmodified);
    Documents().AddNewFileTab(&parameters);
}

void TZOVQEForm::TemplateRefreshClick()
{
    prg->Volatile->StateFlags &= ~uint32_t(volatileclass::StateTemplateMenuBuilt);
    RefreshUI(int(kRefreshTemplateMenu));
    ShowMessageBox(u"New document templates refreshed.", nullptr, nullptr, u"Templates refreshed.", kStatusEchoOnly);
}

void TZOVQEForm::TemplateHelpClick()
{
    const volatileclass& state = *prg->Volatile;
    const QString content =
        QStringLiteral("New current-user document templates are stored in the ") +
        InStraightQuotes(state.UserTemplateFolder) +
        QStringLiteral(" folder. New all-user document templates are stored in the ") +
        InStraightQuotes(state.AllUsersTemplateFolder) +
        QStringLiteral(" folder. The existing templates may be edited or new ones may be created by creating new "
                       "*.txt files in the appropriate folder.\n\nNote that when the template menu is created, "
                       "current-user templates appear before all-user templates and the template filenames are "
                       "alphabetized.\n\nEnding the template filename with a '-' causes it to be a separator. "
                       "Example: \"MyNewTemplate-.txt\". The actual filenames ending in '-' will not appear in the "
                       "template menu because they will only result in a new separator. The filename before the '-' "
                       "is used to determine where the separator will go because it is alphabetized with the other "
                       "filenames.");
    OlmTDInfo info;
    info.SetFooterInfo(u"If a new template is added, then Markvane must be restarted or the Refresh menu option "
                       u"chosen so that the new template becomes available.",
                       0);
    ShowMessageBox(StrStoreW(content).getString(), u"Markvane: New Document Template Help", &info,
                   u"Information about adding and editing templates.", kInformationIcon | kNoStatusEcho);
}

// --- Close Complete -----------------------------------------------------------------------------------

void TZOVQEForm::FileCloseCompleteClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    PointerArrayManagerW& documents = *prg->Volatile->Documents;
    fileinfoclass* remembered = Documents().Current();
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
        const int result = Documents().CloseFileTab(LMDTabControl1, document, kCloseOfferCancel | kCloseInBatch);
        if (result == kCloseCancelled) {
            cancelled = true;
            break;
        }
        if (result == kCloseDone || result == kCloseSavedAll)
            ++closed;
    }
    // The closes ran as a batch, which leaves the results window alone: the
    // document in front now, whichever it is, brings its own messages back.
    const int selectFlags = closed > 0 ? kSelectAsNew : 0;
    if (remembered && documents.contains(remembered))
        SelectTab(LMDTabControl1, remembered, nullptr, selectFlags);
    else
        Documents().SelectTabWithIndex(LMDTabControl1, 0, nullptr, selectFlags);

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
    ShowStatusMessage(status.getString(), kStatusGreen);
}

// --- Paths of the current document --------------------------------------------------------------------

namespace {

// The full path, or the web address of a page from the web; empty for an untitled document.
StrStoreW PathOrAddress(fileinfoclass& document)
{
    StrStoreW name;
    document.GetFileName(name, fileinfoclass::kNamePath | fileinfoclass::kNameWebAddress |
                                   fileinfoclass::kNameNoUntitled);
    return name;
}

} // namespace

void TZOVQEForm::FileCopyPathToClipboardClick(QObject*) { CopyPathToClipboard(Documents().Current()); }

void TZOVQEForm::FileOpenFileLocationClick(QObject*) { OpenFileLocation(Documents().Current()); }

void TZOVQEForm::CopyPathToClipboard(fileinfoclass* document)
{
    if (!document)
        return;
    const StrStoreW name = PathOrAddress(*document);
    if (name.isEmpty()) {
        ShowStatusMessage(u"Path NOT copied. Is a full path available?", kStatusRed | kStatusBeep);
        return;
    }
    PutTextOnClipboard(name.toQString());
    ShowStatusMessage(u"Path copied.", kStatusGreen);
}

void TZOVQEForm::OpenFileLocation(fileinfoclass* document)
{
    if (!document)
        return;
    const StrStoreW name = PathOrAddress(*document);
    if (name.isEmpty()) {
        ShowStatusMessage(u"Can't get the path. Is a full path available?", kStatusRed | kStatusBeep);
        return;
    }
    if (!IsLocalFilePath(name)) {
        ShowStatusMessage(u"Not a local file.", kStatusRed | kStatusBeep);
        return;
    }
    StrStoreW folder(name);
    folder.removeLastPathSegment(StrStoreW::kFilePathSegments);
    if (folder.isEmpty())
        folder.setString(u"/");
    const StrStoreW quoted(InStraightQuotes(folder));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder.toQString()))) {
        StrStoreW failed(u"Can't open the folder ");
        failed.appendString(quoted);
        failed.appendString(u".");
        ShowStatusMessage(failed.getString(), kStatusRed | kStatusBeep);
        return;
    }
    StrStoreW opened(u"Opened ");
    opened.appendString(quoted);
    opened.appendString(u".");
    ShowStatusMessage(opened.getString(), 0);
}

// --- The File menu opens ----------------------------------------------------------------------------

void TZOVQEForm::MainFileSubmenuPopup(QObject*)
{
    if (ShuttingDown())
        return;
    fileinfoclass* document = prg->Volatile->StartupFinished ? Documents().Current() : nullptr;
    SetItemEnabled(FileOpenFileLocation, document && !document->IsWebOnly());
}
