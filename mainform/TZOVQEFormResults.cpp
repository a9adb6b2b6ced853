// The results window: the message list of the current document with its
// placeholder, stepping through the messages, moving the editor to a
// message, copying messages, the list's pop-up menus and the status-bar
// summary of a validation. The list's rows belong to the document
// (fileinfoclass fills and sorts them); this file answers the user.

#include "mainform/TZOVQEForm.h"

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
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QTimer>

// UpdateResultsView hands its flags on to the document's refresh of the list unchanged.
static_assert(TZOVQEForm::kResultsSyncLines == fileinfoclass::kSyncLinesFirst);
static_assert(TZOVQEForm::kResultsRefill == fileinfoclass::kForceRefill);

namespace {

constexpr int kRepeatGuardMs = 750;
constexpr int kNoResult = -1;                   // fileinfoclass::GetInteger (kGetEngineMessages) without a result


// The images of the four message types, by image index: error, warning, message, comment.
QIcon MessageTypeImage(int index)
{
    static constexpr QRgb kColours[] = {0xffc62828, 0xfff9a825, 0xff1565c0, 0xff757575};
    static constexpr char16_t kGlyphs[] = {u'\u00d7', u'!', u'i', u'c'};
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kColours[index]));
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
    painter.drawText(QRect(0, index == 1 ? 3 : 0, 16, 16), Qt::AlignCenter, QString(QChar(kGlyphs[index])));
    return QIcon(image);
}

} // namespace

// --- Set-up ---------------------------------------------------------------------------------------

void TZOVQEForm::ConnectResultsWindow()
{
    ResultsMessages->SetImages({MessageTypeImage(0), MessageTypeImage(1), MessageTypeImage(2), MessageTypeImage(3)});
    connect(ResultsMessages, &MessagesModel::placeholderChanged, this, [this](bool shown, const QString& text) {
        if (shown)
            MessagesPanel->setText(text);
        ResultsListView->setVisible(!shown);
        MessagesPanel->setVisible(shown);
    });
    // The rows go with the messages they point at: a remembered one may be freed next.
    connect(ResultsMessages, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        MessageHighlightMessage = nullptr;
        if (MessageHighlightTimer)
            MessageHighlightTimer->stop();
    });

    connect(ResultsListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.isEmpty())
                    ResultsListViewSelectItem();
            });
    connect(ResultsListView, &QAbstractItemView::clicked, this, [this] { GotoMessage(ResultsListView, kGotoOnClick); });
    connect(ResultsListView, &QAbstractItemView::doubleClicked, this,
            [this] { GotoMessage(ResultsListView, kGotoOnDoubleClick); });
    connect(ResultsListView, &MessageListView::entered, this, &TZOVQEForm::ResultsListViewEnter);
    connect(ResultsListView, &MessageListView::copyRequested, this,
            [this] { CopyResultsToClipboard(ResultsListView, kCopySelectedMessage); });
    connect(ResultsListView->header(), &QHeaderView::sectionClicked, this, &TZOVQEForm::ResultsListViewColumnClick);
    connect(ResultsListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& where) {
        ResultsPopupMenu->popup(ResultsListView->viewport()->mapToGlobal(where));
    });
    MessagesPanel->installEventFilter(this);
    MessagesPanel->setCursor(Qt::PointingHandCursor);

    ResultsPageControl->setTabsClosable(true);
    connect(ResultsPageControl, &QTabWidget::currentChanged, this, &TZOVQEForm::ResultsPageControlChange);
    connect(ResultsPageControl, &QTabWidget::tabCloseRequested, this, &TZOVQEForm::ResultsPageControlClose);
    connect(ResultsPopupMenu, &QMenu::aboutToShow, this, &TZOVQEForm::ResultsPopupMenuPopup);
    connect(ResultsPopupOptions, &QMenu::aboutToShow, this, &TZOVQEForm::ResultsPopupOptionsPopup);

    commands_.AddEach({ViewNextMessage, SpTBXItem7}, [this] { ViewNextMessageClick(); });
    commands_.AddEach({ViewPreviousMessage, SpTBXItem4}, [this] { ViewPreviousMessageClick(); });
    commands_.Add({ViewResults}, [this] { ViewResultsClick(); });
    commands_.Add({ResultsPopupHideResultsWindow}, [this] { ResultsPopupHideResultsWindowClick(); });
    commands_.Add({ResultsPopupOptionsSelectText}, [this] { ResultsWindowSelectBtnClick(); });
    commands_.Add({ResultsPopupOptionsSingleClickFocus}, [this] { ResultsWindowMsgSingleClickBtnClick(); });
    commands_.Add({ResultsListRefresh}, [this] { ResultsListRefreshClick(); });
    commands_.Add({ResultsListClear}, [this] { ResultsListClearClick(); });
    commands_.Add({ResultsPopupCopyInText}, [this](QAction* item) { CopyResultsToClipboard(item, kCopyAllMessages); });
    commands_.Add({ResultsPopupCopySelectedInText},
                  [this](QAction* item) { CopyResultsToClipboard(item, kCopySelectedMessage); });
    commands_.Add({ResultsPopupCopyInXML}, [this] { ResultsPopupCopyToClipboardInXMLClick(); });
    commands_.Add({ResultsPopupQuickHelp}, [this] { ResultsPopupQuickHelpClick(); });
    // Exporting links belongs to link checking, which this build lacks: the items do nothing.
    commands_.Add({ResultsPopupExportLinksAll}, [this](QAction* item) { CopyResultsToClipboard(item, kCopyLinksAll); });
    commands_.Add({ResultsPopupExportLinksBad}, [this](QAction* item) { CopyResultsToClipboard(item, kCopyLinksBad); });
}

bool TZOVQEForm::eventFilter(QObject* watched, QEvent* event)
{
    if (Documents().TabStripEventFilter(watched, event) || DropEventFilter(watched, event) ||
        HintMenuEventFilter(watched, event))
        return true;
    if (watched == MessagesPanel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        MessagesPanelClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TZOVQEForm::AttachResultsList(fileinfoclass* document)
{
    if (document)
        document->ResultsList = ResultsMessages;
}

// --- The window and its list ---------------------------------------------------------------------

int TZOVQEForm::UpdateResultsView(fileinfoclass* document, uint8_t flags)
{
    if (ShuttingDown())
        return 3;
    if (!document)
        document = Documents().Current();
    if (ResultsPanel->isHidden())
        return 1;
    if (document) {
        AttachResultsList(document);
        document->RefreshResultsUi(flags & kResultsPassedOn);
    }
    return 0;
}

int TZOVQEForm::ShowResultsWindow(int show, uint8_t flags)
{
    if (ShuttingDown())
        return 0;
    interfaceclass& settings = *prg->Interface;
    const bool visible = !ResultsPanel->isHidden();
    if (show == -1)
        show = visible ? 1 : 0;
    if (show == 0 && (visible || (flags & kResultsWindowReapply))) {
        if (visible)
            settings.HorzSplit1Position = ResultsPanel->height();
        ResultsPanel->hide();
    } else if (show == 1 && (!visible || (flags & kResultsWindowReapply))) {
        ResultsPanel->show();
        const int32_t height = ClampResultsHeight(settings.HorzSplit1Position, EditorAndResultsPanel->height());
        settings.HorzSplit1Position = height;
        EditorAndResultsPanel->resizeDocks({ResultsPanel}, {height}, Qt::Vertical);
        // Back beside the message window, the list takes the larger part again.
        if (!visible && !MessagePanelSPX->isHidden() && !MessagePanelSPX->isFloating()) {
            const int width = EditorAndResultsPanel->width();
            EditorAndResultsPanel->resizeDocks({ResultsPanel, MessagePanelSPX}, {width * 2 / 3, width / 3},
                                               Qt::Horizontal);
        }
    }
    return 0;
}

int TZOVQEForm::ShowResultsSummary(int)
{
    if (ShuttingDown())
        return 1;
    fileinfoclass* document = Documents().Current();
    if (!document)
        return 2;
    if (document->ResultHandle.get() >= 0)
        ShowStatusMessage(ResultsSummaryText(document->ResultHandle.get()).getString(), kStatusGreen);
    else
        ShowStatusMessage(u"", kStatusClear);
    return 0;
}

// --- Stepping through the messages ---------------------------------------------------------------

int TZOVQEForm::NextMessageRow(int flags) const
{
    const int count = ResultsMessages->rowCount();
    const int selected = ResultsListView->SelectedRow();
    const int start = selected < 0 || selected >= count - 1 ? 0 : selected + 1;
    if (!(flags & kStepErrorsAndWarnings))
        return start;
    // Only forward: a list whose rest holds no error or warning keeps its selection.
    for (int row = start; row < count; ++row) {
        const msginfoclass* message = ResultsMessages->MessageAt(row);
        if (message && (message->Type == msginfoclass::kError || message->Type == msginfoclass::kWarning))
            return row;
    }
    return -1;
}

int TZOVQEForm::GoToNextMessage(QObject* sender, int flags)
{
    fileinfoclass* document = Documents().Current();
    if (document && document->GetInteger(fileinfoclass::kGetEngineMessages) == kNoResult) {
        ValidateIt(sender, nullptr, (flags & kStepKeepFocus) ? kValidateItKeepFocus | kValidateItCurrent : kValidateItCurrent,
                   kDocumentsOwnMode);
        return 1;
    }
    if (ResultsPageControl->currentWidget() != MessagesSheet) {
        ResultsPageControl->setCurrentWidget(MessagesSheet);
        return GoToNextMessage(sender, flags);
    }
    if (ResultsMessages->rowCount() == 0) {
        ShowNotAvailable(kNotAvailableNoMessages);
        return 2;
    }
    const int row = NextMessageRow(flags);
    if (row < 0)
        return 0;
    if (row == ResultsListView->SelectedRow())
        FocusResultMessage(ResultsMessages->MessageAt(row), kFocusFromList);   // no selection change tells it
    else
        ResultsListView->SelectRow(row);
    ResultsListView->scrollTo(ResultsMessages->index(row, 0));
    if (!(flags & kStepKeepFocus))
        SafeSetFocus(CurrentEditView);
    return 0;
}

void TZOVQEForm::ViewNextMessageClick()
{
    if (StartupFinished())
        GoToNextMessage(sender(), kStepPlain);
}

void TZOVQEForm::ViewPreviousMessageClick()
{
    if (!StartupFinished())
        return;
    fileinfoclass* document = Documents().Current();
    if (document && document->GetInteger(fileinfoclass::kGetEngineMessages) == kNoResult) {
        ToolsValidateClick(sender());
        return;
    }
    if (ResultsPageControl->currentWidget() != MessagesSheet)
        ResultsPageControl->setCurrentWidget(MessagesSheet);
    const int count = ResultsMessages->rowCount();
    if (count == 0) {
        ShowNotAvailable(kNotAvailableNoMessages);
        return;
    }
    const int selected = ResultsListView->SelectedRow();
    const int row = selected <= 0 ? count - 1 : selected - 1;
    if (row == selected)
        FocusResultMessage(ResultsMessages->MessageAt(row), kFocusFromList);
    else
        ResultsListView->SelectRow(row);
    SafeSetFocus(CurrentEditView);
}

// --- Moving to a message ---------------------------------------------------------------------------

void TZOVQEForm::FocusResultMessage(msginfoclass* message, uint32_t flags)
{
    if (!message && (flags & kFocusSelectedWhenNull) && (flags & kFocusFromList))
        message = ResultsListView->SelectedMessage();
    ShowResultMessage(Documents().Current(), message, (flags & kFocusKeepCaret) ? 1 : 0);
}

void TZOVQEForm::ShowResultMessage(fileinfoclass* document, msginfoclass* message, int keepCaret)
{
    if (!document)
        return;
    if (!MessageHighlightTimer) {
        MessageHighlightTimer = new QTimer(this);
        MessageHighlightTimer->setObjectName(QStringLiteral("MessageHighlightTimer"));
        MessageHighlightTimer->setInterval(kRepeatGuardMs);
        connect(MessageHighlightTimer, &QTimer::timeout, this, [this] { DisableTimerCallback(MessageHighlightTimer); });
    }
    // The same message asked for again at once (a click that also selects) moves nothing.
    if (MessageHighlightTimer->isActive() && MessageHighlightMessage == message)
        return;
    document->GoToMessage(message, keepCaret ? fileinfoclass::kSelectOnly : 0);
    MessageHighlightMessage = message;
    MessageHighlightTimer->start();
}

void TZOVQEForm::DisableTimerCallback(QTimer* timer)
{
    if (timer)
        timer->stop();
}

void TZOVQEForm::ResultsListViewSelectItem()
{
    if (ShuttingDown())
        return;
    // Moving the editor gives it the focus; a user stepping through the list keeps it there.
    const bool listHadFocus = ResultsListView->hasFocus();
    FocusResultMessage(ResultsListView->SelectedMessage(), kFocusFromList);
    if (listHadFocus && !ResultsListView->hasFocus())
        ResultsListView->ReturnFocus();
}

void TZOVQEForm::GotoMessage(QWidget* control, int how)
{
    if (!StartupFinished() || ShuttingDown() || control != ResultsListView)
        return;
    if (how == kGotoOnDoubleClick
        || (how == kGotoOnClick && (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45SingleClickFocus)))
        SafeSetFocus(CurrentEditView);
}

void TZOVQEForm::ResultsListViewEnter() { ResultsListView->clearSelection(); }

void TZOVQEForm::ResultsListViewColumnClick(int column)
{
    if (fileinfoclass* document = Documents().Current())
        document->SortMessages(&column, fileinfoclass::kSortByClickedColumn);
}

void TZOVQEForm::MessagesPanelClick()
{
    if (StartupFinished())
        ToolsValidateClick(MessagesPanel);
}

// --- Copying --------------------------------------------------------------------------------------

int TZOVQEForm::CopyResultsToClipboard(QObject*, int mode)
{
    fileinfoclass* document = Documents().Current();
    if (!document)
        return -1;
    if (mode == kCopyAllMessages) {
        document->CopyMessagesToClipboard(fileinfoclass::kCopyMessages);
        SafeSetFocus(CurrentEditView);
    } else if (mode == kCopySelectedMessage) {
        document->CopyMessagesToClipboard(fileinfoclass::kCopyMessages | fileinfoclass::kCopySelectedMessage);
    }
    return 0;
}

void TZOVQEForm::ResultsPopupCopyToClipboardInXMLClick()
{
    ShowMessageBox(u"Copying the messages in XML format is not available in this edition. Copy them in text format "
                   u"instead.",
                   u"Markvane: Not Available", nullptr, u"XML message output is not available.", kInformationIcon);
}

// --- Pop-up menus and the page control ----------------------------------------------------------------

int TZOVQEForm::RemoveLeadingSeparators(QMenu* root, int flags)
{
    if (!root || !(flags & kDeleteLeadingSeparators))
        return 0;
    for (QAction* item : root->actions()) {
        if (!item->isSeparator())
            break;
        root->removeAction(item);
    }
    return 0;
}

void TZOVQEForm::ResultsPopupMenuPopup()
{
    if (CurrentEditView) {
        const bool filled = !IsDocumentBlank(CurrentEditView->editDocument());
        SetItemEnabled(ResultsPopupValidateHTML, filled);
        SetItemEnabled(ResultsPopupValidateWithWizard, filled);
    }
    ResultsPopupMessageOptions->menuAction()->setVisible(false);
    ResultsPopupMessageOptionsSeparatorItem->setVisible(false);
    RemoveLeadingSeparators(ResultsPopupMenu, kDeleteLeadingSeparators);
    fileinfoclass* document = Documents().Current();
    const bool hasResult = document && document->ResultHandle.get() >= 0;
    SetItemEnabled(ResultsListClear, hasResult);
    ResultsPopupCopyToClipboard->menuAction()->setEnabled(hasResult);
    SetItemEnabled(ResultsPopupExportLinksAll, false);
    SetItemEnabled(ResultsPopupExportLinksBad, false);
    RemoveLeadingSeparators(ResultsPopupMenu, kDeleteLeadingSeparators);
}

void TZOVQEForm::ResultsPopupOptionsPopup()
{
    const interfaceclass& settings = *prg->Interface;
    ResultsPopupOptionsSelectText->setChecked(settings.Flags2V45 & interfaceclass::kFlags2V45SelectMessageText);
    ResultsPopupOptionsSingleClickFocus->setChecked(settings.Flags2V45 & interfaceclass::kFlags2V45SingleClickFocus);
    ResultsPopupOptionsViewMessageWindow->setChecked(settings.Flags3 & interfaceclass::kFlags3MessageWindowVisible);
}

void TZOVQEForm::ResultsWindowSelectBtnClick()
{
    prg->Interface->Flags2V45 ^= interfaceclass::kFlags2V45SelectMessageText;
}

void TZOVQEForm::ResultsWindowMsgSingleClickBtnClick()
{
    prg->Interface->Flags2V45 ^= interfaceclass::kFlags2V45SingleClickFocus;
}

void TZOVQEForm::ResultsPageControlChange()
{
    if (!prg || !prg->Volatile || (prg->Volatile->StateFlags & volatileclass::StateConstructing))
        return;
    if (fileinfoclass* document = Documents().Current()) {
        AttachResultsList(document);
        document->RefreshResultsUi(fileinfoclass::kSyncLinesFirst | fileinfoclass::kSummaryAndFirstMessage);
    }
    if (prg->Interface->Flags2V45 & interfaceclass::kFlags2V45SingleClickFocus)
        SafeSetFocus(CurrentEditView);
}

void TZOVQEForm::ResultsPageControlClose()
{
    // A page is never closed; its close button hides the whole window.
    if (!ResultsPanel->isHidden())
        ResultsPopupHideResultsWindowClick();
}

void TZOVQEForm::ViewResultsClick()
{
    if (!StartupFinished())
        return;
    prg->Interface->InterfaceFlags40 ^= interfaceclass::kInterfaceFlags40ResultsWindowVisible;
    ApplyInterfaceSettings(kApplyKeepViews);
    UpdateResultsView(nullptr, 0);
}

void TZOVQEForm::ResultsPopupHideResultsWindowClick()
{
    prg->Interface->InterfaceFlags40 &= ~interfaceclass::kInterfaceFlags40ResultsWindowVisible;
    ApplyInterfaceSettings(kApplyKeepViews);
    UpdateResultsView(nullptr, 0);
}

void TZOVQEForm::ResultsListRefreshClick()
{
    if (!StartupFinished())
        return;
    UpdateResultsView(nullptr, kResultsSyncLines | kResultsRefill | kResultsChanged | kResultsRefreshCommand);
    SafeSetFocus(CurrentEditView);
}

void TZOVQEForm::ResultsListClearClick()
{
    if (fileinfoclass* document = Documents().Current()) {
        AttachResultsList(document);
        document->ClearResults(fileinfoclass::kClearResult | fileinfoclass::kClearRefresh);
    }
    SafeSetFocus(CurrentEditView);
}

void TZOVQEForm::ResultsPopupQuickHelpClick()
{
    if (EngineFunctions.ZOVDisplayMessage)
        EngineFunctions.ZOVDisplayMessage(static_cast<QWidget*>(this), zovengine::kResultsQuickHelp, 0);
}
