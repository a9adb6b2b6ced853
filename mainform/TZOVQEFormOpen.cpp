// The wiring of the commands that open documents (New, Open, Open from the
// Web, the file named by the selection); the commands and the opening itself
// are DocumentTabs' (DocumentTabsOpenCommands.cpp, DocumentTabsOpen.cpp).

#include "mainform/TZOVQEForm.h"

#include "editor/AddNewFileTabParmClass.h"

int TZOVQEForm::AddNewFileTab(const char16_t* fileName, uint32_t flags)
{
    AddNewFileTabParmClass parameters(fileName, flags);
    return Documents().AddNewFileTab(&parameters);
}

void TZOVQEForm::WireOpenCommands()
{
    WireItem(FileNew, [this] { Documents().FileNewClick(); });
    WireItem(FileNewBtn, [this] { Documents().FileNewClick(); });
    WireItem(FileOpen, [this] { Documents().FileOpenClick(0); });
    WireItem(FileOpenBtn, [this] { Documents().FileOpenClick(0); });
    WireItem(FileOpenWithEncoding, [this] { Documents().FileOpenClick(kOpenWithEncoding); });
    WireItem(FileOpenFromTheWeb, [this] { Documents().FileOpenFromTheWebClick(); });
    WireItem(FileOpenFromTheWebBtn, [this] { Documents().FileOpenFromTheWebClick(); });
    WireItem(EditorPopupOpenFile, [this] { Documents().EditorPopupOpenFileClick(); });
}
