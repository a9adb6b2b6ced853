#pragma once
// ResultsWindow: the results window of the main window: the message list of
// the current document with its placeholder, stepping through the messages,
// moving the editor to a message, copying messages, the list's pop-up menus
// and the status-bar summary of a validation. The list's rows belong to the
// document (fileinfoclass fills and sorts them); this class answers the user.
// The components stay the window's (they are built with the others and found
// by their names); the window hands them over once built. It reaches the
// window only through ResultsWindowHost; the window reaches it through
// TZOVQEForm::Results().

#include "mainform/TZOVQEFormFlags.h"

#include <QObject>

#include <cstdint>

class MessageListView;
class MessagesModel;
class QAction;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QTabWidget;
class QTimer;
class QWidget;
class ResultsWindowHost;
class fileinfoclass;
class msginfoclass;

class ResultsWindow : public QObject, public TZOVQEFormFlags {
public:
    // The window's components the results window works with; a component this build lacks is null.
    struct Parts {
        QMainWindow* EditorAndResultsPanel = nullptr;
        QDockWidget* ResultsPanel = nullptr;
        QDockWidget* MessagePanelSPX = nullptr;
        QTabWidget* ResultsPageControl = nullptr;
        QWidget* MessagesSheet = nullptr;
        MessageListView* ResultsListView = nullptr;
        MessagesModel* ResultsMessages = nullptr;
        QLabel* MessagesPanel = nullptr;
        QMenu* ResultsPopupMenu = nullptr;
        QMenu* ResultsPopupOptions = nullptr;
        QMenu* ResultsPopupMessageOptions = nullptr;
        QMenu* ResultsPopupCopyToClipboard = nullptr;
        QAction* ResultsPopupMessageOptionsSeparatorItem = nullptr;
        QAction* ResultsPopupValidateHTML = nullptr;
        QAction* ResultsPopupValidateWithWizard = nullptr;
        QAction* ResultsListClear = nullptr;
        QAction* ResultsPopupExportLinksAll = nullptr;
        QAction* ResultsPopupExportLinksBad = nullptr;
        QAction* ResultsPopupOptionsSelectText = nullptr;
        QAction* ResultsPopupOptionsSingleClickFocus = nullptr;
        QAction* ResultsPopupOptionsViewMessageWindow = nullptr;
    };

    explicit ResultsWindow(ResultsWindowHost& host);
    ResultsWindow(const ResultsWindow&) = delete;
    ResultsWindow& operator=(const ResultsWindow&) = delete;

    void SetParts(const Parts& parts) { parts_ = parts; }
    // The list's, the page control's and the pop-up menus' signals.
    void Connect();
    // Nothing of the results window answers any more (the window is going).
    void Disconnect();

    // --- The window and its list ---------------------------------------------------------------
    // Lets the document fill the window's results list.
    void AttachResultsList(fileinfoclass* document);
    // 0; 3 shutting down; 1 the results window is hidden.
    int UpdateResultsView(fileinfoclass* document, uint8_t flags);
    // show 1, 0 or -1 (as it is).
    int ShowResultsWindow(int show, uint8_t flags);
    int ShowResultsSummary(int value);

    // --- Stepping through the messages and moving to them ---------------------------------------
    // 0; 1 a validation was started instead; 2 the list is empty.
    int GoToNextMessage(QObject* sender, int flags);
    void ViewNextMessageClick(QObject* sender);
    void ViewPreviousMessageClick(QObject* sender);
    void FocusResultMessage(msginfoclass* message, uint32_t flags);
    void ShowResultMessage(fileinfoclass* document, msginfoclass* message, int keepCaret);
    enum : int { kGotoOnClick = 1, kGotoOnDoubleClick = 2 }; // GotoMessage's how
    void GotoMessage(QWidget* control, int how);

    // --- Copying and the commands of the window -------------------------------------------------
    // 0; -1 without a current document.
    int CopyResultsToClipboard(QObject* sender, int mode);
    int RemoveLeadingSeparators(QMenu* root, int flags);
    void ViewResultsClick();
    void ResultsPopupHideResultsWindowClick();
    void ResultsPopupMenuPopup();
    void ResultsPopupOptionsPopup();
    void ResultsWindowSelectBtnClick();
    void ResultsWindowMsgSingleClickBtnClick();
    void ResultsListRefreshClick();
    void ResultsListClearClick();
    void ResultsPopupCopyToClipboardInXMLClick();
    void ResultsPopupQuickHelpClick();

    QTimer* MessageHighlightTimer = nullptr; // made when a message is first moved to
    // The message last moved to while MessageHighlightTimer runs; forgotten with the list's rows.
    msginfoclass* MessageHighlightMessage = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The message a step command selects: the row, -1 for none.
    int NextMessageRow(int flags) const;
    void MessagesPanelClick();
    void ResultsListViewSelectItem();
    void ResultsListViewEnter();
    void ResultsListViewColumnClick(int column);
    void ResultsPageControlChange();
    void ResultsPageControlClose();

    ResultsWindowHost& host_;
    Parts parts_;
};
