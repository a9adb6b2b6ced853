#pragma once
// The busy state of the user interface for the length of an operation: a
// WindowControl on the stack saves what its flags name, the operation changes
// the cursor or a caption, and the destructor restores everything on every
// way out, exceptions included.
//
//     WindowControl busy(WindowControl::kScreenCursor, mainWindow);
//     busy.setScreenCursor(platform::crHourGlass);
//     ... the work ...

#include "foundation/StrStoreW.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

class QAction;

namespace platform {

// Cursor numbers as callers store and pass them. crDefault means "no cursor
// of our own": the screen shows each window's cursor, a control its default.
enum : int16_t {
    crDefault = 0,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
};

// The Qt shape of a cursor number; numbers not listed give the arrow.
Qt::CursorShape CursorShapeFor(int16_t cursor);
// The cursor number of a Qt shape (the first listed for it); shapes not
// listed give crDefault.
int16_t CursorNumberFor(Qt::CursorShape shape);

// The application-wide cursor. All code changes it through these two, which
// keep at most one entry of ours on the application's override-cursor stack:
// crDefault removes it, any other number sets or changes it.
int16_t ScreenCursor();
void SetScreenCursor(int16_t cursor);

} // namespace platform

class WindowControl {
public:
    // What the scope saves and restores.
    enum : uint32_t {
        kScreenCursor = 0x1,   // the application-wide cursor
        kControlText = 0x2,    // the control's text (see below)
        kToolbarItem = 0x4,    // the toolbar item is accepted and kept; nothing is saved for it
        kControlCursor = 0x8,  // the control's own cursor
    };

    // The control's text is the text of a QLabel, QAbstractButton or QLineEdit
    // and the window title of any other widget (for a form, its caption). A
    // control without a cursor of its own gets none back; Qt gives a top-level
    // window the arrow then. A control destroyed during the scope is skipped.
    WindowControl(uint32_t flags, QWidget* control);
    WindowControl(uint32_t flags, QWidget* control, QAction* toolbarItem);
    ~WindowControl();
    WindowControl(const WindowControl&) = delete;
    WindowControl& operator=(const WindowControl&) = delete;

    // Sets the application-wide cursor when cursor differs from the one this
    // scope last set (or found), and records it.
    void setScreenCursor(int16_t cursor);

    QWidget* control() const { return control_; }
    QAction* toolbarItem() const { return toolbarItem_; }
    uint32_t flags() const { return flags_; }

private:
    QPointer<QWidget> control_;
    QAction* toolbarItem_ = nullptr;
    uint32_t flags_ = 0;
    StrStoreW savedText_;
    StrStoreW secondText_;  // stays empty
    int16_t savedScreenCursor_ = platform::crDefault;
    int16_t spareScreenCursor_ = platform::crDefault;
    int16_t currentScreenCursor_ = platform::crDefault;
    int16_t savedControlCursor_ = platform::crDefault;
    int16_t spareControlCursor_ = platform::crDefault;
    int16_t currentControlCursor_ = platform::crDefault;
};
