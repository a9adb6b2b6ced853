#pragma once
// Moving the keyboard focus only when it is safe: never while the program
// starts or closes, never to a control that cannot take it.

class QWidget;

// -1 without a control; 0 when nothing was done; 2 when the splash window took the focus, else 1.
int SafeSetFocus(QWidget* control);
// The control becomes the form's focused control: 1, or 0 as SafeSetFocus (and for a missing form).
int SafeSetActiveControl(QWidget* form, QWidget* control);
// Whether the control, or a control inside it, has the keyboard focus.
bool FocusIsInside(const QWidget* control);
