#include "gui/FocusReturn.h"

#include <QApplication>

FocusReturn::FocusReturn() : focused_(QApplication::focusWidget()) {}

void FocusReturn::giveBack(QWidget* fallback) const
{
    if (focused_ && focused_->isVisible()) {
        focused_->window()->activateWindow();
        focused_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!fallback)
        return;
    QWidget* window = fallback->window();
    window->activateWindow();
    // Not the window itself: a control of it, the one it last had focused.
    if (QWidget* last = window->focusWidget(); last && last != window)
        last->setFocus(Qt::OtherFocusReason);
}
