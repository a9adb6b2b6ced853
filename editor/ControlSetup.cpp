/*
 * Turns flag bits into Qt widget settings for tab strips, page controls, tool bars and item views.
 * Each function works alone on the control it is given and keeps no state. A missing control is
 * skipped or answered with -1, so callers may pass null. The two tab functions share one helper
 * for the background colour.
 */
#include "editor/ControlSetup.h"

#include "editor/fileinfoclass.h"

#include <QAbstractItemView>
#include <QPalette>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

namespace {

// The light colour of buttons, which the tab strips show behind their tabs.
void UseButtonHighlight(QWidget& control)
{
    QPalette palette = control.palette();
    // The change is made in a copy of the palette, which must be set back to take effect. Without
    // autoFillBackground a plain widget would not paint its Window colour.
    palette.setColor(QPalette::Window, palette.color(QPalette::Light));
    control.setPalette(palette);
    control.setAutoFillBackground(true);
}

} // namespace

void SetupDocumentTabControl(QTabBar* tabs, uint32_t flags)
{
    if (!tabs)
        return;
    if (flags & kNewDocumentTabStrip) {
        while (tabs->count() > 0)
            tabs->removeTab(tabs->count() - 1);
        tabs->setMovable(true);
        tabs->setShape(QTabBar::RoundedSouth);
        tabs->setFocusPolicy(Qt::NoFocus);
        tabs->setContextMenuPolicy(Qt::CustomContextMenu);
        tabs->setAttribute(Qt::WA_Hover, true);
        tabs->setUsesScrollButtons(true);
        tabs->setExpanding(false);
        tabs->setToolTip(QString());
        // Adding the bit here lets the test below colour a new strip even when the caller passed
        // only kNewDocumentTabStrip.
        flags |= kTabStripColour;
    }
    if (flags & kTabStripColour)
        UseButtonHighlight(*tabs);
}

int SetTabControlStyle(QTabWidget* pages, uint32_t flags)
{
    if (!pages)
        return -1;
    if (flags & kRoundedTabsOnTop)
        pages->setTabPosition(QTabWidget::North);
    if (flags & (kRoundedTabsOnTop | kSlantedTabs)) {
        UseButtonHighlight(*pages);
        // With both flags the slanted shape wins, while the tabs still go on top.
        pages->setTabShape((flags & kSlantedTabs) ? QTabWidget::Triangular : QTabWidget::Rounded);
        pages->tabBar()->setAttribute(Qt::WA_Hover, true);
    }
    return 0;
}

void SetupMenuToolbar(QToolBar* toolbar, uint32_t flags)
{
    if (!toolbar || !(flags & (kMenuBarToolbar | kMenuBarToolbarToo)))
        return;
    toolbar->setMovable(true);
    toolbar->setFloatable(false);
    toolbar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

int SetupResultsTreeView(QTreeView* tree, uint32_t flags, int)
{
    // Answered before the null test, so a null tree together with this flag gives 0, not -1.
    if (flags & kAllResultsTrees)
        return 0;
    return tree ? 0 : -1;
}

void DisableListViewHotTrack(QAbstractItemView* list)
{
    if (!list)
        return;
    list->setMouseTracking(false);
    list->viewport()->setAttribute(Qt::WA_Hover, false);
}

bool IsXHTMLDocument(fileinfoclass* currentDocument, int kind)
{
    return kind == kXhtmlSyntax && currentDocument
           && (currentDocument->GetInfo(fileinfoclass::kInfoDocFlags) & fileinfoclass::DocXhtml);
}
