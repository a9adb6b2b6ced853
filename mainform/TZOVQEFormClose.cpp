// The wiring of tab navigation, the close commands and the recent-folders
// menus; the commands and the closes themselves are DocumentTabs'
// (DocumentTabsClose.cpp, RecentFiles.cpp).

#include "mainform/TZOVQEForm.h"

#include <QMenu>
#include <QTabBar>

// Ties the closing, tab navigation and recent-folder items to the DocumentTabs object, so that
// duplicate buttons and menu entries share one handler. It needs the items, menus and tab strips
// to exist already. The window also becomes event filter of both strips.
void TZOVQEForm::WireClosingCommands()
{
    for (QAction* item : {FileClose, FileCloseBtn, FileCloseSmallBtn, EditorPopupClose})
        WireItem(item, [this] { Documents().FileCloseClick(); });
    WireItem(FileCloseAll, [this] { Documents().FileCloseAllClick(); });
    WireItem(ViewNextDocument, [this] { Documents().ViewNextDocumentClick(); });
    WireItem(ViewPreviousDocument, [this] { Documents().ViewPreviousDocumentClick(); });
    for (QAction* item : {ViewFirstDocument, FirstTabBtn})
        WireItem(item, [this] { Documents().FirstTabBtnClick(); });
    for (QAction* item : {ViewLastDocument, LastTabBtn})
        WireItem(item, [this] { Documents().LastTabBtnClick(); });
    Documents().UpdateFirstLastTabButtons(nullptr);
    for (QTabBar* tabs : {LMDTabControl1, LMDTabControl2})
        tabs->installEventFilter(this);
    RecentFiles& recent = Documents().Recent();
    connect(FileOpenFromRecentFolder, &QMenu::aboutToShow, this, [&recent] { recent.BuildRecentFoldersMenu(); });
    connect(FileSaveAsToRecentFolder, &QMenu::aboutToShow, this, [&recent] { recent.BuildSaveToRecentFolderMenu(); });
    // Fills both menus once now, in addition to the rebuild at each opening, so they have their
    // content before they are first shown.
    recent.BuildRecentFoldersMenu();
    recent.BuildSaveToRecentFolderMenu();
}
