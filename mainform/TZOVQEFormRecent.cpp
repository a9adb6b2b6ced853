// The recent-files menu (and the Open button's drop-down) and the two
// recent-folders submenus.

#include "mainform/TZOVQEForm.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/MessageDialogs.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/tabinfoclass.h"
#include "foundation/StringArrayStoreW.h"
#include "mainform/ProgramState.h"
#include "platform/SystemMessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QStyle>

#include <algorithm>

namespace {

// Limits the two recent files menus and also the recent folders submenus.
constexpr int kRecentItemsShown = 15;
// The Open button's drop-down keeps its link to the recent folders and the separator below it.
constexpr int kFixedOpenButtonItems = 2;
constexpr uint32_t kClearQuestionStyle = platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND;

QIcon ClearListIcon() { return QApplication::style()->standardIcon(QStyle::SP_DialogResetButton); }

// A path shown as a caption: "&" stands for itself, not for a mnemonic.
QString PathCaption(const QString& path)
{
    // A file named "R&D.html" becomes "R&&D.html", which Qt draws as "R&D.html". Hints and item
    // data take the path unchanged, so only captions should pass through here.
    QString caption = path;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void SetRecentHint(QAction* item, const QString& hint)
{
    item->setStatusTip(hint);
    item->setToolTip(hint);
}

// For example, u"Open " and the path a.html give: Open "a.html".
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
    // loop. When first lies past the end, the loop does not run.
    const QList<QAction*> items = menu->actions();
    for (qsizetype index = items.size() - 1; index >= first; --index) {
        QAction* item = items[index];
        menu->removeAction(item);
        // An action owned by another object is only taken out of the menu; deleting it here would
        // pull it from under its owner.
        if (item->parent() == menu)
            item->deleteLater();
    }
}

// True for Yes to the question whether to clear a list; the status says what happened.
bool ConfirmClearList(TZOVQEForm& form, const char16_t* content)
{
    // Any answer but Yes counts as a refusal and is reported here. After a Yes the caller reports
    // the clearing itself, once it is done.
    if (MessageBoxTD(&form, content, u"Markvane: Clear List?", kClearQuestionStyle, u"Are you sure?", nullptr) ==
        platform::IDYES)
        return true;
    form.ShowStatusMessage(u"Clear cancelled.", TZOVQEForm::kStatusGreen);
    return false;
}

} // namespace

// --- Recent files -----------------------------------------------------------------------------------

int TZOVQEForm::BuildRecentFilesMenu(StringArrayStoreW* list)
{
    QMenu* dropDown = FileOpenBtn ? FileOpenBtn->menu() : nullptr;
    QStringList paths;
    // A null list counts as an empty one, which leaves the menus without recent items. With 40
    // entries, min gives 15.
    const int count = list ? std::min(int(list->getCount()), kRecentItemsShown) : 0;
    for (int index = 0; index < count; ++index)
        if (const StringArrayStoreObject* entry = list->getEntry(index))
            paths.append(entry->getText().toQString());
    for (QMenu* menu : {FileRecentFiles, dropDown}) {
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

// Returns true when the menu needs no further work, which includes a null menu, and false when the
// caller must rebuild it. A false may come after some captions have changed; that does no harm, as
// the rebuild removes those items.
bool TZOVQEForm::RenameRecentItems(QMenu* menu, int first, const QStringList& paths)
{
    if (!menu)
        return true;
    const QList<QAction*> items = menu->actions().mid(first);
    const qsizetype expected = paths.isEmpty() ? 0 : paths.size() + 2;   // the separator and the clear item
    // Three files need 3 + 2 = 5 actions after first, so a menu holding five is renamed in place,
    // while a fourth file makes 6 and forces a rebuild. An empty list expects 0, without separator
    // or clear item.
    if (items.size() != expected)
        return false;
    for (qsizetype index = 0; index < paths.size(); ++index) {
        if (items[index]->isSeparator())
            return false;
        items[index]->setText(PathCaption(paths[index]));
        SetRecentHint(items[index], QuotedHint(u"Open ", paths[index]));
    }
    return true;
}

void TZOVQEForm::AddRecentItems(QMenu* menu, const QStringList& paths)
{
    if (!menu || paths.isEmpty())
        return;
    for (qsizetype index = 0; index < paths.size(); ++index) {
        auto* item = new QAction(PathCaption(paths[index]), menu);
        SetRecentHint(item, QuotedHint(u"Open ", paths[index]));
        // The item carries its position, not its path, and RecentFileItemClick looks the path up
        // in the list. That is why RenameRecentItems can change captions and hints and leave this
        // data alone.
        item->setData(int(index));
        // The lambda holds a pointer to the action that emits the signal, so it cannot outlive it:
        // Qt drops the connection when the action is destroyed.
        connect(item, &QAction::triggered, this, [this, item] { RecentFileItemClick(item); });
        menu->addAction(item);
    }
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    menu->addAction(separator);
    auto* clear = new QAction(ClearListIcon(), QStringLiteral("Clear Recent Files List"), menu);
    if (menu != FileRecentFiles)
        SetRecentHint(clear, QStringLiteral("Clear all entries in the recent files list."));
    connect(clear, &QAction::triggered, this, &TZOVQEForm::ClearRecentFilesClick);
    menu->addAction(clear);
}

void TZOVQEForm::RecentFileItemClick(QAction* item)
{
    if (!item || ShuttingDown())
        return;
    const StringArrayStoreW& list = prg->Interface->Reopen;
    const int index = item->data().toInt();
    // The position comes from the time the menu was built, so the list may have no entry there;
    // the click is then ignored.
    const StringArrayStoreObject* entry = list.getEntry(index);
    if (!entry)
        return;
    // Opening changes the list (and this menu): take what the entry holds first.
    const StrStoreW path = entry->getText();
    // Anything below -1 is raised to -1, so -7 becomes -1, while 1252 passes unchanged.
    const int32_t codePage = std::max(list.getNumber(index, 0), int32_t(-1));
    // Holding Shift brings up the open dialog with this path and code page instead of opening the
    // file at once. queryKeyboardModifiers asks for the state of the keys now, not as of the last
    // event received.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) {
        OpenFileDialog(item, nullptr, kOpenWithEncoding | kOpenFromRecentList, codePage, path.getString());
        return;
    }
    AddNewFileTabParmClass parameters(path.getString(), AddNewFileTabParmClass::kFromRecentList, codePage);
    Documents().AddNewFileTab(&parameters);
}

void TZOVQEForm::ClearRecentFilesClick()
{
    if (ShuttingDown() ||
        !ConfirmClearList(*this, u"Are you sure you want to clear the recent files list?"))
        return;
    prg->Interface->Reopen.removeAll(0);
    // The list is now empty, so the old items no longer match the expected count and are removed.
    // This runs inside the click of the clear item, one of those removed, which relies on the
    // deferred deletion in RemoveItemsFrom.
    BuildRecentFilesMenu(&prg->Interface->Reopen);
    ShowStatusMessage(u"Recent files list cleared.", kStatusGreen);
}

// --- Recent folders ---------------------------------------------------------------------------------

void TZOVQEForm::ClearPathSubmenu(QMenu* submenu) { RemoveItemsFrom(submenu, 0); }

// Builds either folder submenu; the hint's opening words and the click handler are what differ
// between the two. The submenu is emptied and filled anew on each call.
void TZOVQEForm::BuildFolderMenu(QMenu* submenu, const char16_t* hintStart, void (TZOVQEForm::*handler)(QAction*))
{
    if (!submenu || ShuttingDown())
        return;
    QStringList folders;
    prg->Interface->ReopenFolders.toStrings(folders, StringArrayStoreW::ToStringsClearFirst);
    // Sorting ignores case and comes before the limit: of 20 stored folders, the 15 first by name
    // are shown. Being stable, it keeps folders that differ only in case in their stored order.
    std::stable_sort(folders.begin(), folders.end(), [](const QString& left, const QString& right) {
        return left.compare(right, Qt::CaseInsensitive) < 0;
    });
    ClearPathSubmenu(submenu);
    for (qsizetype index = 0; index < std::min<qsizetype>(folders.size(), kRecentItemsShown); ++index) {
        auto* item = new QAction(PathCaption(folders[index]), submenu);
        SetRecentHint(item, QuotedHint(hintStart, folders[index]));
        // Holds the folder itself, since after sorting an item's position no longer matches its
        // place in ReopenFolders.
        item->setData(folders[index]);
        connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
        submenu->addAction(item);
    }
    if (folders.isEmpty())
        return;
    submenu->addSeparator();
    QAction* clear = submenu->addAction(ClearListIcon(), QStringLiteral("Clear Recent Folders List"));
    SetRecentHint(clear, QStringLiteral("Clear all entries in the recent folders list."));
    connect(clear, &QAction::triggered, this, &TZOVQEForm::ClearRecentFoldersClick);
}

void TZOVQEForm::BuildRecentFoldersMenu()
{
    BuildFolderMenu(FileOpenFromRecentFolder, u"Open from folder ", &TZOVQEForm::RecentFolderOpenItemClick);
}

void TZOVQEForm::BuildSaveToRecentFolderMenu()
{
    BuildFolderMenu(FileSaveAsToRecentFolder, u"Save to folder ", &TZOVQEForm::RecentFolderSaveItemClick);
}

void TZOVQEForm::RecentFolderOpenItemClick(QAction* item)
{
    if (!item || ShuttingDown())
        return;
    // The local string must stay alive through the call below, which receives a pointer into it.
    const StrStoreW folder(item->data().toString());
    OpenFileDialog(item, folder.getString(), 0, 0, nullptr);
}

void TZOVQEForm::RecentFolderSaveItemClick(QAction* item)
{
    if (!item || ShuttingDown())
        return;
    const StrStoreW folder(item->data().toString());
    // Saves the document of the current view, whichever side of the split editor that is, with the
    // chosen folder passed along to the save.
    Documents().SaveFileTabWithIndex(ViewTabControl(CurrentEditView), -1, kSaveAs, folder.getString());
}

void TZOVQEForm::ClearRecentFoldersClick()
{
    if (ShuttingDown() || !ConfirmClearList(*this, u"Are you sure you want to clear the recent folder list?"))
        return;
    prg->Interface->ReopenFolders.removeAll(0);
    ShowStatusMessage(u"Recent folder list cleared.", kStatusGreen);
}
