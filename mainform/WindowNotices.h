#pragma once
// WindowNotices: how a part of the main window tells the user something, the
// part every host interface of the window's parts (documents, results,
// search) shares. The main window implements it once for all of them.

#include <cstdint>

class OlmTDInfo;
class QWidget;

class WindowNotices {
public:
    virtual ~WindowNotices() = default;

    // The parent of dialogs and the holder of the focus.
    virtual QWidget* Window() = 0;
    // As MainFormServices::ShowStatusMessage and ShowMessageBox.
    virtual int ShowStatusMessage(const char16_t* text, int flags) = 0;
    virtual int ShowMessageBox(const char16_t* content, const char16_t* title, OlmTDInfo* info,
                               const char16_t* instruction, uint32_t flags) = 0;
};
