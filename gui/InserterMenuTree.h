#pragma once
// InserterMenuTree: the menus of an inserter toolbar as plain data: top-level
// menus, nested submenus, items and separators, in the order they show. The
// toolbar builds its widgets from it, and its text form (Dump) is what the
// checked-in menu trees of the shipped configurations are compared with.

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class InserterMenuTree {
public:
    struct Node {
        enum class Kind { Submenu, Item, Separator };
        Kind kind = Kind::Submenu;
        QString caption;
        QString hint;             // a submenu's hint comes from the entry that decorates it
        int32_t image = 0;        // image number of the entry (0: none)
        const void* tag = nullptr;   // the entry the node stands for (a submenu: its decoration)
        std::vector<std::unique_ptr<Node>> children;

        // The first child submenu captioned exactly so, created at the end when missing.
        Node& FindOrAddSubmenu(const QString& name);
        Node& Add(Kind childKind, const QString& childCaption);

    private:
        QHash<QString, Node*> submenus_;   // the first submenu child of each caption
    };

    Node& Root() { return root_; }
    const Node& Root() const { return root_; }
    // One line per node, indented two spaces per depth: "+ " a submenu, "* "
    // an item, "---" a separator; a hint follows after " # ". Line breaks and
    // tabs inside texts are written as \n, \r and \t.
    QString Dump() const;

private:
    Node root_;
};
