// What the main window keeps between runs besides the settings records: the
// positions of the toolbars and docked panels; and how the panels behave as
// the user moves them: the results window's height bounds, the size a panel
// takes where it docks, the message window's close box, the split editor.

#include "mainform/TZOVQEForm.h"

#include "foundation/SettingsKeys.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/interfaceclass.h"
#include "editor/fileinfoclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "foundation/StringArrayStoreW.h"
#include "gui/PanelSizes.h"
#include "gui/SplitRatioKeeper.h"
#include "mainform/ProgramState.h"
#include "platform/Registry.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QStatusBar>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>

namespace {

// The window's toolbars, and the panels docked around the editors; both
// layouts are Qt's own description, kept as binary values.
constexpr char kToolbarLayoutValue[] = "ToolbarLayoutQt";
constexpr char kDockLayoutValue[] = "DockLayoutQt";
// A layout written by another arrangement of the window is not restored.
constexpr int kLayoutVersion = 1;

QByteArray ReadBinary(TRegistry& registry, const QString& name)
{
    if (!registry.ValueExists(name))
        return {};
    QByteArray data(registry.GetDataSize(name), Qt::Uninitialized);
    const int read = registry.ReadBinaryData(name, data.data(), int(data.size()));
    data.resize(std::max(read, 0));
    return data;
}

// A floating toolbar or panel of a layout saved on another screen comes back onto this one.
void KeepFloatingOnDesktop(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->availableVirtualGeometry();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        const bool floating = (qobject_cast<QToolBar*>(child) && qobject_cast<QToolBar*>(child)->isFloating()) ||
                              (qobject_cast<QDockWidget*>(child) && qobject_cast<QDockWidget*>(child)->isFloating());
        if (!floating || desktop.intersects(child->frameGeometry()))
            continue;
        child->move(desktop.topLeft());
    }
}

// The smallest the first editor view's panel becomes, either way.
constexpr int kEditorPanelMinimum = 50;

// The layout acts on the user's doings only: not while the window is built,
// rearranged by an apply of the settings, or taken down.
bool LayoutFollowsUser(const TZOVQEForm& form)
{
    return !ShuttingDown() && prg->Volatile->SettingsReady &&
           !(prg->Volatile->StateFlags & volatileclass::StateConstructing) && form.isVisible();
}

// The events of the layout that Qt gives no signal for: the window's and the
// results window's size, and the message window's close box.
class LayoutEventWatcher : public QObject {
public:
    explicit LayoutEventWatcher(TZOVQEForm& form) : QObject(&form), form_(form)
    {
        for (QObject* watched : {static_cast<QObject*>(form.EditorAndResultsPanel),
                                 static_cast<QObject*>(form.ResultsPanel), static_cast<QObject*>(form.MessagePanelSPX)})
            watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == form_.EditorAndResultsPanel)
            form_.FormResize();
        else if (event->type() == QEvent::Resize && watched == form_.ResultsPanel)
            ResultsSplitterMoved();
        else if (event->type() == QEvent::Close && watched == form_.MessagePanelSPX)
            MessagePanelClosed();
        return false;
    }

private:
    // Only a drag of the splitter above the results changes their height
    // while a mouse button is down in the program; a change of the window's
    // size is the window system's, and leaves the stored height alone.
    void ResultsSplitterMoved()
    {
        if (!LayoutFollowsUser(form_) || form_.ResultsPanel->isHidden() ||
            QGuiApplication::mouseButtons() == Qt::NoButton)
            return;
        prg->Interface->HorzSplit1Position =
            ClampResultsHeight(form_.ResultsPanel->height(), form_.EditorAndResultsPanel->height());
    }

    // The close box of the message window: the next start shows none either.
    void MessagePanelClosed()
    {
        if (!LayoutFollowsUser(form_))
            return;
        prg->Interface->Flags3 &= ~interfaceclass::kFlags3MessageWindowVisible;
        form_.ApplyInterfaceSettings(0);
    }

    TZOVQEForm& form_;
};

DockPlace MessagePanelPlace(const TZOVQEForm& form, Qt::DockWidgetArea area)
{
    if (form.MessagePanelSPX->isFloating())
        return DockPlace::Floating;
    switch (area) {
    case Qt::LeftDockWidgetArea: return DockPlace::EditorLeft;
    case Qt::RightDockWidgetArea: return DockPlace::EditorRight;
    case Qt::TopDockWidgetArea: return DockPlace::EditorTop;
    case Qt::BottomDockWidgetArea:
        return form.MessagePanelBesideResults() ? DockPlace::BesideResults : DockPlace::EditorBottom;
    default: return DockPlace::Floating;
    }
}

// The message window just docked takes the size of its new place.
void SizeDockedMessagePanel(TZOVQEForm& form, Qt::DockWidgetArea area)
{
    if (!LayoutFollowsUser(form))
        return;
    const DockPlace place = MessagePanelPlace(form, area);
    const int size = DockedPanelSize(place, true, form.EditorsAndWBPanel->contentsRect().size(),
                                     form.ResultsPanel->width());
    if (size <= 0)
        return;
    const bool acrossTheEditors = place == DockPlace::EditorTop || place == DockPlace::EditorBottom;
    form.EditorAndResultsPanel->resizeDocks({form.MessagePanelSPX}, {size},
                                            acrossTheEditors ? Qt::Vertical : Qt::Horizontal);
}

// A dock's own frame and title bar, a toolbar, or the bare area between the
// panels; not what a panel holds, which has menus of its own or none.
bool OnDockOrToolbar(QWidget* under)
{
    if (!under || qobject_cast<QDockWidget*>(under))
        return true;
    for (QWidget* widget = under; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QToolBar*>(widget))
            return true;
        if (qobject_cast<QDockWidget*>(widget))
            return false;
    }
    return false;
}

} // namespace

void TZOVQEForm::WireLayoutEvents()
{
    new LayoutEventWatcher(*this);
    LMDEditsSplitKeeper = new SplitRatioKeeper(LMDEditsSplitter, &prg->Interface->SplitRatio);
    LMDEdit1Panel->setMinimumSize(kEditorPanelMinimum, kEditorPanelMinimum);
    // Once the dock has settled in its new place.
    connect(MessagePanelSPX, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        QMetaObject::invokeMethod(this, [this, area] { SizeDockedMessagePanel(*this, area); }, Qt::QueuedConnection);
    });
    connect(TBXStatusBar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { StatusBarPopupMenu->popup(TBXStatusBar->mapToGlobal(at)); });
    // The docks around the editors offer the dock menu, as the window's own
    // toolbar area does; Qt's list of panels to switch would pass the options by.
    EditorAndResultsPanel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EditorAndResultsPanel, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (OnDockOrToolbar(EditorAndResultsPanel->childAt(at)))
            DockPopup->popup(EditorAndResultsPanel->mapToGlobal(at));
    });
}

void TZOVQEForm::FormResize()
{
    if (!LayoutFollowsUser(*this))
        return;
    ResultsPanel->setMaximumHeight(ResultsHeightLimit(EditorAndResultsPanel->height()));
    results_.ShowResultsWindow(-1, kResultsWindowReapply);
}

bool TZOVQEForm::MessagePanelBesideResults() const
{
    // The bottom area is the results window's: a message window docked there
    // stands beside it, as a part of it.
    return !MessagePanelSPX->isFloating() &&
           EditorAndResultsPanel->dockWidgetArea(MessagePanelSPX) == Qt::BottomDockWidgetArea;
}

void TZOVQEForm::LoadToolbarLayout(int flags)
{
    RefreshUI(kRefreshDockDragging | kRefreshUnlockDocks);
    // The positions belong to this machine's screens: always the registry, also in portable mode.
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(QString::fromUtf16(kInterfaceKey))) {
        const QByteArray toolbars = ReadBinary(registry, QString::fromLatin1(kToolbarLayoutValue));
        const QByteArray docks = ReadBinary(registry, QString::fromLatin1(kDockLayoutValue));
        registry.CloseKey();
        // A layout that cannot be read leaves the built-in one.
        if (!toolbars.isEmpty())
            restoreState(toolbars, kLayoutVersion);
        if (!docks.isEmpty())
            EditorAndResultsPanel->restoreState(docks, kLayoutVersion);
        KeepFloatingOnDesktop(this);
    }
    if (!(flags & kLayoutDocksStayUnlocked))
        RefreshUI(kRefreshDockDragging);
}

void TZOVQEForm::SaveToolbarLayout(int flags)
{
    RefreshUI(kRefreshDockDragging | kRefreshUnlockDocks);
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(QString::fromUtf16(kInterfaceKey), true)) {
        const QByteArray toolbars = saveState(kLayoutVersion);
        const QByteArray docks = EditorAndResultsPanel->saveState(kLayoutVersion);
        registry.WriteBinaryData(QString::fromLatin1(kToolbarLayoutValue), toolbars.constData(), int(toolbars.size()));
        registry.WriteBinaryData(QString::fromLatin1(kDockLayoutValue), docks.constData(), int(docks.size()));
        registry.CloseKey();
    }
    if (!(flags & kLayoutDocksStayUnlocked))
        RefreshUI(kRefreshDockDragging);
}
