// The recent-files menu (and the Open button's drop-down) and the two
// recent-folders submenus, and the two lists between runs.

#include "mainform/documents/RecentFiles.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/MainFormServices.h"
#include "editor/MessageDialogs.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/tabinfoclass.h"
#include "foundation/SettingsKeys.h"
#include "foundation/StringArrayStoreW.h"
#include "mainform/ProgramState.h"
#include "mainform/documents/DocumentTabs.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "platform/RegistryApi.h"
#include "platform/SystemMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

// Caps what the menus show, for files and folders alike. The limit for loading and saving the
// lists is the separate kRecentListLength.
constexpr int kRecentItemsShown = 15;
constexpr int kRecentListLength = 15;
// The Open button's drop-down keeps its link to the recent folders and the separator below it.
constexpr int kFixedOpenButtonItems = 2;
constexpr uint32_t kClearQuestionStyle = platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND;

QIcon ClearListIcon() { return QApplication::style()->standardIcon(QStyle::SP_DialogResetButton); }

// A path shown as a caption: "&" stands for itself, not for a mnemonic.
QString PathCaption(const QString& path)
{
    // The replacement works in place, so it is done on a copy and callers can still use the real
    // path for hints and item data. "a&b.txt" becomes "a&&b.txt", which the menu draws as
    // "a&b.txt".
    QString caption = path;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void SetRecentHint(QAction* item, const QString& hint)
{
    item->setStatusTip(hint);
    item->setToolTip(hint);
}

QString QuotedHint(const char16_t* start, const QString& path)
{
    return QString::fromUtf16(start) + QLatin1Char('"') + path + QStringLiteral("\".");
}

// Removes the menu's items from index first on. The item being clicked may be
// among them, so they go once its click is over.
void RemoveItemsFrom(QMenu* menu, int first)
{
    if (!menu)
        return;
    // actions() returns a list of its own, so removing items from the menu does not disturb the
    // loop. With five items and first at 2, the items at 4, 3 and 2 go; a menu with no more than
    // first items is left as it is.
    const QList<QAction*> items = menu->actions();
    for (qsizetype index = items.size() - 1; index >= first; --index) {
        QAction* item = items[index];
        menu->removeAction(item);
        // Only items the menu owns are deleted. An action with another parent is just taken out of
        // the menu and lives on.
        if (item->parent() == menu)
            item->deleteLater();
    }
}

} // namespace

// The pointers may be null: the builders skip a menu that is not there, and a missing Open button
// simply means no drop-down to fill.
void RecentFiles::AttachMenus(QMenu* files, QAction* openButton, QMenu* openFromFolder, QMenu* saveToFolder)
{
    filesMenu_ = files;
    openButton_ = openButton;
    openFromFolder_ = openFromFolder;
    saveToFolder_ = saveToFolder;
}

bool RecentFiles::ConfirmClearList(const char16_t* content)
{
    if (MessageBoxTD(host_.Window(), content, u"Markvane: Clear List?", kClearQuestionStyle, u"Are you sure?",
                     nullptr) == platform::IDYES)
        return true;
    host_.ShowStatusMessage(u"Clear cancelled.", MainFormServices::kStatusGreen);
    return false;
}

// --- Recent files -----------------------------------------------------------------------------------

int RecentFiles::BuildRecentFilesMenu(StringArrayStoreW* list)
{
    QMenu* dropDown = openButton_ ? openButton_->menu() : nullptr;
    QStringList paths;
    // A null list counts as empty. With no paths, the recent items, the separator and the clear
    // item all leave the menus, and AddRecentItems puts nothing back.
    const int count = list ? std::min(int(list->getCount()), kRecentItemsShown) : 0;
    for (int index = 0; index < count; ++index)
        if (const StringArrayStoreObject* entry = list->getEntry(index))
            paths.append(entry->getText().toQString());
    for (QMenu* menu : {filesMenu_, dropDown}) {
        const int first = menu == dropDown ? kFixedOpenButtonItems : 0;
        // Every opened file comes to the front of the list: when the menu
        // keeps its length, its items take the new order in place, so that
        // opening many files does not build the menu anew for each one.
        if (!RenameRecentItems(menu, first, paths)) {
            RemoveItemsFrom(menu, first);
            AddRecentItems(menu, paths);
        }
    }
    return 1;
}

// True means the caller has nothing more to do, which is why a null menu also gives true. False
// asks for the items from first on to be removed and built again.
bool RecentFiles::RenameRecentItems(QMenu* menu, int first, const QStringList& paths)
{
    if (!menu)
        return true;
    const QList<QAction*> items = menu->actions().mid(first);
    // Three paths need five items. When a fourth path arrives, six are expected but five are
    // found, so the menu is rebuilt; once the list stops growing, the renaming in place suffices.
    const qsizetype expected = paths.isEmpty() ? 0 : paths.size() + 2;   // the separator and the clear item
    if (items.size() != expected)
        return false;
    for (qsizetype index = 0; index < paths.size(); ++index) {
        // A separator in a path's place means the menu is laid out differently. Items before it
        // may already carry new texts, which does no harm because the caller then replaces them
        // all.
        if (items[index]->isSeparator())
            return false;
        // The item's data needs no update: it holds the position in the list, and the position of
        // a renamed item stays the same.
        items[index]->setText(PathCaption(paths[index]));
        SetRecentHint(items[index], QuotedHint(u"Open ", paths[index]));
    }
    return true;
}

void RecentFiles::AddRecentItems(QMenu* menu, const QStringList& paths)
{
    if (!menu || paths.isEmpty())
        return;
    for (qsizetype index = 0; index < paths.size(); ++index) {
        auto* item = new QAction(PathCaption(paths[index]), menu);
        SetRecentHint(item, QuotedHint(u"Open ", paths[index]));
        // The item stores its position, not its path, and RecentFileItemClick looks the entry up
        // at click time. This is what lets RenameRecentItems change only texts and hints.
        item->setData(int(index));
        // The menu is the connection's context, so the connection ends with the menu. The captured
        // item is itself the sender, so the handler cannot be called for an item already deleted.
        QObject::connect(item, &QAction::triggered, menu, [this, item] { RecentFileItemClick(item); });
        menu->addAction(item);
    }
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    menu->addAction(separator);
    auto* clear = new QAction(ClearListIcon(), QStringLiteral("Clear Recent Files List"), menu);
    if (menu != filesMenu_)
        SetRecentHint(clear, QStringLiteral("Clear all entries in the recent files list."));
    QObject::connect(clear, &QAction::triggered, menu, [this] { ClearRecentFilesClick(); });
    menu->addAction(clear);
}

// The position stored in the item is resolved against the live list, and a position without an
// entry is ignored. A plain click opens the file in a tab, while Shift brings up the open dialog
// with the path and code page passed along.
void RecentFiles::RecentFileItemClick(QAction* item)
{
    if (!item || ShuttingDown())
        return;
    const StringArrayStoreW& list = prg->Interface->Reopen;
    const int index = item->data().toInt();
    const StringArrayStoreObject* entry = list.getEntry(index);
    if (!entry)
        return;
    // Opening changes the list (and this menu): take what the entry holds first.
    const StrStoreW path = entry->getText();
    // Numbers below -1 are raised to -1 and all others pass unchanged: -5 becomes -1, while -1, 0
    // and 1252 stay as they are.
    const int32_t codePage = std::max(list.getNumber(index, 0), int32_t(-1));
    // queryKeyboardModifiers asks the window system for the keys held now, whereas
    // keyboardModifiers would give the state as of the last event received.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) {
        documents_.OpenFileDialog(nullptr, DocumentTabs::kOpenWithEncoding | DocumentTabs::kOpenFromRecentList,
                                  codePage, path.getString());
        return;
    }
    AddNewFileTabParmClass parameters(path.getString(), AddNewFileTabParmClass::kFromRecentList, codePage);
    documents_.AddNewFileTab(&parameters);
}

void RecentFiles::ClearRecentFilesClick()
{
    if (ShuttingDown() || !ConfirmClearList(u"Are you sure you want to clear the recent files list?"))
        return;
    prg->Interface->Reopen.removeAll(0);
    // The menu must be rebuilt here, or its items would go on naming entries that are gone. The
    // clear item being clicked is among those removed, so this relies on RemoveItemsFrom deferring
    // the deletion.
    BuildRecentFilesMenu(&prg->Interface->Reopen);
    host_.ShowStatusMessage(u"Recent files list cleared.", MainFormServices::kStatusGreen);
}

// --- Recent folders ---------------------------------------------------------------------------------

void RecentFiles::ClearFolderMenus()
{
    RemoveItemsFrom(openFromFolder_, 0);
    RemoveItemsFrom(saveToFolder_, 0);
}

// Builds either submenu; the two differ only in the hint's opening words and in the member
// function that handles a click. An empty list leaves the submenu without items, not even the
// clear item.
void RecentFiles::BuildFolderMenu(QMenu* submenu, const char16_t* hintStart, FolderHandler handler)
{
    if (!submenu || ShuttingDown())
        return;
    QStringList folders;
    prg->Interface->ReopenFolders.toStrings(folders, StringArrayStoreW::ToStringsClearFirst);
    // Only the copy is sorted, so the settings' list keeps its own order. "beta" and "Alpha" come
    // out as "Alpha", "beta"; folders that differ only in letter case compare equal, and the
    // stable sort leaves them in list order.
    std::stable_sort(folders.begin(), folders.end(), [](const QString& left, const QString& right) {
        return left.compare(right, Qt::CaseInsensitive) < 0;
    });
    RemoveItemsFrom(submenu, 0);
    // The explicit template argument is needed because std::min takes two values of one type, and
    // size() gives a qsizetype while the limit is an int.
    for (qsizetype index = 0; index < std::min<qsizetype>(folders.size(), kRecentItemsShown); ++index) {
        auto* item = new QAction(PathCaption(folders[index]), submenu);
        SetRecentHint(item, QuotedHint(hintStart, folders[index]));
        // The item carries the folder itself, unlike the recent-files items: after sorting, its
        // position in the submenu no longer matches its position in the list.
        item->setData(folders[index]);
        QObject::connect(item, &QAction::triggered, submenu, [this, item, handler] { (this->*handler)(item); });
        submenu->addAction(item);
    }
    if (folders.isEmpty())
        return;
    submenu->addSeparator();
    QAction* clear = submenu->addAction(ClearListIcon(), QStringLiteral("Clear Recent Folders List"));
    SetRecentHint(clear, QStringLiteral("Clear all entries in the recent folders list."));
    QObject::connect(clear, &QAction::triggered, submenu, [this] { ClearRecentFoldersClick(); });
}

void RecentFiles::BuildRecentFoldersMenu()
{
    BuildFolderMenu(openFromFolder_, u"Open from folder ", &RecentFiles::RecentFolderOpenItemClick);
}

void RecentFiles::BuildSaveToRecentFolderMenu()
{
    BuildFolderMenu(saveToFolder_, u"Save to folder ", &RecentFiles::RecentFolderSaveItemClick);
}

void RecentFiles::RecentFolderOpenItemClick(QAction* item)
{
    if (!item || ShuttingDown())
        return;
    // The folder is copied out of the item because the dialog receives a bare pointer to the text,
    // which must stay valid for the whole call.
    const StrStoreW folder(item->data().toString());
    documents_.OpenFileDialog(folder.getString(), 0, 0, nullptr);
}

void RecentFiles::RecentFolderSaveItemClick(QAction* item)
{
    if (!item || ShuttingDown())
        return;
    const StrStoreW folder(item->data().toString());
    // The save goes through the tab strip of the current editor view, with the chosen folder
    // passed to Save As.
    documents_.SaveFileTabWithIndex(ViewTabControl(host_.GetCurrentEditView()), -1, DocumentTabs::kSaveAs,
                                    folder.getString());
}

void RecentFiles::ClearRecentFoldersClick()
{
    if (ShuttingDown() || !ConfirmClearList(u"Are you sure you want to clear the recent folder list?"))
        return;
    // No menu is rebuilt here, unlike after clearing the files: the folder submenus take their
    // content from the list when BuildFolderMenu next runs.
    prg->Interface->ReopenFolders.removeAll(0);
    host_.ShowStatusMessage(u"Recent folder list cleared.", MainFormServices::kStatusGreen);
}

// --- The lists between runs ------------------------------------------------------------------------

void RecentFiles::LoadRecentLists()
{
    interfaceclass& settings = *prg->Interface;
    // Loading and saving both pass StorePathPlaceholders. The two must stay in step, so that paths
    // are read in the same form in which they were written.
    settings.Reopen.loadFromRegistry(prg->Registry.get(), HKEY_CURRENT_USER, QString::fromUtf16(kReopenKey),
                                     kRecentListLength, StringArrayStoreW::StorePathPlaceholders);
    // The recent-files menu is filled as soon as its list is loaded. The folder list needs no such
    // step, since its submenus are built by calls of their own.
    BuildRecentFilesMenu(&settings.Reopen);
    settings.ReopenFolders.loadFromRegistry(prg->Registry.get(), HKEY_CURRENT_USER,
                                            QString::fromUtf16(kReopenFoldersKey), kRecentListLength,
                                            StringArrayStoreW::StorePathPlaceholders);
}

void RecentFiles::SaveRecentLists()
{
    interfaceclass& settings = *prg->Interface;
    // The store may be the portable INI file, kept open for the writes that follow.
    constexpr unsigned kFlags = StringArrayStoreW::StorePathPlaceholders | StringArrayStoreW::StoreLeaveOpen;
    settings.Reopen.saveToRegistry(prg->Registry.get(), HKEY_CURRENT_USER, QString::fromUtf16(kReopenKey),
                                   kRecentListLength, kFlags);
    settings.ReopenFolders.saveToRegistry(prg->Registry.get(), HKEY_CURRENT_USER,
                                          QString::fromUtf16(kReopenFoldersKey), kRecentListLength, kFlags);
}

// A null or empty path changes nothing. Adding a path already in the list moves it to the front:
// with a, b, c stored, adding c gives c, a, b. The file's entry and its folder's entry are handled
// independently of each other.
void RecentFiles::AddToRecentLists(const char16_t* path, int32_t number)
{
    if (!path || !*path)
        return;
    interfaceclass& settings = *prg->Interface;
    // File names differ by letter case here: only the very same path is a duplicate.
    constexpr unsigned kFrontWithoutDuplicates =
        StringArrayStoreW::AddAtFront | StringArrayStoreW::AddRemoveEqual | StringArrayStoreW::AddCaseSensitive;
    StrStoreW entry(path);
    int index = -1;
    // The code page is written only when the entry was added, its index is known and the number is
    // above 0. With 0 or -1, no number is set here.
    if (settings.Reopen.addStringEx2(&entry, StringArrayStoreW::PtrStrStore, &index, kFrontWithoutDuplicates) &&
        index >= 0 && number > 0)
        settings.Reopen.setNumber(index, 0, number);
    // Opening many files, the menu shows the list once they are all open.
    if (documents_.OpeningMany())
        menuStale_ = true;
    else
        BuildRecentFilesMenu(&settings.Reopen);
    // The folder starts from a second copy of the path because removeLastPathSegment shortens the
    // string in place. A file "a.txt" in the folder "work" adds "work"; when no segment was
    // removed or nothing is left, the folder list stays unchanged.
    StrStoreW folder(path);
    if (folder.removeLastPathSegment(StrStoreW::kFilePathSegments) == 1 && !folder.isEmpty())
        settings.ReopenFolders.addStringEx2(&folder, StringArrayStoreW::PtrStrStore, nullptr, kFrontWithoutDuplicates);
}

void RecentFiles::CatchUp()
{
    // The exchange reads and clears the mark in one step, so a second call without a change in
    // between builds nothing.
    if (std::exchange(menuStale_, false))
        BuildRecentFilesMenu(&prg->Interface->Reopen);
}
