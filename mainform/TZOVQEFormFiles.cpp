// The commands on the documents, which DocumentTabs registers from the
// window's components (DocumentTabsCommands.cpp), the tab strips' mouse events
// and the pop-ups of the File menu: New from Template, the recent folders and
// Open File Location's enabling.

#include "mainform/TZOVQEForm.h"

#include "mainform/ProgramState.h"

#include <QMenu>
#include <QTabBar>

void TZOVQEForm::WireFileCommands()
{
    Documents().RegisterCommands(commands_, Items());
    Documents().UpdateFirstLastTabButtons(nullptr);
    for (QTabBar* tabs : {LMDTabControl1, LMDTabControl2})
        tabs->installEventFilter(this);
    RecentFiles& recent = Documents().Recent();
    connect(FileOpenFromRecentFolder, &QMenu::aboutToShow, this, [&recent] { recent.BuildRecentFoldersMenu(); });
    connect(FileSaveAsToRecentFolder, &QMenu::aboutToShow, this, [&recent] { recent.BuildSaveToRecentFolderMenu(); });
    recent.BuildRecentFoldersMenu();
    recent.BuildSaveToRecentFolderMenu();
    connect(FileNewFromTemplate, &QMenu::aboutToShow, this, [this] { RefreshUI(int(kRefreshTemplateMenu)); });
    connect(MainFileSubmenu, &QMenu::aboutToShow, this, [this] {
        if (!ShuttingDown())
            SetItemEnabled(FileOpenFileLocation, Documents().CanOpenFileLocation());
    });
}
