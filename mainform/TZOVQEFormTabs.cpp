// The current tab strip and document: the strip of the editor view that last
// had the focus, and the document of its current tab.

#include "mainform/TZOVQEForm.h"

#include "editor/MessageDialogs.h"
#include "editor/tabinfoclass.h"

#include <QTabBar>

QTabBar* TZOVQEForm::GetCurrentTabControl()
{
    QTabBar* tabs = ViewTabControl(CurrentEditView);
    if (!tabs)
        ShowFunctionError(-1, u"GetCurrentTabControl", u"retval is NULL");
    return tabs;
}

fileinfoclass* TZOVQEForm::GetCurrentFileInfo()
{
    QTabBar* tabs = GetCurrentTabControl();
    if (!tabs)
        return nullptr;
    // Selecting the first tab runs the strip's change handling, as a user's choice would.
    if (tabs->currentIndex() < 0 && tabs->count() > 0)
        tabs->setCurrentIndex(0);
    return GetTabFileInfo(tabs, -1);
}
