#pragma once
// A button at the right end of a menu bar whose text changes while it is
// shown. The bar sizes its corner widget by the widget's size hint, and only
// when the bar itself is laid out (its menus change, it is resized): the button
// has the bar laid out again when its text changes, and its hint is the width
// the text needs, no less than its minimum, no more than the room the menus
// leave.

#include <QToolButton>

class QMenuBar;

class MenuBarCornerButton : public QToolButton {
public:
    explicit MenuBarCornerButton(QMenuBar* bar);

    QSize sizeHint() const override;

protected:
    void actionEvent(QActionEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The width between the end of the bar's last menu and the bar's end.
    int RoomBesideMenus() const;
    void Fit();

    QMenuBar* bar_;
    int room_ = QWIDGETSIZE_MAX;
    bool fitting_ = false;
};
