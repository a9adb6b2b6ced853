// The wiring of the smaller commands of the File menu: New from Template,
// Close Complete, Copy File Path, Open File Location; their work is
// DocumentTabs' (DocumentTabsFiles.cpp, TemplateMenu.cpp).

#include "mainform/TZOVQEForm.h"

#include "mainform/ProgramState.h"

#include <QMenu>

void TZOVQEForm::WireFileCommands()
{
    connect(FileNewFromTemplate, &QMenu::aboutToShow, this, [this] { RefreshUI(int(kRefreshTemplateMenu)); });
    connect(MainFileSubmenu, &QMenu::aboutToShow, this, [this] {
        if (!ShuttingDown())
            SetItemEnabled(FileOpenFileLocation, Documents().CanOpenFileLocation());
    });
    WireItem(FileCloseComplete, [this] { Documents().FileCloseCompleteClick(); });
    WireItem(FileCopyPathToClipboard, [this] { Documents().CopyPathToClipboard(Documents().Current()); });
    WireItem(FileOpenFileLocation, [this] { Documents().OpenFileLocation(Documents().Current()); });
}
