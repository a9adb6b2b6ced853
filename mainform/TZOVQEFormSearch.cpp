// The window's side of the Search menu (SearchCommands, mainform/search/): its
// commands registered, and the editor views it reaches of the window.

#include "mainform/TZOVQEForm.h"
#include "mainform/commands/CommandRules.h"

#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "mainform/ProgramState.h"

#include <QMenu>

// Connects the search items to search_ and supplies the edit view that has the focus. Find and
// replace carry a rule from commandrules, replace asking for a writable document as well, while
// the other items are registered without one. The two option items are also handed to search_
// itself.
void TZOVQEForm::WireSearchCommands()
{
    SearchCommands& search = search_;
    commands_.Add({SearchFind, SearchFindBtn}, [&search] { search.SearchFindClick(); }, commandrules::Filled);
    commands_.Add({SearchFindAgain}, [&search] { search.SearchFindAgainClick(); }, commandrules::Filled);
    commands_.Add({SearchReplace, SearchReplaceBtn}, [&search] { search.SearchReplaceClick(); },
                  commandrules::FilledAndWritable);
    commands_.Add({SearchReplaceAllOpen}, [&search] { search.SearchReplaceAllOpenClick(); });
    commands_.Add({SearchDisplayContinueMessage}, [&search] { search.SearchDisplayContinueMessageClick(); });
    commands_.Add({SearchExcludeWBSource}, [&search] { search.SearchExcludeWBSourceClick(); });
    commands_.Add({ViewLastReplaceAllOpenResults}, [&search] { search.ViewLastReplaceAllOpenResultsClick(); });
    search_.SetOptionItems(SearchDisplayContinueMessage, SearchExcludeWBSource);
    // aboutToShow fires before the menu appears, so the handler runs ahead of each opening.
    if (SearchReplaceIInAllOptions)
        connect(SearchReplaceIInAllOptions, &QMenu::aboutToShow, this,
                [&search] { search.SearchReplaceIInAllOptionsPopup(); });
    if (SearchExcludeWBSource)
        SearchExcludeWBSource->setVisible(false);
}

// Callers must accept null: there is no view during shutdown, before startup has finished, or when
// GetActiveEditView finds none.
EditView* TZOVQEForm::FocusedEditView()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return nullptr;
    return GetActiveEditView();
}
