// The New from Template submenu: an item per template file of the user's and
// the installation's folders, Blank Document, Refresh and Quick Help.

#include "mainform/documents/TemplateMenu.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/EngineBinding.h"
#include "editor/MainFormServices.h"
#include "editor/OlmTDInfo.h"
#include "editor/StartupWindows.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "engine/ZovEngineApi.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StrStoreExW.h"
#include "mainform/ProgramState.h"
#include "mainform/TemplateFileList.h"
#include "mainform/documents/DocumentTabs.h"
#include "mainform/documents/DocumentTabsHost.h"

#include <QAction>
#include <QMenu>

namespace {

// The property of a template item that tells whose folder it is in (the item's Tag).
constexpr char kTemplateTagProperty[] = "zovTemplateTag";
// BuildTemplateItems stores this value or kAllUsersTemplate in each template item, and
// TemplateItemClick compares against it to choose the folder.
constexpr int kCurrentUserTemplate = 1;
// An item without the property also reads as 0, so it would be looked for in the all-users folder.
constexpr int kAllUsersTemplate = 0;

constexpr char16_t kTransitionalNotice[] =
    u"We recommend that new documents not be transitional. For example, use HTML 4.01 Strict instead of HTML 4.01 "
    u"Transitional.\n\nThis should improve document structure and compatibility.";

void SetTemplateItemHint(QAction* item, const QString& hint)
{
    item->setStatusTip(hint);
    item->setToolTip(hint);
}

// The menu's items go; one of them may be the item being clicked, so they are deleted once its click is over.
void RemoveTemplateMenuItems(QMenu* menu)
{
    // actions() returns a separate list, so the menu can lose its items while the loop runs over
    // them.
    for (QAction* item : menu->actions()) {
        menu->removeAction(item);
        if (item->parent() == menu)
            item->deleteLater();
    }
}

// A template name shown as a caption: "&" stands for itself, not for a mnemonic.
QString TemplateCaption(std::u16string_view name)
{
    // The length is passed explicitly because a string view need not end in a null character.
    return QString::fromUtf16(name.data(), qsizetype(name.size())).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString TemplateInQuotes(const StrStoreW& text) { return QLatin1Char('"') + text.toQString() + QLatin1Char('"'); }

// A missing action gives an empty icon, so the menu can be built without the actions it borrows
// icons from.
QIcon IconOf(const QAction* item) { return item ? item->icon() : QIcon(); }

// The show-once notice that goes with a template, by its name.
void ShowTemplateNotice(const QString& name)
{
    // This is a reference to the stored settings, not a copy, since ShowTipOnce is handed its
    // address.
    uint32_t& tipFlags = prg->Interface->TipFlags;
    // The word only counts after the first character.
    if (name.indexOf(QStringLiteral("transitional"), 1, Qt::CaseInsensitive) > 0) {
        // This case returns before the HTML 5 test, so a name holding both words brings up only
        // this notice. In "HTML 4.01 Transitional" the word is found at position 10, which
        // satisfies the test.
        ShowTipOnce(nullptr, kTransitionalNotice, &tipFlags, 0, interfaceclass::kTipFlagsTransitionalTemplateNotice);
        return;
    }
    // A set bit means the HTML 5 notice is still due. The bit and the engine binding are tested
    // before the text is requested, so the engine is not called when nothing would be shown.
    if (!name.contains(QStringLiteral("HTML 5"), Qt::CaseInsensitive) ||
        !(tipFlags & interfaceclass::kTipFlagsHtml5TemplateNotice) || !EngineFunctions.ZOVGetString3W)
        return;
    const char16_t* notice = EngineFunctions.ZOVGetString3W(zovengine::kTemplateNotice);
    if (notice && *notice)
        ShowTipOnce(nullptr, notice, &tipFlags, 0, interfaceclass::kTipFlagsHtml5TemplateNotice);
}

} // namespace

// The three actions are not placed in the menu: they only lend their icons, and newItem also its
// status tip, to the items made for it. Each may be null.
void TemplateMenu::AttachMenu(QMenu* menu, QAction* newItem, QAction* reloadItem, QAction* helpItem)
{
    menu_ = menu;
    newItem_ = newItem;
    reloadItem_ = reloadItem;
    helpItem_ = helpItem;
}

// Builds the whole menu anew from the folders' present contents: the blank item, the user's
// templates, the all-users templates, then Refresh and Quick Help. Without a menu, or during
// shutdown, nothing is touched and the built mark stays as it was.
void TemplateMenu::BuildNewFromTemplateMenu()
{
    if (!menu_ || ShuttingDown())
        return;
    volatileclass& state = *prg->Volatile;
    RemoveTemplateMenuItems(menu_);

    QAction* blank = menu_->addAction(IconOf(newItem_), QStringLiteral("Blank Document"));
    SetTemplateItemHint(blank, newItem_ ? newItem_->statusTip() : QString());
    QObject::connect(blank, &QAction::triggered, menu_, [this] { documents_.FileNewClick(); });
    menu_->addSeparator();

    // The order of this table is the order in the menu, and the help text promises current-user
    // templates first. The folders are held by reference, so no path is copied.
    const struct {
        const StrStoreW& folder;
        uint8_t currentUser;
    } groups[] = {{state.UserTemplateFolder, kCurrentUserTemplate}, {state.AllUsersTemplateFolder, kAllUsersTemplate}};
    for (const auto& group : groups) {
        // Each pass has its own list, which is given the deleter for its entries. Menu items must
        // therefore hold copies of the names, not pointers into the list.
        PointerArrayManagerW list(DeleteStrStoreExWItem);
        LoadTemplateFileList(list, group.folder);
        BuildTemplateItems(list, group.currentUser);
        // A group without files adds no separator, so an empty folder leaves no doubled line. If
        // both are empty, the separator after Blank Document still sets Refresh apart.
        if (list.getCount() > 0)
            menu_->addSeparator();
    }

    QAction* refresh = menu_->addAction(IconOf(reloadItem_), QStringLiteral("Refresh"));
    SetTemplateItemHint(refresh, QStringLiteral("Refresh new document templates to update for newly added templates."));
    QObject::connect(refresh, &QAction::triggered, menu_, [this] { TemplateRefreshClick(); });
    QAction* help = menu_->addAction(IconOf(helpItem_), QStringLiteral("Quick Help"));
    SetTemplateItemHint(help, QStringLiteral("Help about editing and adding new document templates."));
    QObject::connect(help, &QAction::triggered, menu_, [this] { TemplateHelpClick(); });
    // The mark is set last, when the menu is complete; TemplateRefreshClick clears it to have the
    // menu built again.
    state.StateFlags |= volatileclass::StateTemplateMenuBuilt;
}

// Items follow the order of the list. The whole file name goes into the item's data and the
// folder's tag into its property, and from these two TemplateItemClick puts the path together
// again.
void TemplateMenu::BuildTemplateItems(PointerArrayManagerW& list, uint8_t currentUser)
{
    const QIcon image = menu_->menuAction()->icon();
    for (uint32_t index = 0; index < list.getCount(); ++index) {
        const StrStoreExW& fileName = *list.itemAs<StrStoreExW>(index);
        const std::u16string_view name = TemplateName(fileName);
        // The test for an empty name must come first, because back() is undefined on an empty
        // view. As the help text describes, "MyNewTemplate-.txt" yields a separator at its place
        // in the list and no item.
        if (!name.empty() && name.back() == u'-') {
            menu_->addSeparator();
            continue;
        }
        // The caption is only for showing: the file is found again by its real name.
        QAction* item = menu_->addAction(image, TemplateCaption(name));
        item->setData(fileName.toQString());
        item->setProperty(kTemplateTagProperty, int(currentUser));
        SetTemplateItemHint(item, QStringLiteral("New document using ") + TemplateInQuotes(fileName) +
                                      QStringLiteral(" as a template."));
        QObject::connect(item, &QAction::triggered, menu_, [this, item] { TemplateItemClick(item); });
    }
}

void TemplateMenu::TemplateItemClick(QAction* item)
{
    if (!item || ShuttingDown())
        return;
    const volatileclass& state = *prg->Volatile;
    // The name must be held in a local variable: the view taken from it below would dangle if it
    // came from a temporary.
    const StrStoreW fileName(item->data().toString());
    const StrStoreW& folder = item->property(kTemplateTagProperty).toInt() == kCurrentUserTemplate
                                  ? state.UserTemplateFolder
                                  : state.AllUsersTemplateFolder;
    const std::u16string_view name = TemplateName(fileName);
    // The notice comes before the tab is opened, and its outcome does not affect the opening.
    ShowTemplateNotice(QString::fromUtf16(name.data(), qsizetype(name.size())));
    const StrStoreW path(folder.toQString() + QLatin1Char('/') + fileName.toQString());
    // The flags ask for an untitled, unmodified tab that stays out of the recent files, so using a
    // template does not push the user's own files down that list.
    AddNewFileTabParmClass parameters(path.getString(), AddNewFileTabParmClass::kLoadAsUntitled |
                                                            AddNewFileTabParmClass::kNoTypeQuestion |
                                                            AddNewFileTabParmClass::kNoValidation |
                                                            AddNewFileTabParmClass::kNotRecent |
                                                            AddNewFileTabParmClass::kUnmodified);
    documents_.AddNewFileTab(&parameters);
}

void TemplateMenu::TemplateRefreshClick()
{
    // The mark is cleared before the refresh is requested, so that the menu already counts as
    // unbuilt when RefreshUI runs. The Refresh item being clicked is itself replaced in a rebuild,
    // which works because its deletion is deferred.
    prg->Volatile->StateFlags &= ~uint32_t(volatileclass::StateTemplateMenuBuilt);
    host_.RefreshUI(int(MainFormServices::kRefreshTemplateMenu));
    host_.ShowMessageBox(u"New document templates refreshed.", nullptr, nullptr, u"Templates refreshed.",
                         MainFormServices::kStatusEchoOnly);
}

void TemplateMenu::TemplateHelpClick()
{
    const volatileclass& state = *prg->Volatile;
    // The folders are read at the time of the click. The text also states rules kept elsewhere,
    // namely the group order in BuildNewFromTemplateMenu and the closing '-' in
    // BuildTemplateItems, so a change there must be repeated here.
    const QString content =
        QStringLiteral("New current-user document templates are stored in the ") +
        TemplateInQuotes(state.UserTemplateFolder) +
        QStringLiteral(" folder. New all-user document templates are stored in the ") +
        TemplateInQuotes(state.AllUsersTemplateFolder) +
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
    // The temporary StrStoreW lives until the full call has returned, so the pointer taken from it
    // stays valid while the message is shown.
    host_.ShowMessageBox(StrStoreW(content).getString(), u"Markvane: New Document Template Help", &info,
                         u"Information about adding and editing templates.",
                         MainFormServices::kInformationIcon | MainFormServices::kNoStatusEcho);
}
