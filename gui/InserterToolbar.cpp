/*
 * Turns a menu tree into drop-down buttons and passes clicks on as signals. Rebuild takes over the
 * tree and makes a button with a menu for each top-level submenu; AddChildren and AddSubmenu call
 * each other to fill the levels below. Hints reach the window title by two paths, the event filter
 * for buttons and the hovered signal for menu actions. Retire takes the toolbar out of use and
 * leaves its deletion to the event loop.
 */
#include "gui/InserterToolbar.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>

namespace {
const char* const kHintProperty = "inserterHint";
}

InserterToolbar::InserterToolbar(const QString& caption, const QString& name, QWidget* parent)
    : QToolBar(caption, parent), caption_(caption)
{
    // The object name is what the saved toolbar layout knows it by.
    setObjectName(name);
    setAllowedAreas(Qt::AllToolBarAreas);
    setMovable(true);
    setFloatable(true);
    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName(QStringLiteral("InserterCloseButton"));
    closeButton_->setText(QStringLiteral("\u00d7"));
    closeButton_->setToolTip(QStringLiteral("Close"));
    closeButton_->setAutoRaise(true);
    // Kept as the anchor: Rebuild inserts its buttons before this action, so the close button
    // stays last.
    closeAction_ = addWidget(closeButton_);
    connect(closeButton_, &QToolButton::clicked, this, &InserterToolbar::closeRequested);
}

InserterToolbar::~InserterToolbar() = default;

void InserterToolbar::Rebuild(std::unique_ptr<InserterMenuTree> tree, const std::function<QIcon(int32_t)>& imageOf)
{
    // The old menus refer to the old tree's entries: they go before it does.
    for (QAction* action : std::as_const(buttonActions_)) {
        removeAction(action);
        delete action;   // and its button with the button's menus
    }
    buttonActions_.clear();
    menuButtons_.clear();
    tree_ = std::move(tree);
    // A null tree is allowed and leaves just the close button.
    if (!tree_)
        return;
    for (const auto& node : tree_->Root().children) {
        // Items and separators directly under the root have no drop-down to open and get no
        // button.
        if (node->kind != InserterMenuTree::Node::Kind::Submenu)
            continue;
        auto* button = new QToolButton(this);
        auto* menu = new QMenu(node->caption, button);
        button->setText(node->caption);
        // setText gave the button its mnemonic as a short cut; it takes none.
        button->setShortcut(QKeySequence());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // An empty imageOf or image number 0 leaves the button with its text alone.
        if (imageOf && node->image)
            button->setIcon(imageOf(node->image));
        if (!node->hint.isEmpty()) {
            button->setStatusTip(node->hint);
            // The filter is shared by the buttons, so each carries its own hint for eventFilter to
            // read. A button without a hint is not watched, and entering it leaves the caption as
            // it is.
            button->setProperty(kHintProperty, node->hint);
            button->installEventFilter(this);
        }
        // A hint shown by a hovered action would otherwise stay in the title after the menu
        // closes, as actions report hovering but not its end.
        connect(menu, &QMenu::aboutToHide, this, &InserterToolbar::RestoreCaption);
        AddChildren(menu, *node, imageOf);
        buttonActions_.append(insertWidget(closeAction_, button));
        menuButtons_.append(button);
    }
}

QList<QMenu*> InserterToolbar::Menus() const
{
    QList<QMenu*> menus;
    for (QToolButton* button : menuButtons_)
        menus.append(button->menu());
    return menus;
}

bool InserterToolbar::eventFilter(QObject* watched, QEvent* event)
{
    // The events are only observed: they go on to the base class, and the button still gets its
    // own hover drawing.
    if (event->type() == QEvent::Enter)
        ShowHint(watched->property(kHintProperty).toString());
    else if (event->type() == QEvent::Leave)
        RestoreCaption();
    return QToolBar::eventFilter(watched, event);
}

QMenu* InserterToolbar::AddSubmenu(QMenu* parent, const InserterMenuTree::Node& node,
                                   const std::function<QIcon(int32_t)>& imageOf)
{
    QMenu* menu = parent->addMenu(node.caption);
    QAction* action = menu->menuAction();
    if (imageOf && node.image)
        action->setIcon(imageOf(node.image));
    if (!node.hint.isEmpty()) {
        action->setStatusTip(node.hint);
        action->setToolTip(node.hint);
        // The lambda holds a copy of the text, so it does not depend on the node living on.
        const QString hint = node.hint;
        connect(action, &QAction::hovered, this, [this, hint] { ShowHint(hint); });
    }
    AddChildren(menu, node, imageOf);
    return menu;
}

void InserterToolbar::AddChildren(QMenu* menu, const InserterMenuTree::Node& node,
                                  const std::function<QIcon(int32_t)>& imageOf)
{
    using Kind = InserterMenuTree::Node::Kind;
    menu->setToolTipsVisible(true);
    for (const auto& child : node.children) {
        if (child->kind == Kind::Separator) {
            menu->addSeparator();
            continue;
        }
        if (child->kind == Kind::Submenu) {
            AddSubmenu(menu, *child, imageOf);
            continue;
        }
        QAction* action = menu->addAction(child->caption);
        if (imageOf && child->image)
            action->setIcon(imageOf(child->image));
        // Set even when empty; Qt then falls back to the action's text for the tool tip.
        action->setStatusTip(child->hint);
        action->setToolTip(child->hint);
        const QString hint = child->hint;
        // The tag is handed through unread; whoever takes itemClicked must know its type and that
        // the entry still exists.
        const void* tag = child->tag;
        connect(action, &QAction::hovered, this, [this, hint] { ShowHint(hint); });
        connect(action, &QAction::triggered, this, [this, tag] { emit itemClicked(tag); });
    }
}

void InserterToolbar::Retire()
{
    hide();
    // From here on neither itemClicked nor closeRequested reaches its receivers, although the
    // object lives until the deferred deletion.
    blockSignals(true);
    if (auto* window = qobject_cast<QMainWindow*>(parentWidget()))
        window->removeToolBar(this);
    // A toolbar built in its place takes its name and its saved place; the
    // window's layout must not find this one under that name meanwhile.
    setObjectName(QString());
    deleteLater();
}

void InserterToolbar::RestoreCaption()
{
    setWindowTitle(caption_);
}

void InserterToolbar::ShowHint(const QString& hint)
{
    // The title is overwritten by hints, which is why the real caption is kept apart in caption_.
    setWindowTitle(hint.isEmpty() ? caption_ : hint);
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_InserterToolbar.cpp"
