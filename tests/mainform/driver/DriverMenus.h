#pragma once
// The driver's steps on menus: opening a menu of the menu bar or a toolbar's
// drop-down menu as the user does, clicking or hovering its items, reporting
// what the menus show and saving a picture of an open one.

#include <QJsonObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolButton;

namespace driver {

// "click-menu": opens the menu of that title of the menu bar ('&' marks ignored) by a click on the title.
void ClickMenuTitle(QMainWindow* window, const QString& caption);
// "hover-item <menu> <item>": the status text while the mouse rests on the item, as "hovered".
QJsonObject HoverItem(QMainWindow* window, const QString& argument);

// "<toolbar> <caption>": the drop-down button of that caption, once a click at its
// middle lands on it (a toolbar built just now may not have been laid out yet).
QToolButton* MenuButton(QMainWindow* window, const QString& argument);
// "open-menu": the press opens the menu and returns once it has closed; the release
// then goes wherever the window system sends it, as the user's would.
void OpenMenu(QMainWindow* window, const QString& argument);
// The first enabled item of the menu whose caption contains the text.
QAction* MenuItem(QMenu* menu, const QString& text);
// "menu-item": clicks that item of the open drop-down menu through the window system.
void ClickMenuItem(const QString& text);

// "grab-menu <toolbar> <file> <caption>": the menu drawn over the window where it opened, as one picture.
void GrabMenu(QMainWindow* window, const QString& argument);
// "items <label> <name>...": what the named menus show when opened and what the named commands say.
QJsonObject Items(QMainWindow* window, const QString& argument);

} // namespace driver
