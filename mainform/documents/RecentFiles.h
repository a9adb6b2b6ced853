#pragma once
// RecentFiles: the recent lists: kept between runs, and shown in the
// recent-files menu with the Open button's drop-down and in the two
// recent-folders submenus (open from a folder, save into a folder). The lists
// themselves are the interface settings'.

#include <QStringList>

#include <cstdint>

class DocumentTabs;
class DocumentTabsHost;
class QAction;
class QMenu;
class StringArrayStoreW;

class RecentFiles {
public:
    RecentFiles(DocumentTabs& documents, DocumentTabsHost& host) : documents_(documents), host_(host) {}
    RecentFiles(const RecentFiles&) = delete;
    RecentFiles& operator=(const RecentFiles&) = delete;

    // The menus, once the window has made them; openButton's drop-down is looked up when the list is built.
    void AttachMenus(QMenu* files, QAction* openButton, QMenu* openFromFolder, QMenu* saveToFolder);

    // 1 built, 0 when a menu item could not be made.
    int BuildRecentFilesMenu(StringArrayStoreW* list);
    void BuildRecentFoldersMenu();
    void BuildSaveToRecentFolderMenu();
    // Both recent-folders submenus emptied (the window goes).
    void ClearFolderMenus();

    // The recent-files and recent-folders lists to and from the settings (at most 15 entries each).
    void LoadRecentLists();
    void SaveRecentLists();
    // A file opened or saved goes to the front of both lists (number: its code page, or 0 or -1 for none).
    void AddToRecentLists(const char16_t* path, int32_t number);
    // After many documents were opened: the recent-files menu shows the list again, when it changed meanwhile.
    void CatchUp();

private:
    using FolderHandler = void (RecentFiles::*)(QAction*);
    // The recent-files items of the menu from index first on take the paths
    // in place; false when the menu has another number of them.
    bool RenameRecentItems(QMenu* menu, int first, const QStringList& paths);
    void AddRecentItems(QMenu* menu, const QStringList& paths);
    // A recent-folders submenu, rebuilt from the list sorted ignoring case.
    void BuildFolderMenu(QMenu* submenu, const char16_t* hintStart, FolderHandler handler);
    void RecentFileItemClick(QAction* item);
    void ClearRecentFilesClick();
    void RecentFolderOpenItemClick(QAction* item);
    void RecentFolderSaveItemClick(QAction* item);
    void ClearRecentFoldersClick();
    // True for Yes to the question whether to clear a list; the status says what happened.
    bool ConfirmClearList(const char16_t* content);

    DocumentTabs& documents_;
    DocumentTabsHost& host_;
    QMenu* filesMenu_ = nullptr;
    QAction* openButton_ = nullptr;
    QMenu* openFromFolder_ = nullptr;
    QMenu* saveToFolder_ = nullptr;
    // The recent-files list changed while many files were being opened.
    bool menuStale_ = false;
};
