/*
 * Translates between cursor numbers and Qt shapes, keeps the application-wide cursor, and saves
 * and restores interface state for a scope. The constructor reads what the flags name, and the
 * destructor writes it back. All scopes share one ScreenCursorState, so nested scopes have to end
 * in the reverse order of their making: an inner one puts back the hourglass it found, the outer
 * one the cursor from before.
 */
#include "gui/WindowControl.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include <iterator>

namespace platform {
namespace {

struct CursorMapping {
    int16_t number;
    Qt::CursorShape shape;
};

// The order matters where a shape occurs twice, as CursorNumberFor takes the first: Qt::WaitCursor
// gives crHourGlass and not crSQLWait, Qt::ForbiddenCursor gives crNoDrop and not crNo. A
// control's cursor saved and restored that way still has the same shape.
const CursorMapping kCursorMappings[] = {
    {crArrow, Qt::ArrowCursor},
    {crCross, Qt::CrossCursor},
    {crIBeam, Qt::IBeamCursor},
    {crSizeNESW, Qt::SizeBDiagCursor},
    {crSizeNS, Qt::SizeVerCursor},
    {crSizeNWSE, Qt::SizeFDiagCursor},
    {crSizeWE, Qt::SizeHorCursor},
    {crUpArrow, Qt::UpArrowCursor},
    {crHourGlass, Qt::WaitCursor},
    {crDrag, Qt::DragMoveCursor},
    {crNoDrop, Qt::ForbiddenCursor},
    {crHSplit, Qt::SplitHCursor},
    {crVSplit, Qt::SplitVCursor},
    {crMultiDrag, Qt::DragCopyCursor},
    {crSQLWait, Qt::WaitCursor},
    {crNo, Qt::ForbiddenCursor},
    {crAppStart, Qt::BusyCursor},
    {crHelp, Qt::WhatsThisCursor},
    {crHandPoint, Qt::PointingHandCursor},
    {crSizeAll, Qt::SizeAllCursor},
};

struct ScreenCursorState {
    int16_t cursor = crDefault;
    // Tells our entry from one that other code pushed, which must not be popped or changed in its
    // place.
    bool overridden = false; // whether our entry is on the override stack
};

ScreenCursorState& State()
{
    static ScreenCursorState state;
    return state;
}

} // namespace

Qt::CursorShape CursorShapeFor(int16_t cursor)
{
    for (const CursorMapping& mapping : kCursorMappings) {
        if (mapping.number == cursor)
            return mapping.shape;
    }
    return Qt::ArrowCursor;
}

int16_t CursorNumberFor(Qt::CursorShape shape)
{
    for (const CursorMapping& mapping : kCursorMappings) {
        if (mapping.shape == shape)
            return mapping.number;
    }
    return crDefault;
}

int16_t ScreenCursor() { return State().cursor; }

void SetScreenCursor(int16_t cursor)
{
    ScreenCursorState& state = State();
    state.cursor = cursor;
    if (!qGuiApp)
        return; // no application, no screen: only the value is kept
    // Qt's override cursors form a stack, and each push needs its own pop. Going from crDefault to
    // crHourGlass pushes, on to crAppStart only changes that entry, and back to crDefault pops it;
    // a second crDefault does nothing.
    if (cursor == crDefault) {
        if (state.overridden)
            QGuiApplication::restoreOverrideCursor();
        state.overridden = false;
    } else if (state.overridden) {
        QGuiApplication::changeOverrideCursor(QCursor(CursorShapeFor(cursor)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(CursorShapeFor(cursor)));
        state.overridden = true;
    }
}

} // namespace platform

namespace {

QString ControlText(const QWidget& control)
{
    // The same order of types as in SetControlText, so that a text is written back to the property
    // it was read from.
    if (auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(&control))
        return edit->text();
    return control.windowTitle();
}

void SetControlText(QWidget& control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(&control))
        edit->setText(text);
    else
        control.setWindowTitle(text);
}

// A widget without a cursor of its own has crDefault.
int16_t ControlCursor(const QWidget& control)
{
    // Without this test cursor() would give the shape inherited from the parent, and restoring it
    // would fix that shape on the control.
    if (!control.testAttribute(Qt::WA_SetCursor))
        return platform::crDefault;
    return platform::CursorNumberFor(control.cursor().shape());
}

void SetControlCursor(QWidget& control, int16_t cursor)
{
    if (cursor == platform::crDefault)
        control.unsetCursor();
    else
        control.setCursor(platform::CursorShapeFor(cursor));
}

} // namespace

WindowControl::WindowControl(uint32_t flags, QWidget* control) : WindowControl(flags, control, nullptr) {}

WindowControl::WindowControl(uint32_t flags, QWidget* control, QAction* toolbarItem)
    : control_(control), toolbarItem_(toolbarItem), flags_(flags)
{
    if (flags_ & kScreenCursor) {
        savedScreenCursor_ = platform::ScreenCursor();
        spareScreenCursor_ = savedScreenCursor_;
        currentScreenCursor_ = savedScreenCursor_;
    }
    // A null control is allowed; its text and cursor are then neither saved nor restored.
    if ((flags_ & kControlText) && control_)
        savedText_ = StrStoreW(ControlText(*control_));
    if ((flags_ & kControlCursor) && control_) {
        savedControlCursor_ = ControlCursor(*control_);
        spareControlCursor_ = savedControlCursor_;
        currentControlCursor_ = savedControlCursor_;
    }
}

WindowControl::~WindowControl()
{
    if (flags_ & kScreenCursor)
        platform::SetScreenCursor(savedScreenCursor_);
    // The QPointer turns null when the control is destroyed, so the test has to be made again
    // here.
    if ((flags_ & kControlText) && control_)
        SetControlText(*control_, savedText_.toQString());
    if ((flags_ & kControlCursor) && control_)
        SetControlCursor(*control_, savedControlCursor_);
}

void WindowControl::setScreenCursor(int16_t cursor)
{
    if (cursor == currentScreenCursor_)
        return;
    platform::SetScreenCursor(cursor);
    currentScreenCursor_ = cursor;
}
