/*
 * Presets file dialogs and finds, deletes, selects or names tree items. Deleting and selecting
 * both go through the same search, so with duplicate texts they act on the first match only. The
 * search and the path read column 0 alone.
 */
#include "editor/TreeAndDialogHelpers.h"

#include "foundation/PathProcessorW.h"

#include <QFileDialog>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

void SetDialogInitialDir(QWidget* dialog, const StrStoreW& path)
{
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    if (!fileDialog)
        return;
    StrStoreW fileName;
    StrStoreW folder;
    if (!path.isEmpty()) {
        GetFileNamePart(fileName, path.getString(), false);
        folder = path;
        folder.removeLastPathSegment(StrStoreW::kFilePathSegments);
        // An unchanged length means nothing was cut off; without this test the whole path would be
        // passed on as the folder.
        if (folder.getLength() == path.getLength())
            folder.setString(u"");
    }
    fileDialog->setDirectory(folder.toQString());
    fileDialog->selectFile(fileName.toQString());
}

QTreeWidgetItem* FindTreeNodeByText(const QTreeWidget* tree, const QString& text)
{
    if (!tree)
        return nullptr;
    const QString wanted = text.toUpper();
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        if ((*it)->text(0).toUpper() == wanted)
            return *it;
    }
    return nullptr;
}

bool DeleteTreeNodeByText(QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItem* node = FindTreeNodeByText(tree, text);
    // Deleting null does nothing, and an item takes itself out of its tree when destroyed. The
    // return below only compares the pointer.
    delete node;
    return node != nullptr;
}

QTreeWidgetItem* SelectTreeNodeByText(QTreeWidget* tree, const QString& text)
{
    QTreeWidgetItem* node = FindTreeNodeByText(tree, text);
    if (!node)
        return nullptr;
    // Starts at the parent, so the item's own children stay expanded or collapsed as they were.
    for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree->clearSelection();
    tree->setCurrentItem(node);
    node->setSelected(true);
    tree->scrollToItem(node);
    return node;
}

StrStoreW& GetTreeNodePath(StrStoreW& out, const QTreeWidgetItem* node)
{
    QString path;
    // Walks from the item up to the root, putting each ancestor in front: C under B under A gives
    // "C", "B > C", then "A > B > C". A null node leaves the path empty.
    for (const QTreeWidgetItem* item = node; item; item = item->parent())
        path = item == node ? item->text(0) : item->text(0) + QStringLiteral(" > ") + path;
    out = StrStoreW(path);
    return out;
}
