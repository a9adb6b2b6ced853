// The window's side of the results window (ResultsWindow): its components
// handed over, its commands registered, and the services the documents and
// the editor layer ask of it.

#include "mainform/TZOVQEForm.h"

#include "mainform/results/ResultsWindow.h"

#include <QEvent>

// Forwards the commands and requests about results to results_, so the window keeps no results
// logic of its own. Connect runs first, then each menu or toolbar item gets a lambda that calls
// the matching handler. The later one-line methods pass their arguments on unchanged and hand back
// what results_ returns. The event filter stands apart: it offers each watched event to the tab
// strip, dropping and menu hints in turn.
void TZOVQEForm::ConnectResultsWindow()
{
    results_.Connect();

    // The lambdas run long after this method returns. That works because the reference names the
    // member results_, not a local object.
    ResultsWindow& results = results_;
    // Both items of the pair share one handler; sender() is evaluated when the command runs, not
    // here.
    commands_.AddEach({ViewNextMessage, SpTBXItem7}, [this, &results] { results.ViewNextMessageClick(sender()); });
    commands_.AddEach({ViewPreviousMessage, SpTBXItem4},
                      [this, &results] { results.ViewPreviousMessageClick(sender()); });
    commands_.Add({ViewResults}, [&results] { results.ViewResultsClick(); });
    commands_.Add({ResultsPopupHideResultsWindow}, [&results] { results.ResultsPopupHideResultsWindowClick(); });
    commands_.Add({ResultsPopupOptionsSelectText}, [&results] { results.ResultsWindowSelectBtnClick(); });
    commands_.Add({ResultsPopupOptionsSingleClickFocus}, [&results] { results.ResultsWindowMsgSingleClickBtnClick(); });
    commands_.Add({ResultsListRefresh}, [&results] { results.ResultsListRefreshClick(); });
    commands_.Add({ResultsListClear}, [&results] { results.ResultsListClearClick(); });
    // The copy and export items share one method and differ in the constant, which selects the
    // messages to take.
    commands_.Add({ResultsPopupCopyInText},
                  [&results](QAction* item) { results.CopyResultsToClipboard(item, kCopyAllMessages); });
    commands_.Add({ResultsPopupCopySelectedInText},
                  [&results](QAction* item) { results.CopyResultsToClipboard(item, kCopySelectedMessage); });
    commands_.Add({ResultsPopupCopyInXML}, [&results] { results.ResultsPopupCopyToClipboardInXMLClick(); });
    commands_.Add({ResultsPopupQuickHelp}, [&results] { results.ResultsPopupQuickHelpClick(); });
    // Exporting links belongs to link checking, which this build lacks: the items do nothing.
    commands_.Add({ResultsPopupExportLinksAll},
                  [&results](QAction* item) { results.CopyResultsToClipboard(item, kCopyLinksAll); });
    commands_.Add({ResultsPopupExportLinksBad},
                  [&results](QAction* item) { results.CopyResultsToClipboard(item, kCopyLinksBad); });
}

bool TZOVQEForm::eventFilter(QObject* watched, QEvent* event)
{
    // The first filter to return true consumes the event, and those after it never see it.
    if (Documents().TabStripEventFilter(watched, event) || DropEventFilter(watched, event) ||
        HintMenuEventFilter(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TZOVQEForm::AttachResultsList(fileinfoclass* document) { results_.AttachResultsList(document); }

int TZOVQEForm::UpdateResultsView(fileinfoclass* document, uint8_t flags)
{
    return results_.UpdateResultsView(document, flags);
}

int TZOVQEForm::ShowResultsSummary(int value) { return results_.ShowResultsSummary(value); }

void TZOVQEForm::FocusResultMessage(msginfoclass* message, uint32_t flags)
{
    results_.FocusResultMessage(message, flags);
}
