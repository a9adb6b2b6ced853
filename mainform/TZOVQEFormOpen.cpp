// Opening a document by name for the editor core; the open commands and the
// opening itself are DocumentTabs' (DocumentTabsOpenCommands.cpp,
// DocumentTabsOpen.cpp).

#include "mainform/TZOVQEForm.h"

#include "editor/AddNewFileTabParmClass.h"

int TZOVQEForm::AddNewFileTab(const char16_t* fileName, uint32_t flags)
{
    AddNewFileTabParmClass parameters(fileName, flags);
    return Documents().AddNewFileTab(&parameters);
}
