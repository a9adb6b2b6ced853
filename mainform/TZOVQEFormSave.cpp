// The wiring of the save commands; the commands and the saves themselves are
// DocumentTabs' (DocumentTabsSave.cpp).

#include "mainform/TZOVQEForm.h"

#include "mainform/documents/SaveShiftKeys.h"

#include <QAction>

// Routes each save item to its DocumentTabs command; menu, button and popup versions of one
// command share a handler, and saving with an encoding is FileSaveClick with a flag.
void TZOVQEForm::WireSaveCommands()
{
    WireItem(FileSave, [this] { Documents().FileSaveClick(0); });
    WireItem(FileSaveBtn, [this] { Documents().FileSaveClick(0); });
    WireItem(EditorPopupSave, [this] { Documents().FileSaveClick(0); });
    WireItem(FileSaveWithEncoding, [this] { Documents().FileSaveClick(kSaveWithEncoding); });
    WireItem(FileSaveAs, [this] { Documents().FileSaveAsClick(); });
    WireItem(FileSaveCopy, [this] { Documents().FileSaveCopyClick(); });
    WireItem(FileSaveAll, [this] { Documents().FileSaveAllClick(); });
    WireItem(FileSaveAllBtn, [this] { Documents().FileSaveAllClick(); });
    // The form is the parent, so Qt deletes the filter with it.
    auto* keys = new ShiftOfCommandKeys(this);
    // The button and popup versions are left out; null items are skipped.
    for (QAction* item : {FileSave, FileSaveWithEncoding, FileSaveAs, FileSaveCopy, FileSaveAll})
        if (item)
            item->installEventFilter(keys);
}
