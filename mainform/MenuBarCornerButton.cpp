/*
 * Keeps a menu bar's corner button as wide as its changing text needs, within the space the menus
 * leave. A change to the default action leads to Fit, which measures that space and sends the bar
 * a resize event; the new layout then takes its width from sizeHint, which reads the stored room_.
 * Real resizes refresh room_ through the event filter.
 */
#include "mainform/MenuBarCornerButton.h"

#include <QActionEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QStyle>

#include <algorithm>

MenuBarCornerButton::MenuBarCornerButton(QMenuBar* bar) : QToolButton(bar), bar_(bar)
{
    bar_->installEventFilter(this);
}

QSize MenuBarCornerButton::sizeHint() const
{
    QSize size = QToolButton::sizeHint();
    // The minimum wins over the room: with 200 needed and a minimum of 80, 120 free gives 120, but
    // 50 free gives 80.
    size.setWidth(std::max(minimumWidth(), std::min(size.width(), room_)));
    return size;
}

int MenuBarCornerButton::RoomBesideMenus() const
{
    int menusEnd = 0;
    // right() is the last pixel inside the rectangle, hence the added one; with no visible menu
    // the end stays 0.
    for (QAction* menu : bar_->actions())
        if (menu->isVisible() && !menu->isSeparator())
            menusEnd = std::max(menusEnd, bar_->actionGeometry(menu).right() + 1);
    const int margins = 2 * (bar_->style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, bar_) +
                             bar_->style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, bar_) +
                             bar_->style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, bar_));
    return bar_->width() - menusEnd - margins;
}

void MenuBarCornerButton::Fit()
{
    room_ = RoomBesideMenus();
    if (!isVisible() || width() == sizeHint().width())
        return;
    // The bar lays out its corner widgets when it is resized, whatever the size.
    QResizeEvent resize(bar_->size(), bar_->size());
    // sendEvent delivers before it returns, so the flag covers just this resize and the filter
    // keeps the room measured above.
    fitting_ = true;
    QCoreApplication::sendEvent(bar_, &resize);
    fitting_ = false;
}

void MenuBarCornerButton::actionEvent(QActionEvent* event)
{
    QToolButton::actionEvent(event);
    if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
        Fit();
}

bool MenuBarCornerButton::eventFilter(QObject* watched, QEvent* event)
{
    // Measured before the bar lays itself out for its new width.
    if (watched == bar_ && event->type() == QEvent::Resize && !fitting_)
        room_ = RoomBesideMenus();
    return QToolButton::eventFilter(watched, event);
}
