/*
 * Grows the menu tree and writes it out as text. Add indexes new submenus by caption, and
 * FindOrAddSubmenu looks there before it falls back to Add, so repeated requests for one caption
 * under the same parent share a node. Dump walks depth first from the root's children; the root
 * itself gets no line.
 */
#include "gui/InserterMenuTree.h"

namespace {

QString OneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\n')
            line += QStringLiteral("\\n");
        else if (c == u'\r')
            line += QStringLiteral("\\r");
        else if (c == u'\t')
            line += QStringLiteral("\\t");
        else
            line += c;
    }
    return line;
}

void DumpNode(const InserterMenuTree::Node& node, int depth, QString& out)
{
    using Kind = InserterMenuTree::Node::Kind;
    out += QString(depth * 2, u' ');
    if (node.kind == Kind::Separator) {
        out += QStringLiteral("---\n");
        return;
    }
    out += node.kind == Kind::Submenu ? QStringLiteral("+ ") : QStringLiteral("* ");
    out += OneLine(node.caption);
    if (!node.hint.isEmpty())
        out += QStringLiteral(" # ") + OneLine(node.hint);
    out += u'\n';
    for (const auto& child : node.children)
        DumpNode(*child, depth + 1, out);
}

} // namespace

InserterMenuTree::Node& InserterMenuTree::Node::FindOrAddSubmenu(const QString& name)
{
    if (Node* found = submenus_.value(name))
        return *found;
    return Add(Kind::Submenu, name);
}

InserterMenuTree::Node& InserterMenuTree::Node::Add(Kind childKind, const QString& childCaption)
{
    auto child = std::make_unique<Node>();
    child->kind = childKind;
    child->caption = childCaption;
    // The node stays put on the heap when its owner moves into the vector or the vector grows, so
    // this reference and the pointers in submenus_ keep good.
    Node& added = *child;
    children.push_back(std::move(child));
    // A later submenu of the same caption is added but not indexed.
    if (childKind == Kind::Submenu && !submenus_.contains(childCaption))
        submenus_.insert(childCaption, &added);
    return added;
}

QString InserterMenuTree::Dump() const
{
    QString out;
    for (const auto& child : root_.children)
        DumpNode(*child, 0, out);
    return out;
}
