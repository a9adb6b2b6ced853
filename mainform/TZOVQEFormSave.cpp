// The save commands; the saves themselves are DocumentTabs' (DocumentTabsSave.cpp).

#include "mainform/TZOVQEForm.h"

#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "mainform/ProgramState.h"
#include "mainform/documents/SaveShiftKeys.h"

#include <QAction>

// --- Commands ----------------------------------------------------------------------------------------------

void TZOVQEForm::WireSaveCommands()
{
    WireItem(FileSave, [this] { FileSaveClick(FileSave); });
    WireItem(FileSaveBtn, [this] { FileSaveClick(FileSaveBtn); });
    WireItem(EditorPopupSave, [this] { FileSaveClick(EditorPopupSave); });
    WireItem(FileSaveWithEncoding, [this] { FileSaveClick(FileSaveWithEncoding); });
    WireItem(FileSaveAs, [this] { FileSaveAsClick(FileSaveAs); });
    WireItem(FileSaveCopy, [this] { FileSaveCopyClick(FileSaveCopy); });
    WireItem(FileSaveAll, [this] { FileSaveAllClick(FileSaveAll); });
    WireItem(FileSaveAllBtn, [this] { FileSaveAllClick(FileSaveAllBtn); });
    auto* keys = new ShiftOfCommandKeys(this);
    for (QAction* item : {FileSave, FileSaveWithEncoding, FileSaveAs, FileSaveCopy, FileSaveAll})
        if (item)
            item->installEventFilter(keys);
}

void TZOVQEForm::FileSaveClick(QObject* sender)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    const int flags = (sender && sender == FileSaveWithEncoding) ? kSaveWithEncoding : 0;
    Documents().SaveFileTabWithIndex(nullptr, -1, flags, nullptr);
}

void TZOVQEForm::FileSaveAsClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    Documents().SaveFileTabWithIndex(nullptr, -1, kSaveAs, nullptr);
}

void TZOVQEForm::FileSaveCopyClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    Documents().SaveFileTabWithIndex(nullptr, -1, kSaveCopyBackup, nullptr);
}

void TZOVQEForm::FileSaveAllClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    Documents().SaveALLFiles();
}
