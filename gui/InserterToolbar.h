#pragma once
// InserterToolbar: a dockable toolbar that holds an inserter's menus as a
// row of drop-down menus, with a close button of its own. While an item or a
// decorated submenu is hovered, the toolbar's caption shows its hint. The
// menus take no short cuts: the main menu's mnemonics keep their keys.

#include "gui/InserterMenuTree.h"

#include <QIcon>
#include <QToolBar>

#include <cstdint>
#include <functional>
#include <memory>

class QMenu;
class QToolButton;

class InserterToolbar : public QToolBar {
    Q_OBJECT

public:
    InserterToolbar(const QString& caption, const QString& name, QWidget* parent);
    ~InserterToolbar() override;

    // Replaces the menus with the tree's; imageOf gives an image number's image.
    void Rebuild(std::unique_ptr<InserterMenuTree> tree, const std::function<QIcon(int32_t)>& imageOf);
    const InserterMenuTree* Tree() const { return tree_.get(); }
    // The top-level menus, in their order.
    QList<QMenu*> Menus() const;
    const QString& Caption() const { return caption_; }
    // The caption instead of a hint.
    void RestoreCaption();
    // Leaves the window at once, silent, and is deleted once the event loop
    // that runs now gets control back: the caller may be a handler of one of
    // its own menus, whose code goes on after the handler returns.
    void Retire();
    // What a hovered item shows in the caption (its own caption for an empty hint).
    void ShowHint(const QString& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // An item was clicked; tag is its entry.
    void itemClicked(const void* tag);
    // The close button was pressed.
    void closeRequested();

private:
    void AddChildren(QMenu* menu, const InserterMenuTree::Node& node, const std::function<QIcon(int32_t)>& imageOf);
    QMenu* AddSubmenu(QMenu* parent, const InserterMenuTree::Node& node, const std::function<QIcon(int32_t)>& imageOf);

    QString caption_;
    // One toolbar item per drop-down button, so that a narrow window folds the
    // buttons that do not fit into the toolbar's extension menu.
    QList<QAction*> buttonActions_;
    QAction* closeAction_ = nullptr;
    QList<QToolButton*> menuButtons_;
    QToolButton* closeButton_ = nullptr;
    std::unique_ptr<InserterMenuTree> tree_;
};
