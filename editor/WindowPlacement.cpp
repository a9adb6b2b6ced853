/*
 * Keeps windows within reach on the desktop and carries their place to and from a list of
 * integers. The placement functions funnel into one KeepRectOnDesktop, which moves a rectangle but
 * leaves its size alone. SaveFormPosition and RestoreFormPosition are the two ends of the same
 * five-value text. State changes go through SetFormWindowState, which does nothing while the
 * program closes; BringFormToFront uses it for its restore steps.
 */
#include "editor/WindowPlacement.h"

#include "editor/MainFormServices.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "foundation/IntStoreW.h"
#include "foundation/StrStoreExW.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// How close to the desktop's right or bottom edge a window may begin.
constexpr int32_t kEdgeMargin = 50;

// Tests each pointer on the way, so it can be asked before prg is set up; the answer is then
// false.
bool ProgramIsClosing()
{
    return prg && prg->Volatile && prg->Volatile->Closing;
}

void KeepTopLeft(int32_t& left, int32_t& top, const QRect& desktop)
{
    if (top < desktop.top())
        top = desktop.top();
    if (left < desktop.left())
        left = desktop.left();
}

} // namespace

QRect DesktopRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

// On a desktop of 1920 by 1080 at 0,0, a window of 800 by 600 at left 1900 is past 1870 and moves
// to 1120; at left 1800 it stays, although part of it hangs over the edge.
bool KeepRectOnDesktop(int32_t& left, int32_t& top, int32_t& width, int32_t& height, const QRect& desktop)
{
    const int32_t oldLeft = left;
    const int32_t oldTop = top;
    // Windows rectangles: right and bottom lie just outside.
    const int32_t right = desktop.x() + desktop.width();
    // Computed from y and height because QRect::bottom() is one less, for historical reasons.
    const int32_t bottom = desktop.y() + desktop.height();
    if (top < desktop.top())
        top = desktop.top();
    else if (top >= bottom - kEdgeMargin)
        top = bottom - height;
    if (left < desktop.left())
        left = desktop.left();
    else if (left >= right - kEdgeMargin)
        left = right - width;
    // Aligning to the right or bottom can push a large window past the other edge: with height
    // 1200 on a desktop 1080 high, top becomes -120 and is brought back to 0 here.
    KeepTopLeft(left, top, desktop);
    return left != oldLeft || top != oldTop;
}

bool KeepRectOnDesktop(int32_t& left, int32_t& top, int32_t& width, int32_t& height)
{
    return KeepRectOnDesktop(left, top, width, height, DesktopRect());
}

void KeepFormOnDesktop(QWidget* form)
{
    if (!form)
        return;
    int32_t left = form->x();
    int32_t top = form->y();
    int32_t width = form->width();
    int32_t height = form->height();
    // Moved only when something changed, so a form already in reach gets no needless move.
    if (KeepRectOnDesktop(left, top, width, height))
        form->move(left, top);
}

void SetFormBoundsOnDesktop(QWidget* form, const int32_t* left, const int32_t* top, const int32_t* width,
                            const int32_t* height)
{
    if (!form)
        return;
    int32_t x = left ? *left : form->x();
    int32_t y = top ? *top : form->y();
    int32_t w = width ? *width : form->width();
    int32_t h = height ? *height : form->height();
    // Works on local copies; the caller's values stay as they were even when the form ends up
    // elsewhere.
    KeepRectOnDesktop(x, y, w, h);
    form->move(x, y);
    form->resize(w, h);
}

void GetDefaultMainFormSize(int32_t& width, int32_t& height, const QSize& desktop)
{
    // Either dimension is enough for the small size. A 1920 by 1080 screen with a 40-pixel taskbar
    // leaves 1040 in height, so it gets 750 by 442.
    const bool small = desktop.width() < 1280 || desktop.height() < 1050;
    width = small ? 750 : 850;
    height = small ? 442 : 650;
}

void GetDefaultMainFormSize(int32_t& width, int32_t& height)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    GetDefaultMainFormSize(width, height, screen ? screen->availableGeometry().size() : QSize(1024, 768));
}

int RestoreFormPosition(const StrStoreExW& position, QWidget* form)
{
    IntStoreW values;
    if (!form || position.parseIntList(values) < 4)
        return 0;
    int32_t left = values[0];
    int32_t top = values[1];
    const int32_t width = values[2];
    const int32_t height = values[3];
    // A width or height of zero or less, such as the -1 that SaveFormPosition fills in for unknown
    // values, leaves the form where it is.
    if (width > 0 && height > 0)
        SetFormBoundsOnDesktop(form, &left, &top, &width, &height);
    if (values.getCount() >= 5 && (values[4] & kPositionMaximised)) {
        // SaveFormPosition takes a maximised window's values from normalGeometry, which leaves out
        // the frame. setGeometry leaves it out as well, so the normal rectangle is given back in
        // the same terms before the state is added.
        form->setGeometry(QRect(values[0], values[1], width, height));
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
    }
    return 1;
}

bool SaveFormPosition(StrStoreExW& position, QWidget* form, uint32_t flags)
{
    if (!form)
        return false;
    IntStoreW values;
    position.parseIntList(values);
    // Stored values survive and missing ones become -1. A minimised window therefore keeps its
    // stored place, with only the flags value rewritten.
    values.resize(5, -1);
    const Qt::WindowStates state = form->windowState();
    if (state & Qt::WindowMaximized) {
        const QRect normal = form->normalGeometry();
        values[0] = normal.x();
        values[1] = normal.y();
        values[2] = normal.width();
        values[3] = normal.height();
    } else if (!(state & Qt::WindowMinimized)) {
        if (!(flags & kKeepStoredLeftTop)) {
            values[0] = form->x();
            values[1] = form->y();
        }
        values[2] = form->width();
        values[3] = form->height();
    }
    values[4] = (state & Qt::WindowMaximized) ? kPositionMaximised : 0;
    return position.setIntList(values);
}

int SetFormWindowState(QWidget* form, int state)
{
    if (!form)
        return -1;
    if (ProgramIsClosing())
        return 0;
    switch (state) {
    case kWindowMaximised:
        form->showMaximized();
        break;
    case kWindowMinimised:
        form->showMinimized();
        break;
    case kWindowNormal:
        // A window already in the normal state is left alone, since showNormal would also make a
        // hidden one visible.
        if (form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
            form->showNormal();
        break;
    default:
        form->setWindowState(Qt::WindowStates(state));
        break;
    }
    return 0;
}

// Flag 0x1 becomes 0x6F, and 0x81 becomes 0xAF, without the main window's restore. Activation is
// not among the usual steps and has to be asked for.
uint32_t BringToFrontSteps(uint32_t flags)
{
    if (!(flags & kFrontUsualSteps))
        return flags;
    const uint32_t steps = kFrontShow | kFrontFocus | kFrontRaise | kFrontRestoreForm;
    if (flags & kFrontLeaveMainWindow)
        return flags | steps;
    return flags | steps | kFrontRestoreMainWindow;
}

int BringFormToFront(QWidget* form, uint32_t flags)
{
    if (!form)
        return -1;
    const uint32_t steps = BringToFrontSteps(flags);
    if (steps & kFrontRestoreMainWindow) {
        MainFormServices* main = MainForm();
        // Without a main window the form itself stands in, so there is something to restore.
        QWidget* window = main && main->Window() ? main->Window() : form;
        if (window->isMinimized())
            SetFormWindowState(window, kWindowNormal);
    }
    if ((steps & kFrontRestoreForm) && form->isMinimized())
        SetFormWindowState(form, kWindowNormal);
    if (steps & kFrontShow)
        form->show();
    if (steps & kFrontRaise)
        form->raise();
    if (steps & kFrontFocus)
        form->setFocus(Qt::OtherFocusReason);
    if (steps & kFrontActivate)
        form->activateWindow();
    return 0;
}

bool SetWindowTopmost(QWidget* window, bool on, bool show)
{
    if (!window)
        return true;
    // Read before the flag change, which hides the window and would lose the answer.
    const bool visible = window->isVisible();
    window->setAttribute(Qt::WA_ShowWithoutActivating, on);
    // Changing the window's flags hides it; it comes back as it was.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible || show)
        window->show();
    return true;
}

QWidget* GetMainFormHandle(void*, uint32_t flags)
{
    MainFormServices* form = MainForm();
    return (flags & kMainFormHandle) && form ? form->Window() : nullptr;
}

void EnableMainForm(bool enabled)
{
    if (QWidget* window = GetMainFormHandle(nullptr, kMainFormHandle))
        window->setEnabled(enabled);
}
