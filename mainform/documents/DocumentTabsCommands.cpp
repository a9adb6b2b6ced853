// The commands on the documents, each registered in one statement: open, save,
// close, tab navigation, reload, the external viewer and the smaller File menu
// commands.

#include "mainform/documents/DocumentTabs.h"

#include "editor/fileinfoclass.h"
#include "mainform/commands/CommandItems.h"
#include "mainform/commands/CommandTable.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "mainform/documents/SaveShiftKeys.h"

#include <QAction>
#include <QWidget>

#include <optional>

namespace {

// Without a document the rules of the commands on it leave them as they are.
std::optional<bool> CanSaveDocument(const CommandState& state)
{
    // The explicit std::optional<bool> lets the conditional mix a definite answer with
    // std::nullopt. A document that is there but not editable gives false, which is a different
    // answer from the empty one.
    return state.document ? std::optional<bool>(state.document->IsEditable()) : std::nullopt;
}

std::optional<bool> CanReloadDocument(const CommandState& state)
{
    return state.document ? std::optional<bool>(state.document->HasSource()) : std::nullopt;
}

// Returns a plain bool, unlike its neighbours: the rule does not depend on a current document, so
// it has a definite answer for each state.
bool CanSaveAllDocuments(const CommandState& state) { return state.anyModified; }

// The viewer shows the current document: another view's text says nothing about it.
std::optional<bool> CanViewExternally(const CommandState& state)
{
    // The current view decides whether there is an answer at all, and filled decides which;
    // state.document plays no part here.
    return state.currentView ? std::optional<bool>(state.filled) : std::nullopt;
}

} // namespace

// Each Add ties a group of items to one handler, and some add a rule from the top of the file. The
// handlers capture this, so the DocumentTabs object has to outlive their use by the table.
void DocumentTabs::RegisterCommands(CommandTable& commands, const CommandItems& items)
{
    RegisterOpenAndSaveCommands(commands, items);
    commands.Add({items.FileClose, items.FileCloseBtn, items.FileCloseSmallBtn, items.EditorPopupClose},
                 [this] { FileCloseClick(); });
    commands.Add({items.FileCloseAll}, [this] { FileCloseAllClick(); });
    commands.Add({items.FileCloseComplete}, [this] { FileCloseCompleteClick(); });
    commands.Add({items.ViewNextDocument}, [this] { ViewNextDocumentClick(); });
    commands.Add({items.ViewPreviousDocument}, [this] { ViewPreviousDocumentClick(); });
    commands.Add({items.ViewFirstDocument, items.FirstTabBtn}, [this] { FirstTabBtnClick(); });
    commands.Add({items.ViewLastDocument, items.LastTabBtn}, [this] { LastTabBtnClick(); });
    commands.Add({items.FileReload, items.EditorPopupReload}, [this] { FileReloadClick(); }, CanReloadDocument);
    commands.Add({items.FileReloadBtn}, [this] { FileReloadClick(); }).HintFrom(items.FileReload);
    // This handler takes the QAction it was called for and hands it on to ReloadAllDocuments; the
    // other handlers take no argument.
    commands.Add({items.FileReloadAll, items.FileReloadAllBtn}, [this](QAction* item) { ReloadAllDocuments(item, 0); });
    commands.Add({items.ViewExternalViewer, items.ViewExternalBtn}, [this] { ViewExternalBtnClick(); },
                 CanViewExternally);
    // Current() is called when the command runs, not at registration, so the command follows the
    // tab in front. It may give null, on which both CopyPathToClipboard and OpenFileLocation
    // return without doing anything.
    commands.Add({items.FileCopyPathToClipboard}, [this] { CopyPathToClipboard(Current()); });
    commands.Add({items.FileOpenFileLocation}, [this] { OpenFileLocation(Current()); });
}

void DocumentTabs::RegisterOpenAndSaveCommands(CommandTable& commands, const CommandItems& items)
{
    commands.Add({items.FileNew, items.FileNewBtn}, [this] { FileNewClick(); });
    commands.Add({items.FileOpen, items.FileOpenBtn}, [this] { FileOpenClick(0); });
    commands.Add({items.FileOpenWithEncoding}, [this] { FileOpenClick(kOpenWithEncoding); });
    commands.Add({items.FileOpenFromTheWeb, items.FileOpenFromTheWebBtn}, [this] { FileOpenFromTheWebClick(); });
    commands.Add({items.EditorPopupOpenFile}, [this] { EditorPopupOpenFileClick(); });
    commands.Add({items.FileSave, items.FileSaveBtn}, [this] { FileSaveClick(0); }, CanSaveDocument);
    // Registered apart from FileSave, though the handler is the same, because HintFrom applies to
    // the whole statement it ends.
    commands.Add({items.EditorPopupSave}, [this] { FileSaveClick(0); }).HintFrom(items.FileSave);
    commands.Add({items.FileSaveWithEncoding}, [this] { FileSaveClick(kSaveWithEncoding); });
    commands.Add({items.FileSaveAs}, [this] { FileSaveAsClick(); });
    commands.Add({items.FileSaveCopy}, [this] { FileSaveCopyClick(); });
    commands.Add({items.FileSaveAll, items.FileSaveAllBtn}, [this] { FileSaveAllClick(); }, CanSaveAllDocuments);
    auto* keys = new ShiftOfCommandKeys(host_.Window());
    // One filter object serves the five actions of this list. An item may be null, and
    // installEventFilter cannot be called through a null pointer, hence the test in the loop.
    for (QAction* item : {items.FileSave, items.FileSaveWithEncoding, items.FileSaveAs, items.FileSaveCopy,
                          items.FileSaveAll})
        if (item)
            item->installEventFilter(keys);
}
