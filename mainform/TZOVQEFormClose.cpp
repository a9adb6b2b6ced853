// Tab navigation, the close commands and closing every document; the closes
// themselves are DocumentTabs' (DocumentTabsClose.cpp).

#include "mainform/TZOVQEForm.h"

#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/fileinfoclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "editor/prgclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "mainform/ProgramState.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/WindowControl.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace {

// Pauses a timer for a scope; one that ran goes on afterwards.
class TimerPause {
public:
    explicit TimerPause(QTimer* timer) : timer_(timer), wasActive_(timer && timer->isActive())
    {
        if (timer_)
            timer_->stop();
    }
    ~TimerPause()
    {
        if (timer_ && wasActive_)
            timer_->start();
    }
    TimerPause(const TimerPause&) = delete;
    TimerPause& operator=(const TimerPause&) = delete;

private:
    QPointer<QTimer> timer_;
    bool wasActive_;
};

} // namespace

// --- Wiring -------------------------------------------------------------------------------------------

void TZOVQEForm::WireClosingCommands()
{
    for (QAction* item : {FileClose, FileCloseBtn, FileCloseSmallBtn, EditorPopupClose})
        WireItem(item, [this, item] { FileCloseClick(item); });
    WireItem(FileCloseAll, [this] { FileCloseAllClick(FileCloseAll); });
    WireItem(ViewNextDocument, [this] { ViewNextDocumentClick(ViewNextDocument); });
    WireItem(ViewPreviousDocument, [this] { ViewPreviousDocumentClick(ViewPreviousDocument); });
    for (QAction* item : {ViewFirstDocument, FirstTabBtn})
        WireItem(item, [this, item] { FirstTabBtnClick(item); });
    for (QAction* item : {ViewLastDocument, LastTabBtn})
        WireItem(item, [this, item] { LastTabBtnClick(item); });
    Documents().UpdateFirstLastTabButtons(nullptr);
    for (QTabBar* tabs : {LMDTabControl1, LMDTabControl2})
        tabs->installEventFilter(this);
    RecentFiles& recent = Documents().Recent();
    connect(FileOpenFromRecentFolder, &QMenu::aboutToShow, this, [&recent] { recent.BuildRecentFoldersMenu(); });
    connect(FileSaveAsToRecentFolder, &QMenu::aboutToShow, this, [&recent] { recent.BuildSaveToRecentFolderMenu(); });
    recent.BuildRecentFoldersMenu();
    recent.BuildSaveToRecentFolderMenu();
}

bool TZOVQEForm::TabStripEventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || (watched != LMDTabControl1 && watched != LMDTabControl2))
        return false;
    auto* tabs = static_cast<QTabBar*>(watched);
    const auto* press = static_cast<QMouseEvent*>(event);
    // The bar selects on a left press by itself; its change event does the rest.
    if (press->button() == Qt::LeftButton)
        return false;
    const bool onTab = tabs->tabAt(press->position().toPoint()) >= 0;
    TabControlMouseDown(tabs, press->button(), press->position().toPoint());
    return onTab && press->button() == Qt::MiddleButton;
}

// --- Navigation ---------------------------------------------------------------------------------------

void TZOVQEForm::ViewNextDocumentClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    QTabBar* tabs = Documents().CurrentStrip();
    if (!tabs || tabs->count() == 0)
        return;
    const int next = tabs->currentIndex() + 1 < tabs->count() ? tabs->currentIndex() + 1 : 0;
    Documents().SelectTabWithIndex(tabs, next, nullptr, kSelectKeepWhenCurrent);
}

void TZOVQEForm::ViewPreviousDocumentClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    QTabBar* tabs = Documents().CurrentStrip();
    if (!tabs || tabs->count() == 0)
        return;
    const int previous = tabs->currentIndex() > 0 ? tabs->currentIndex() - 1 : tabs->count() - 1;
    Documents().SelectTabWithIndex(tabs, previous, nullptr, kSelectKeepWhenCurrent);
}

void TZOVQEForm::FirstTabBtnClick(QObject*)
{
    if (QTabBar* tabs = Documents().CurrentStrip(); tabs && tabs->count() > 0)
        Documents().SelectTabWithIndex(tabs, Documents().FindFirstVisibleTab(tabs), nullptr, 0);
}

void TZOVQEForm::LastTabBtnClick(QObject*)
{
    if (QTabBar* tabs = Documents().CurrentStrip(); tabs && tabs->count() > 0)
        Documents().SelectTabWithIndex(tabs, Documents().FindLastVisibleTab(tabs), nullptr, 0);
}

void TZOVQEForm::TabControlMouseDown(QTabBar* tabs, Qt::MouseButton button, const QPoint& position)
{
    if (!tabs || ShuttingDown())
        return;
    // A press beside every tab names no document: closing "the last one" there would lose the wrong one.
    const int index = tabs->tabAt(position);
    fileinfoclass* document = index >= 0 ? GetTabFileInfo(tabs, index) : nullptr;
    if (!document)
        return;
    if (button == Qt::MiddleButton)
        Documents().CloseFileTab(tabs, document, kCloseOfferCancel);
    else if (button != Qt::LeftButton && index != tabs->currentIndex())
        SelectTab(tabs, document, nullptr, kSelectKeepWhenCurrent);
}

// --- Closing one document -------------------------------------------------------------------------------

void TZOVQEForm::FileCloseClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    Documents().CloseFileTabWithIndex(ViewTabControl(CurrentEditView), -1, kCloseOfferCancel);
}

// --- Closing all documents ------------------------------------------------------------------------------

int TZOVQEForm::CloseALLFiles(int flags)
{
    if (ShuttingDown())
        return 2;
    WindowControl busy(WindowControl::kScreenCursor, this);
    busy.setScreenCursor(platform::crHourGlass);
    const TimerPause dynamicHelp(DynamicHelpTimer);
    PointerArrayManagerW* bindings = prg->Volatile->TabBindings.get();
    if (!bindings || bindings->getCount() == 0)
        return ShowFunctionError(-1, u"CloseALLFiles", u"tabinfoarray is NULL");
    // Both strips show the one document list: the first reaches every document.
    const auto* binding = static_cast<tabinfoclass*>(bindings->getItem(0));
    const int tabFlags = ((flags & kCloseAllWithoutAsking) ? kCloseTabsWithoutAsking : 0) |
                         ((flags & kCloseAllLeaveStripsEmpty) ? kCloseTabsNoPlaceholder : 0) |
                         ((flags & kCloseAllAskOnly) ? kCloseTabsAskOnly : 0);
    const int closed = Documents().CloseAllTabFiles(binding ? binding->TabControl : nullptr, tabFlags);
    const int result = closed == 1 || closed < 0 ? 1 : 0;
    if (!(flags & kCloseAllLeaveStripsEmpty))
        Documents().UpdateTabControls();
    return result;
}

void TZOVQEForm::FileCloseAllClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    CloseALLFiles(0);
}
