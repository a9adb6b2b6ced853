#pragma once
// ResultsWindowHost: what the results window needs of the main window, and
// all it reaches of it: telling the user, the current document and editor
// view, starting a validation, and applying the interface settings after the
// window is shown or hidden. The main window implements it.

#include "mainform/WindowNotices.h"

#include <cstdint>

class EditView;
class OlmTDInfo;
class QObject;
class QWidget;
class fileinfoclass;

class ResultsWindowHost : public WindowNotices {
public:
    virtual ~ResultsWindowHost() = default;

    // --- Telling the user ----------------------------------------------------------------
    // Window, ShowStatusMessage and ShowMessageBox come from WindowNotices.
    // The notices of TZOVQEFormFlags' kNotAvailable... bits.
    virtual void ShowNotAvailable(uint8_t flags) = 0;

    // --- The current document and view ------------------------------------------------------
    virtual fileinfoclass* GetCurrentFileInfo() = 0;
    virtual EditView* GetCurrentEditView() = 0;

    // --- Validation and settings -----------------------------------------------------------
    // As TZOVQEForm::ValidateIt and the Validate command.
    virtual int ValidateIt(QObject* sender, fileinfoclass* document, int flags, int mode) = 0;
    virtual void ToolsValidateClick(QObject* sender) = 0;
    // The interface settings applied again (TZOVQEFormFlags' kApply... bits).
    virtual int ApplyInterfaceSettings(int flags) = 0;
};
