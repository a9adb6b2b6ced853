#pragma once
// Placing windows: keeping them reachable on the desktop, the five-value
// position texts that secondary windows keep in the settings, window state
// and bringing a window to the front.
//
// A window's place is its frame's top-left corner and its client size
// (QWidget::pos and size), which round-trip exactly.

#include <QRect>

#include <cstdint>

class QWidget;
class StrStoreExW;

// The desktop: the virtual screen of all monitors.
QRect DesktopRect();

// A top above the desktop moves to its top, one at or below its bottom less 50
// to the bottom less the height; the same for left and right; then top and
// left are checked again, so a window larger than the desktop keeps its
// title bar reachable. Width and height stay. True when left or top changed.
bool KeepRectOnDesktop(int32_t& left, int32_t& top, int32_t& width, int32_t& height, const QRect& desktop);
bool KeepRectOnDesktop(int32_t& left, int32_t& top, int32_t& width, int32_t& height);
void KeepFormOnDesktop(QWidget* form);
// Null values take the form's own.
void SetFormBoundsOnDesktop(QWidget* form, const int32_t* left, const int32_t* top, const int32_t* width,
                            const int32_t* height);
// 750 by 442 on a desktop narrower than 1280 or lower than 1050 pixels, else 850 by 650.
void GetDefaultMainFormSize(int32_t& width, int32_t& height, const QSize& desktop);
void GetDefaultMainFormSize(int32_t& width, int32_t& height);

// Position text: left, top, width, height and flags (the fifth value optional).
inline constexpr int32_t kPositionMaximised = 0x1;
// 1 when applied; 0 without a form or with fewer than four values.
int RestoreFormPosition(const StrStoreExW& position, QWidget* form);
// Flag of SaveFormPosition.
inline constexpr uint32_t kKeepStoredLeftTop = 0x1;
// True when the text was written.
bool SaveFormPosition(StrStoreExW& position, QWidget* form, uint32_t flags);

// The states of SetFormWindowState; another value is taken as Qt's window state bits.
inline constexpr int kWindowNormal = 0;      // only from minimised or maximised
inline constexpr int kWindowMinimised = 1;
inline constexpr int kWindowMaximised = 2;
// Nothing while the program closes. -1 without a form.
int SetFormWindowState(QWidget* form, int state);
// The steps of BringFormToFront, taken in this order: kFrontRestoreMainWindow,
// kFrontRestoreForm (when minimised), kFrontShow, kFrontRaise, kFrontFocus,
// kFrontActivate.
inline constexpr uint32_t kFrontShow = 0x2;
inline constexpr uint32_t kFrontFocus = 0x4;
inline constexpr uint32_t kFrontRaise = 0x8;
inline constexpr uint32_t kFrontActivate = 0x10;
inline constexpr uint32_t kFrontRestoreForm = 0x20;
inline constexpr uint32_t kFrontRestoreMainWindow = 0x40;
// Stands for the steps show, focus, raise and both restores.
inline constexpr uint32_t kFrontUsualSteps = 0x1;
// With kFrontUsualSteps: the main window is not restored.
inline constexpr uint32_t kFrontLeaveMainWindow = 0x80;
// The steps BringFormToFront takes for a flag word (kFrontActivate and
// kFrontLeaveMainWindow kept as given).
uint32_t BringToFrontSteps(uint32_t flags);
int BringFormToFront(QWidget* form, uint32_t flags);
// Puts the window in the topmost band or takes it out, without activating it when on.
bool SetWindowTopmost(QWidget* window, bool on, bool show);
// Flag of GetMainFormHandle; without it the answer is null.
inline constexpr uint32_t kMainFormHandle = 0x1;
QWidget* GetMainFormHandle(void* reserved, uint32_t flags);
void EnableMainForm(bool enabled);
