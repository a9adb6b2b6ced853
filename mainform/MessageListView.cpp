/*
 * Shows messages as flat, single-selection rows and reports focus and copy requests as signals.
 * Selection is read through the selection model, and SelectedMessage builds on SelectedRow to
 * fetch the object behind the row. ReturnFocus and focusInEvent share returningFocus_, which tells
 * a programmatic return from an entry by the user.
 */
#include "mainform/MessageListView.h"

#include "editor/MessagesModel.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>

MessageListView::MessageListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);   // the document sorts its messages itself
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(true);
    header()->setSortIndicatorShown(false);
    // The selected message stays visible while the editor has the focus.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
}

int MessageListView::SelectedRow() const
{
    // The selection model is null until a model is set; that case gives an empty list and so -1.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

msginfoclass* MessageListView::SelectedMessage() const
{
    const int row = SelectedRow();
    // A row of 0 or more implies a model, so model() needs no check here. The role carries an
    // untyped pointer, which must really point to a msginfoclass for the cast to hold.
    return row < 0 ? nullptr : static_cast<msginfoclass*>(model()->index(row, 0).data(MessagesModel::kMessageRole).value<void*>());
}

void MessageListView::SelectRow(int row)
{
    const QModelIndex index = model() ? model()->index(row, 0) : QModelIndex();
    // A missing model, a negative row and a row past the end all stop here, leaving the present
    // selection as it was.
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void MessageListView::ReturnFocus()
{
    // The flag must be set before setFocus, which can call focusInEvent before returning;
    // otherwise entered() would be emitted for this return too.
    returningFocus_ = true;
    setFocus(Qt::OtherFocusReason);
    returningFocus_ = false;
}

void MessageListView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (!returningFocus_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        emit entered();
}

void MessageListView::keyPressEvent(QKeyEvent* event)
{
    // The view would copy the current cell by itself; the window copies the whole message.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl need only be among the modifiers, so Ctrl+Shift+C is handled here as well.
        event->accept();
        emit copyRequested();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_MessageListView.cpp"
