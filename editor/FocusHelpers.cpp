/*
 * Guards focus changes with two tests, the program's state and the control's readiness, and tells
 * whether the focus lies within a control.
 */
#include "editor/FocusHelpers.h"

#include "editor/MainFormServices.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"

#include <QApplication>
#include <QWidget>

namespace {

bool ProgramIsBusyStartingOrClosing()
{
    if (QCoreApplication::closingDown())
        return true;
    // Without the program object or its run-time state nothing counts as busy.
    const volatileclass* state = prg ? prg->Volatile.get() : nullptr;
    return state && (state->Closing || (state->StateFlags & volatileclass::StateConstructing));
}

bool CanTakeFocus(const QWidget* control)
{
    // isVisible is also false when a parent is hidden, so a control on an unshown page is refused.
    return control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

} // namespace

int SafeSetFocus(QWidget* control)
{
    if (!control)
        return -1;
    if (ProgramIsBusyStartingOrClosing() || !CanTakeFocus(control))
        return 0;
    control->setFocus(Qt::OtherFocusReason);
    MainFormServices* form = MainForm();
    return form && control == form->SplashWindow() ? 2 : 1;
}

int SafeSetActiveControl(QWidget* form, QWidget* control)
{
    if (!form || !control || ProgramIsBusyStartingOrClosing() || !CanTakeFocus(control))
        return 0;
    control->setFocus(Qt::OtherFocusReason);
    return 1;
}

bool FocusIsInside(const QWidget* control)
{
    const QWidget* focused = QApplication::focusWidget();
    // isAncestorOf does not count the widget itself, so equality is tested apart.
    return control && focused && (control == focused || control->isAncestorOf(focused));
}
