#pragma once
// SearchCommands: the Search menu's commands: find and replace through the
// find and replace dialog, F3, replace in all open documents with its summary,
// and the options of that command. The dialog's settings stay the window's
// (they are read and stored with the others); this class works on them. It
// reaches the window only through SearchCommandsHost; the window reaches it
// through TZOVQEForm::Search().

#include "foundation/StrStoreW.h"

#include <QString>

class EditView;
class OlmTDInfo;
class QAction;
class SearchCommandsHost;
struct TLMDEditSearchDlgOptions;

class SearchCommands {
public:
    SearchCommands(SearchCommandsHost& host, TLMDEditSearchDlgOptions& settings);
    SearchCommands(const SearchCommands&) = delete;
    SearchCommands& operator=(const SearchCommands&) = delete;

    // The items of the options submenu of replace in all open documents; null when this build lacks them.
    void SetOptionItems(QAction* displayContinueMessage, QAction* excludeBrowserSource);

    void SearchFindClick();
    // F3: the focused view goes on with its own search or replacement.
    void SearchFindAgainClick();
    void SearchReplaceClick();
    void SearchReplaceAllOpenClick();
    void SearchReplaceIInAllOptionsPopup();
    void SearchDisplayContinueMessageClick();
    void SearchExcludeWBSourceClick();
    void ViewLastReplaceAllOpenResultsClick();
    // The other editor view takes the view's search arguments and state when they differ.
    void CopySearchArgsToOtherView(EditView* view);
    // The view's search text (empty without a view).
    static QString CurrentSearchText(EditView* view);
    // The not-found box for the view's search when outcome is 1; 0.
    int ShowSearchNotFound(EditView* view, int outcome);

    // The summary of the last completed replace in all open documents; empty until then.
    StrStoreW ReplaceAllOpenResults;

private:
    // The not-found box for the view's search, the focus back in the view afterwards.
    void ShowSearchNotFoundIn(EditView* view);
    // The question or notice after one document of replace in all open documents: false stops the run.
    bool AskToContinueReplaceAll(const QString& message, bool more, OlmTDInfo& info);

    SearchCommandsHost& host_;
    TLMDEditSearchDlgOptions& settings_;
    QAction* displayContinueMessage_ = nullptr;
    QAction* excludeBrowserSource_ = nullptr;
};
