// The recent-files menu (and the Open button's drop-down) and the two
// recent-folders submenus.

#include "mainform/TZOVQEForm.h"

#include <QMenu>

int TZOVQEForm::BuildRecentFilesMenu(StringArrayStoreW*) { return 1; }
void TZOVQEForm::BuildRecentFoldersMenu() {}
void TZOVQEForm::BuildSaveToRecentFolderMenu() {}
void TZOVQEForm::ClearPathSubmenu(QMenu* submenu)
{
    if (submenu)
        submenu->clear();
}
void TZOVQEForm::RecentFileItemClick(QAction*) {}
void TZOVQEForm::ClearRecentFilesClick() {}
void TZOVQEForm::RecentFolderOpenItemClick(QAction*) {}
void TZOVQEForm::RecentFolderSaveItemClick(QAction*) {}
void TZOVQEForm::ClearRecentFoldersClick() {}
