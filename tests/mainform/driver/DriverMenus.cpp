// Menu steps of the driver: menus opened, clicked, hovered, listed and pictured as the user sees them.

#include "DriverMenus.h"

#include "DriverInput.h"
#include "DriverLookups.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <functional>

namespace driver {
namespace {

// Opens a menu of the shown menu bar as the user does, by a click on its title: the first title that is wanted.
bool ClickMenuBarTitle(QMainWindow* window, const std::function<bool(const QAction*)>& wanted)
{
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* title : bar->actions())
            if (bar->isVisible() && wanted(title)) {
                Activate(window);
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
                // Says that the click was sent, not that a menu opened; HoverItem waits for that
                // itself.
                return true;
            }
    return false;
}

QJsonObject MenuItemShown(const QAction* item)
{
    return QJsonObject{{"text", item->text()}, {"checkable", item->isCheckable()}, {"checked", item->isChecked()}};
}

} // namespace

void ClickMenuTitle(QMainWindow* window, const QString& caption)
{
    ClickMenuBarTitle(window,
                      [&caption](const QAction* title) { return title->text().remove(QLatin1Char('&')) == caption; });
}

QJsonObject HoverItem(QMainWindow* window, const QString& argument)
{
    // Goes back without a "status" entry when the menu or item isn't found or the menu doesn't
    // open, which keeps that apart from an empty status text.
    QJsonObject report{{"label", "hovered"}};
    auto* menu = window->findChild<QMenu*>(argument.section(QLatin1Char(' '), 0, 0));
    auto* item = window->findChild<QAction*>(argument.section(QLatin1Char(' '), 1, 1));
    if (!menu || !item ||
        !ClickMenuBarTitle(window, [menu](const QAction* title) { return title == menu->menuAction(); }))
        return report;
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        return report;
    QTest::mouseMove(menu, menu->actionGeometry(item).center());
    // Lets the hover reach the item and the status bar before the text is read.
    QTest::qWait(100);
    report[QStringLiteral("status")] = StatusText(window);
    // An open menu takes every click; one beside it closes it.
    const QPoint beside = menu->mapFromGlobal(window->findChild<QStatusBar*>()->mapToGlobal(QPoint(5, 5)));
    QTest::mouseClick(menu, Qt::LeftButton, {}, beside);
    (void)QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000);
    QTest::qWait(100);
    return report;
}

QToolButton* MenuButton(QMainWindow* window, const QString& argument)
{
    const auto* toolbar = window->findChild<QToolBar*>(argument.section(QLatin1Char(' '), 0, 0));
    const QString caption = argument.section(QLatin1Char(' '), 1);
    // The first visible menu button with that caption settles the answer: if something else lies
    // at its middle, the result is null and later buttons aren't tried.
    for (QToolButton* button : toolbar ? toolbar->findChildren<QToolButton*>() : QList<QToolButton*>())
        if (button->menu() && button->isVisible() && button->text().remove(QLatin1Char('&')) == caption)
            return window->childAt(window->mapFromGlobal(button->mapToGlobal(button->rect().center()))) == button
                       ? button
                       : nullptr;
    return nullptr;
}

void OpenMenu(QMainWindow* window, const QString& argument)
{
    QToolButton* button = MenuButton(window, argument);
    QWindow* handle = window->windowHandle();
    if (!button || !handle)
        return;
    // Worked out before the press, so that the release needs nothing from the button, which the
    // chosen command may have changed or removed by then.
    const QPoint at = handle->mapFromGlobal(button->mapToGlobal(button->rect().center()));
    // Sent to the window rather than the button, so Qt picks the receiving widget by position. As
    // the call lasts while the menu is open, ClickMenuItem has to run from within the menu's event
    // loop, by a timer for instance.
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at);
}

// Case counts and '&' marks are part of the caption. "Save" takes "Save all" if that item stands
// before "Save".
QAction* MenuItem(QMenu* menu, const QString& text)
{
    for (QAction* item : menu->actions())
        if (item->isEnabled() && item->isVisible() && !item->isSeparator() && item->text().contains(text))
            return item;
    return nullptr;
}

void ClickMenuItem(const QString& text)
{
    // A popup that is no menu, such as a combo box's list, gives null here, and nothing is
    // clicked.
    if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        if (QAction* item = MenuItem(menu, text))
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(item).center());
}

void GrabMenu(QMainWindow* window, const QString& argument)
{
    const auto* toolbar = window->findChild<QToolBar*>(argument.section(QLatin1Char(' '), 0, 0));
    // The caption runs from the third word to the end and may hold spaces; the file name can't:
    // "bar a.png Save all" gives "a.png" and "Save all".
    const QString caption = argument.section(QLatin1Char(' '), 2);
    for (QToolButton* button : toolbar ? toolbar->findChildren<QToolButton*>() : QList<QToolButton*>()) {
        QMenu* menu = button->menu();
        if (!menu || button->text().remove(QLatin1Char('&')) != caption)
            continue;
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QApplication::processEvents();
        QPixmap picture = window->grab();
        QPainter painter(&picture);
        // Grabbing the window leaves out the menu, a window of its own, so it is painted on top.
        // Its place is read back from the menu, since Qt may shift a popup to keep it on the
        // screen.
        painter.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
        painter.end();
        picture.save(argument.section(QLatin1Char(' '), 1, 1), "PNG");
        menu->hide();
        return;
    }
}

QJsonObject Items(QMainWindow* window, const QString& argument)
{
    QJsonObject items;
    for (const QString& name : argument.section(QLatin1Char(' '), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A name is tried as a menu first, then as a command; one that is neither is left out.
        // "before fileMenu saveAction" gives the label "before", an array for the menu and a
        // single object for the command.
        if (auto* menu = window->findChild<QMenu*>(name)) {
            // Opening the menu makes it emit aboutToShow, so items the program refreshes at that
            // moment are listed as a user would find them.
            menu->popup(window->mapToGlobal(window->rect().center()));
            QApplication::processEvents();
            QJsonArray shown;
            for (const QAction* item : menu->actions())
                if (!item->isSeparator())
                    shown.append(MenuItemShown(item));
            menu->hide();
            items[name] = shown;
        } else if (const auto* item = window->findChild<QAction*>(name)) {
            items[name] = MenuItemShown(item);
        }
    }
    return QJsonObject{{"label", argument.section(QLatin1Char(' '), 0, 0)}, {"items", items}};
}

} // namespace driver
