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

// Position text: left, top, width, height and 1 when maximised (the fifth value optional).
// 1 when applied; 0 without a form or with fewer than four values.
int RestoreFormPosition(const StrStoreExW& position, QWidget* form);
// Flag 1 keeps the stored left and top. True when the text was written.
bool SaveFormPosition(StrStoreExW& position, QWidget* form, uint32_t flags);

// 0 normal (only from minimised or maximised), 1 minimised, 2 maximised;
// nothing while the program closes. -1 without a form.
int SetFormWindowState(QWidget* form, int state);
// The steps BringFormToFront takes for a flag word: flag 1 stands for 0x6E,
// or with 0x80 for 0x2E (0x10 and 0x80 kept as given).
uint32_t BringToFrontSteps(uint32_t flags);
// Steps in this order: 0x40 restores the main window, 0x20 restores the form
// when minimised, 2 shows it, 8 raises it, 4 gives it the focus, 0x10 activates it.
int BringFormToFront(QWidget* form, uint32_t flags);
// Puts the window in the topmost band or takes it out, without activating it when on.
bool SetWindowTopmost(QWidget* window, bool on, bool show);
// The main window with flag 1, else null.
QWidget* GetMainFormHandle(void* reserved, uint32_t flags);
void EnableMainForm(bool enabled);
