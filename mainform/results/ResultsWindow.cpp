// The results window: the message list of the current document with its
// placeholder, stepping through the messages, moving the editor to a
// message, copying messages, the list's pop-up menus and the status-bar
// summary of a validation.

#include "mainform/results/ResultsWindow.h"

#include "editor/MainFormServices.h"
#include "mainform/commands/CommandTable.h"
#include "mainform/results/ResultsWindowHost.h"

#include "editor/EngineBinding.h"
#include "editor/EngineResults.h"
#include "editor/FocusHelpers.h"
#include "editor/MessagesModel.h"
#include "editor/ValidationRuns.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/msginfoclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "mainform/MessageListView.h"
#include "mainform/ProgramState.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/PanelSizes.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QTimer>

// UpdateResultsView hands its flags on to the document's refresh of the list unchanged.
static_assert(ResultsWindow::kResultsSyncLines == fileinfoclass::kSyncLinesFirst);
static_assert(ResultsWindow::kResultsRefill == fileinfoclass::kForceRefill);

namespace {

// A second request for the same message within this time is dropped by ShowResultMessage; a
// request for another message goes through at once and starts the time again.
constexpr int kRepeatGuardMs = 750;
constexpr int kNoResult = -1;                   // fileinfoclass::GetInteger (kGetEngineMessages) without a result


// The images of the four message types, by image index: error, warning, message, comment.
QIcon MessageTypeImage(int index)
{
    // Both tables are read with the same index, which must be 0 to 3, as no range check is made.
    // The colours are 0xAARRGGBB, so the leading ff makes each one opaque.
    static constexpr QRgb kColours[] = {0xffc62828, 0xfff9a825, 0xff1565c0, 0xff757575};
    static constexpr char16_t kGlyphs[] = {u'\u00d7', u'!', u'i', u'c'};
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kColours[index]));
    // The warning alone is a triangle, so it can be told from the round images by shape as well as
    // by colour.
    if (index == 1) {
        QPainterPath triangle;
        triangle.moveTo(8, 1);
        triangle.lineTo(15, 15);
        triangle.lineTo(1, 15);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    } else {
        painter.drawEllipse(QRectF(1, 1, 14, 14));
    }
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(index == 0 ? 13 : 10);
    painter.setFont(font);
    painter.setPen(index == 1 ? Qt::black : Qt::white);
    // In the triangle the glyph's box starts 3 pixels lower, which puts its centre at y = 11
    // instead of 8, in the wider part of the shape.
    painter.drawText(QRect(0, index == 1 ? 3 : 0, 16, 16), Qt::AlignCenter, QString(QChar(kGlyphs[index])));
    return QIcon(image);
}

} // namespace

// --- Set-up ---------------------------------------------------------------------------------------

ResultsWindow::ResultsWindow(ResultsWindowHost& host) : host_(host)
{
    setObjectName(QStringLiteral("ResultsWindow"));
}

// SetParts must have run, since the components are used here without a null test, and the list
// must already have its model: setting a model later gives a view a new selection model, which
// these connections would miss. A second call would connect everything twice.
void ResultsWindow::Connect()
{
    parts_.ResultsMessages->SetImages(
        {MessageTypeImage(0), MessageTypeImage(1), MessageTypeImage(2), MessageTypeImage(3)});
    // The list and the placeholder label swap places: after this signal just one of them is set
    // visible. The text is changed only when the placeholder is to be shown.
    connect(parts_.ResultsMessages, &MessagesModel::placeholderChanged, this, [this](bool shown, const QString& text) {
        if (shown)
            parts_.MessagesPanel->setText(text);
        parts_.ResultsListView->setVisible(!shown);
        parts_.MessagesPanel->setVisible(shown);
    });
    // The rows go with the messages they point at: a remembered one may be freed next.
    connect(parts_.ResultsMessages, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // The guard is stopped along with the pointer. If it kept running, a request with a null
        // message would match the cleared pointer and be taken for a repeat.
        MessageHighlightMessage = nullptr;
        if (MessageHighlightTimer)
            MessageHighlightTimer->stop();
    });

    MessageListView* list = parts_.ResultsListView;
    // Clearing the selection also raises this signal, but with nothing newly selected. The test
    // keeps such a change from moving the editor.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.isEmpty())
                    ResultsListViewSelectItem();
            });
    // By the time a click is reported, the press has already changed the selection and so moved
    // the editor. GotoMessage therefore only has to decide about the focus.
    connect(list, &QAbstractItemView::clicked, this, [this, list] { GotoMessage(list, kGotoOnClick); });
    connect(list, &QAbstractItemView::doubleClicked, this, [this, list] { GotoMessage(list, kGotoOnDoubleClick); });
    connect(list, &MessageListView::entered, this, &ResultsWindow::ResultsListViewEnter);
    connect(list, &MessageListView::copyRequested, this,
            [this, list] { CopyResultsToClipboard(list, kCopySelectedMessage); });
    connect(list->header(), &QHeaderView::sectionClicked, this, &ResultsWindow::ResultsListViewColumnClick);
    // For a scrolling view Qt gives this position in the coordinates of the viewport, not of the
    // widget, so the viewport has to map it to the screen.
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& where) {
        parts_.ResultsPopupMenu->popup(list->viewport()->mapToGlobal(where));
    });
    // A QLabel has no clicked signal, so eventFilter picks the mouse release out of the label's
    // events.
    parts_.MessagesPanel->installEventFilter(this);
    parts_.MessagesPanel->setCursor(Qt::PointingHandCursor);

    parts_.ResultsPageControl->setTabsClosable(true);
    connect(parts_.ResultsPageControl, &QTabWidget::currentChanged, this, &ResultsWindow::ResultsPageControlChange);
    connect(parts_.ResultsPageControl, &QTabWidget::tabCloseRequested, this, &ResultsWindow::ResultsPageControlClose);
    connect(parts_.ResultsPopupMenu, &QMenu::aboutToShow, this, &ResultsWindow::ResultsPopupMenuPopup);
    connect(parts_.ResultsPopupOptions, &QMenu::aboutToShow, this, &ResultsWindow::ResultsPopupOptionsPopup);
}

// Each component is tested for null, so a call before SetParts does nothing.
void ResultsWindow::Disconnect()
{
    if (parts_.ResultsMessages)
        parts_.ResultsMessages->disconnect(this);
    if (parts_.ResultsPageControl)
        parts_.ResultsPageControl->disconnect(this);
    // The selection signal is sent by the selection model, not by the view, so it has to be taken
    // off there.
    if (parts_.ResultsListView)
        parts_.ResultsListView->selectionModel()->disconnect(this);
}

bool ResultsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parts_.MessagesPanel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        MessagesPanelClick();
        // Returning true ends the event here; the label itself does not see this release.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The document keeps a pointer to the one list model of this window, which the documents take
// turns to fill. Call this before asking a document to refresh or clear its results, so that it
// works on the list on screen.
void ResultsWindow::AttachResultsList(fileinfoclass* document)
{
    if (document)
        document->ResultsList = parts_.ResultsMessages;
}

// --- The window and its list ---------------------------------------------------------------------

int ResultsWindow::UpdateResultsView(fileinfoclass* document, uint8_t flags)
{
    if (ShuttingDown())
        return 3;
    if (!document)
        document = host_.GetCurrentFileInfo();
    // isHidden reports only an explicit hide, so a panel that is merely not on screen because its
    // main window isn't shown yet still gets its rows. For a hidden panel the work is skipped, so
    // the list must be updated again after it is shown.
    if (parts_.ResultsPanel->isHidden())
        return 1;
    if (document) {
        AttachResultsList(document);
        // The mask holds back flags that are not meant for the document. Without any document the
        // method still returns 0.
        document->RefreshResultsUi(flags & kResultsPassedOn);
    }
    return 0;
}

int ResultsWindow::ShowResultsWindow(int show, uint8_t flags)
{
    if (ShuttingDown())
        return 0;
    interfaceclass& settings = *prg->Interface;
    const bool visible = !parts_.ResultsPanel->isHidden();
    // With -1 the present state is asked for again, so nothing happens below unless
    // kResultsWindowReapply is set; then a visible window gets its saved height applied once more.
    if (show == -1)
        show = visible ? 1 : 0;
    if (show == 0 && (visible || (flags & kResultsWindowReapply))) {
        // The height is read before the panel is hidden, and only while it is visible, so the next
        // show can restore what the user last had.
        if (visible)
            settings.HorzSplit1Position = parts_.ResultsPanel->height();
        parts_.ResultsPanel->hide();
    } else if (show == 1 && (!visible || (flags & kResultsWindowReapply))) {
        parts_.ResultsPanel->show();
        // The saved height may come from a larger window, so it is fitted to the present one. The
        // fitted value goes back to the settings, which then match what is applied.
        const int32_t height = ClampResultsHeight(settings.HorzSplit1Position, parts_.EditorAndResultsPanel->height());
        settings.HorzSplit1Position = height;
        parts_.EditorAndResultsPanel->resizeDocks({parts_.ResultsPanel}, {height}, Qt::Vertical);
        // Back beside the message window, the list takes the larger part again.
        if (!visible && !parts_.MessagePanelSPX->isHidden() && !parts_.MessagePanelSPX->isFloating()) {
            // A width of 1200 asks for 800 for the list and 400 for the message window. This is
            // done only on the change from hidden to shown, so reapplying keeps a division the
            // user has dragged. A hidden or floating message window takes no share.
            const int width = parts_.EditorAndResultsPanel->width();
            parts_.EditorAndResultsPanel->resizeDocks({parts_.ResultsPanel, parts_.MessagePanelSPX},
                                                      {width * 2 / 3, width / 3}, Qt::Horizontal);
        }
    }
    return 0;
}

// The number passed in is not used. A handle of 0 or more is a result, so 0 counts as one; with a
// negative handle the status text is cleared, so that no summary of another document stays behind.
int ResultsWindow::ShowResultsSummary(int)
{
    if (ShuttingDown())
        return 1;
    fileinfoclass* document = host_.GetCurrentFileInfo();
    if (!document)
        return 2;
    if (document->ResultHandle.get() >= 0)
        host_.ShowStatusMessage(ResultsSummaryText(document->ResultHandle.get()).getString(),
                                MainFormServices::kStatusGreen);
    else
        host_.ShowStatusMessage(u"", MainFormServices::kStatusClear);
    return 0;
}

// --- Stepping through the messages ---------------------------------------------------------------

int ResultsWindow::NextMessageRow(int flags) const
{
    const int count = parts_.ResultsMessages->rowCount();
    const int selected = parts_.ResultsListView->SelectedRow();
    // With 5 rows, selected row 2 gives 3, while row 4 or no selection (-1) gives 0. An empty list
    // also gives 0, which is no valid row, so the caller must test the row count first.
    const int start = selected < 0 || selected >= count - 1 ? 0 : selected + 1;
    if (!(flags & kStepErrorsAndWarnings))
        return start;
    // Only forward: a list whose rest holds no error or warning keeps its selection.
    for (int row = start; row < count; ++row) {
        const msginfoclass* message = parts_.ResultsMessages->MessageAt(row);
        if (message && (message->Type == msginfoclass::kError || message->Type == msginfoclass::kWarning))
            return row;
    }
    // With 5 rows and the only error in row 1, a step from row 2 looks at rows 3 and 4 and ends
    // here. A step from row 4 starts over at 0 and finds row 1.
    return -1;
}

int ResultsWindow::GoToNextMessage(QObject* sender, int flags)
{
    fileinfoclass* document = host_.GetCurrentFileInfo();
    if (document && document->GetInteger(fileinfoclass::kGetEngineMessages) == kNoResult) {
        // Without a result there is nothing to step through, so the command validates and stops;
        // it does not go on to the first message. The wish to keep the focus is handed on to the
        // validation.
        host_.ValidateIt(sender, nullptr,
                         (flags & kStepKeepFocus) ? kValidateItKeepFocus | kValidateItCurrent : kValidateItCurrent,
                         kDocumentsOwnMode);
        return 1;
    }
    if (parts_.ResultsPageControl->currentWidget() != parts_.MessagesSheet) {
        // Changing the page runs ResultsPageControlChange, which may refresh the rows, so the step
        // starts over and reads the list as it is afterwards. The second pass skips this branch,
        // provided that MessagesSheet is a page of this control.
        parts_.ResultsPageControl->setCurrentWidget(parts_.MessagesSheet);
        return GoToNextMessage(sender, flags);
    }
    if (parts_.ResultsMessages->rowCount() == 0) {
        host_.ShowNotAvailable(kNotAvailableNoMessages);
        return 2;
    }
    const int row = NextMessageRow(flags);
    if (row < 0)
        return 0;
    // The step can land on the selected row: in a list of one row, or when the last row is
    // selected and is the only error or warning. Selecting it again would raise no signal, so the
    // move is asked for directly.
    if (row == parts_.ResultsListView->SelectedRow())
        // No selection change tells it.
        FocusResultMessage(parts_.ResultsMessages->MessageAt(row), MainFormServices::kFocusFromList);
    else
        parts_.ResultsListView->SelectRow(row);
    parts_.ResultsListView->scrollTo(parts_.ResultsMessages->index(row, 0));
    // This comes last because selecting a row can hand the focus back to the list when the list
    // had it before.
    if (!(flags & kStepKeepFocus))
        SafeSetFocus(host_.GetCurrentEditView());
    return 0;
}

void ResultsWindow::ViewNextMessageClick(QObject* sender)
{
    if (StartupFinished())
        GoToNextMessage(sender, kStepPlain);
}

void ResultsWindow::ViewPreviousMessageClick(QObject* sender)
{
    if (!StartupFinished())
        return;
    fileinfoclass* document = host_.GetCurrentFileInfo();
    if (document && document->GetInteger(fileinfoclass::kGetEngineMessages) == kNoResult) {
        host_.ToolsValidateClick(sender);
        return;
    }
    if (parts_.ResultsPageControl->currentWidget() != parts_.MessagesSheet)
        parts_.ResultsPageControl->setCurrentWidget(parts_.MessagesSheet);
    // The rows are counted only after the page change above, which may have refreshed them.
    const int count = parts_.ResultsMessages->rowCount();
    if (count == 0) {
        host_.ShowNotAvailable(kNotAvailableNoMessages);
        return;
    }
    const int selected = parts_.ResultsListView->SelectedRow();
    // With 5 rows, row 3 gives 2, while row 0 or no selection gives 4, so stepping back wraps
    // round to the end. The result equals the selected row only in a list of one row.
    const int row = selected <= 0 ? count - 1 : selected - 1;
    if (row == selected)
        FocusResultMessage(parts_.ResultsMessages->MessageAt(row), MainFormServices::kFocusFromList);
    else
        parts_.ResultsListView->SelectRow(row);
    SafeSetFocus(host_.GetCurrentEditView());
}

// --- Moving to a message ---------------------------------------------------------------------------

void ResultsWindow::FocusResultMessage(msginfoclass* message, uint32_t flags)
{
    // A null message is replaced by the list's selected one only when both flags are set;
    // otherwise null goes on to the document as it is.
    if (!message && (flags & MainFormServices::kFocusSelectedWhenNull) && (flags & MainFormServices::kFocusFromList))
        message = parts_.ResultsListView->SelectedMessage();
    ShowResultMessage(host_.GetCurrentFileInfo(), message, (flags & MainFormServices::kFocusKeepCaret) ? 1 : 0);
}

void ResultsWindow::ShowResultMessage(fileinfoclass* document, msginfoclass* message, int keepCaret)
{
    if (!document)
        return;
    // The timer is made once and belongs to this object. It is a repeating timer, so its own
    // timeout stops it, which makes each start run once.
    if (!MessageHighlightTimer) {
        MessageHighlightTimer = new QTimer(this);
        MessageHighlightTimer->setObjectName(QStringLiteral("MessageHighlightTimer"));
        MessageHighlightTimer->setInterval(kRepeatGuardMs);
        connect(MessageHighlightTimer, &QTimer::timeout, this, [this] { MessageHighlightTimer->stop(); });
    }
    // The same message asked for again at once (a click that also selects) moves nothing.
    if (MessageHighlightTimer->isActive() && MessageHighlightMessage == message)
        return;
    // A repeat that is dropped does not restart the guard. If a message is moved to at 0 ms, a
    // request at 300 ms does nothing and one at 800 ms moves again. A different keepCaret alone
    // doesn't make it a new request.
    document->GoToMessage(message, keepCaret ? fileinfoclass::kSelectOnly : 0);
    // The pointer is kept only for comparison and is not read through here, and it counts only
    // while the timer runs.
    MessageHighlightMessage = message;
    MessageHighlightTimer->start();
}

void ResultsWindow::ResultsListViewSelectItem()
{
    if (ShuttingDown())
        return;
    // Moving the editor gives it the focus; a user stepping through the list keeps it there.
    const bool listHadFocus = parts_.ResultsListView->hasFocus();
    // This runs for a selection made by the user and for one made by the step commands through
    // SelectRow, so both move the editor in the same way.
    FocusResultMessage(parts_.ResultsListView->SelectedMessage(), MainFormServices::kFocusFromList);
    if (listHadFocus && !parts_.ResultsListView->hasFocus())
        parts_.ResultsListView->ReturnFocus();
}

void ResultsWindow::GotoMessage(QWidget* control, int how)
{
    if (!StartupFinished() || ShuttingDown() || control != parts_.ResultsListView)
        return;
    // A double click always moves the focus to the editor; a single click does so only with the
    // option switched on, so that otherwise the user can go on through the list by keyboard.
    if (how == kGotoOnDoubleClick
        || (how == kGotoOnClick && (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45SingleClickFocus)))
        SafeSetFocus(host_.GetCurrentEditView());
}

// With the selection gone, picking the row that was selected before counts as a change again and
// moves the editor.
void ResultsWindow::ResultsListViewEnter() { parts_.ResultsListView->clearSelection(); }

void ResultsWindow::ResultsListViewColumnClick(int column)
{
    if (fileinfoclass* document = host_.GetCurrentFileInfo())
        document->SortMessages(&column, fileinfoclass::kSortByClickedColumn);
}

void ResultsWindow::MessagesPanelClick()
{
    if (StartupFinished())
        host_.ToolsValidateClick(parts_.MessagesPanel);
}

// --- Copying --------------------------------------------------------------------------------------

int ResultsWindow::CopyResultsToClipboard(QObject*, int mode)
{
    fileinfoclass* document = host_.GetCurrentFileInfo();
    if (!document)
        return -1;
    // Copying everything ends in the editor, while copying the selected message leaves the focus
    // where it was. Another mode copies nothing and still returns 0.
    if (mode == kCopyAllMessages) {
        document->CopyMessagesToClipboard(fileinfoclass::kCopyMessages);
        SafeSetFocus(host_.GetCurrentEditView());
    } else if (mode == kCopySelectedMessage) {
        document->CopyMessagesToClipboard(fileinfoclass::kCopyMessages | fileinfoclass::kCopySelectedMessage);
    }
    return 0;
}

void ResultsWindow::ResultsPopupCopyToClipboardInXMLClick()
{
    host_.ShowMessageBox(u"Copying the messages in XML format is not available in this edition. Copy them in text "
                         u"format instead.",
                         u"Markvane: Not Available", nullptr, u"XML message output is not available.",
                         MainFormServices::kInformationIcon);
}

// --- Pop-up menus and the page control ----------------------------------------------------------------

int ResultsWindow::RemoveLeadingSeparators(QMenu* root, int flags)
{
    if (!root || !(flags & kDeleteLeadingSeparators))
        return 0;
    // actions() returns a list of its own, so taking items out of the menu doesn't disturb the
    // loop. The first item that is no separator ends it, even a hidden one. The items are only
    // taken out of the menu, not deleted.
    for (QAction* item : root->actions()) {
        if (!item->isSeparator())
            break;
        root->removeAction(item);
    }
    return 0;
}

void ResultsWindow::ResultsPopupMenuPopup()
{
    if (host_.GetCurrentEditView()) {
        // Validation is offered only for a document with content. With no current view both items
        // keep the state they had.
        const bool filled = !IsDocumentBlank(host_.GetCurrentEditView()->editDocument());
        CommandTable::SetEnabled(parts_.ResultsPopupValidateHTML, filled);
        CommandTable::SetEnabled(parts_.ResultsPopupValidateWithWizard, filled);
    }
    parts_.ResultsPopupMessageOptions->menuAction()->setVisible(false);
    parts_.ResultsPopupMessageOptionsSeparatorItem->setVisible(false);
    RemoveLeadingSeparators(parts_.ResultsPopupMenu, kDeleteLeadingSeparators);
    fileinfoclass* document = host_.GetCurrentFileInfo();
    const bool hasResult = document && document->ResultHandle.get() >= 0;
    CommandTable::SetEnabled(parts_.ResultsListClear, hasResult);
    parts_.ResultsPopupCopyToClipboard->menuAction()->setEnabled(hasResult);
    CommandTable::SetEnabled(parts_.ResultsPopupExportLinksAll, false);
    CommandTable::SetEnabled(parts_.ResultsPopupExportLinksBad, false);
    RemoveLeadingSeparators(parts_.ResultsPopupMenu, kDeleteLeadingSeparators);
}

void ResultsWindow::ResultsPopupOptionsPopup()
{
    // The marks are read from the settings each time the menu opens, because the commands that
    // change these options flip only the setting and don't touch the menu items.
    const interfaceclass& settings = *prg->Interface;
    parts_.ResultsPopupOptionsSelectText->setChecked(settings.Flags2V45 & interfaceclass::kFlags2V45SelectMessageText);
    parts_.ResultsPopupOptionsSingleClickFocus->setChecked(settings.Flags2V45 &
                                                           interfaceclass::kFlags2V45SingleClickFocus);
    parts_.ResultsPopupOptionsViewMessageWindow->setChecked(settings.Flags3 &
                                                           interfaceclass::kFlags3MessageWindowVisible);
}

void ResultsWindow::ResultsWindowSelectBtnClick()
{
    prg->Interface->Flags2V45 ^= interfaceclass::kFlags2V45SelectMessageText;
}

void ResultsWindow::ResultsWindowMsgSingleClickBtnClick()
{
    prg->Interface->Flags2V45 ^= interfaceclass::kFlags2V45SingleClickFocus;
}

void ResultsWindow::ResultsPageControlChange()
{
    // Qt also reports a page change when the first page is added, which can be while the program
    // is still being built. The tests go from left to right, so each pointer is known before it is
    // used.
    if (!prg || !prg->Volatile || (prg->Volatile->StateFlags & volatileclass::StateConstructing))
        return;
    if (fileinfoclass* document = host_.GetCurrentFileInfo()) {
        AttachResultsList(document);
        // The document is called directly here, so the refresh runs even when the panel is hidden,
        // unlike in UpdateResultsView.
        document->RefreshResultsUi(fileinfoclass::kSyncLinesFirst | fileinfoclass::kSummaryAndFirstMessage);
    }
    if (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45SingleClickFocus)
        SafeSetFocus(host_.GetCurrentEditView());
}

void ResultsWindow::ResultsPageControlClose()
{
    // A page is never closed; its close button hides the whole window.
    if (!parts_.ResultsPanel->isHidden())
        ResultsPopupHideResultsWindowClick();
}

void ResultsWindow::ViewResultsClick()
{
    if (!StartupFinished())
        return;
    // The flag is the stored wish; applying the settings acts on it. The list is refreshed only
    // afterwards, because UpdateResultsView leaves at once while the panel is hidden.
    prg->Interface->InterfaceFlags40 ^= interfaceclass::kInterfaceFlags40ResultsWindowVisible;
    host_.ApplyInterfaceSettings(kApplyKeepViews);
    UpdateResultsView(nullptr, 0);
}

void ResultsWindow::ResultsPopupHideResultsWindowClick()
{
    // The bit is cleared, not flipped, so a repeated call leaves the window hidden.
    prg->Interface->InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40ResultsWindowVisible;
    host_.ApplyInterfaceSettings(kApplyKeepViews);
    UpdateResultsView(nullptr, 0);
}

void ResultsWindow::ResultsListRefreshClick()
{
    if (!StartupFinished())
        return;
    UpdateResultsView(nullptr, kResultsSyncLines | kResultsRefill | kResultsChanged | kResultsRefreshCommand);
    SafeSetFocus(host_.GetCurrentEditView());
}

void ResultsWindow::ResultsListClearClick()
{
    if (fileinfoclass* document = host_.GetCurrentFileInfo()) {
        // The document is given this window's list first, so that the clearing shows here even if
        // it was never attached before.
        AttachResultsList(document);
        document->ClearResults(fileinfoclass::kClearResult | fileinfoclass::kClearRefresh);
    }
    SafeSetFocus(host_.GetCurrentEditView());
}

void ResultsWindow::ResultsPopupQuickHelpClick()
{
    // The engine's function is reached through a pointer that may be null; in that case the
    // command does nothing.
    if (EngineFunctions.ZOVDisplayMessage)
        EngineFunctions.ZOVDisplayMessage(host_.Window(), zovengine::kResultsQuickHelp, 0);
}
