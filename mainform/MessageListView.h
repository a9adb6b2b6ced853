#pragma once
// The results list: a report view over the message model, one row per
// message with its type, line and text. It only tells the window what the
// user did (entering it, asking to copy); the window decides what follows.
//
// The rows are the model's, drawn on demand at one height, so a list of a
// hundred thousand messages scrolls as fast as a short one.

#include <QTreeView>

class msginfoclass;

class MessageListView : public QTreeView {
    Q_OBJECT

public:
    explicit MessageListView(QWidget* parent = nullptr);

    // The row of the selected message, -1 when none is selected (a current
    // row without selection does not count).
    int SelectedRow() const;
    msginfoclass* SelectedMessage() const;
    // Selects the row alone and scrolls it into view.
    void SelectRow(int row);
    // Gives the list the focus back after the editor took it, without the
    // selection being cleared as entering the list clears it.
    void ReturnFocus();

signals:
    // The user entered the list (by keyboard, mouse or a command), not by
    // activating the window or closing a pop-up menu.
    void entered();
    // Ctrl+C in the list: the selected message is to be copied.
    void copyRequested();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool returningFocus_ = false;
};
