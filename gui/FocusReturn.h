#pragma once
// The keyboard focus as it was before a box or a small window took it:
// given back to the control that had it, so that the user's keys go on
// reaching the text they were typing in. A window given the focus as a
// whole would take the keys and do nothing with them.

#include <QPointer>
#include <QWidget>

class FocusReturn {
public:
    // Remembers the control that has the focus now (none when no window of the program has it).
    FocusReturn();

    // The remembered control takes the focus again, in its window, when it
    // still exists and can be seen; otherwise the fallback's window is
    // activated and gets its own last focused control back.
    void giveBack(QWidget* fallback = nullptr) const;

    QWidget* control() const { return focused_; }

private:
    QPointer<QWidget> focused_;
};
