#pragma once
// ResultsWindowHost: what the results window needs of the main window, and
// all it reaches of it: telling the user, the current document and editor
// view, starting a validation, and applying the interface settings after the
// window is shown or hidden. The main window implements it.

#include <cstdint>

class EditView;
class OlmTDInfo;
class QObject;
class QWidget;
class fileinfoclass;

class ResultsWindowHost {
public:
    virtual ~ResultsWindowHost() = default;

    // --- Telling the user ----------------------------------------------------------------
    // The parent of dialogs.
    virtual QWidget* Window() = 0;
    // As MainFormServices::ShowStatusMessage and ShowMessageBox.
    virtual int ShowStatusMessage(const char16_t* text, int flags) = 0;
    virtual int ShowMessageBox(const char16_t* content, const char16_t* title, OlmTDInfo* info,
                               const char16_t* instruction, uint32_t flags) = 0;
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
