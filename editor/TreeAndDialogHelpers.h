#pragma once
// Small helpers for the file dialogs and the tree views of the option windows.

#include "foundation/StrStoreW.h"

class QFileDialog;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Presets a file dialog with the path's file name and folder (an empty path
// clears both). Other dialogs are left alone.
void SetDialogInitialDir(QWidget* dialog, const StrStoreW& path);

// The first item, depth first, whose text equals text ignoring case; null without one.
QTreeWidgetItem* FindTreeNodeByText(const QTreeWidget* tree, const QString& text);
// Deletes that item with its children; true when one was found.
bool DeleteTreeNodeByText(QTreeWidget* tree, const QString& text);
// Makes that item visible and selects it alone; the item, or null.
QTreeWidgetItem* SelectTreeNodeByText(QTreeWidget* tree, const QString& text);
// The item's text after its ancestors' texts, root first, each followed by " > ".
StrStoreW& GetTreeNodePath(StrStoreW& out, const QTreeWidgetItem* node);
