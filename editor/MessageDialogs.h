#pragma once
// The message and task dialog service: every question and message the
// program puts before the user goes through MessageBoxTD (or InputBoxTD),
// which take the arguments of a message box (owner, text, caption, style)
// and an optional OlmTDInfo for everything a message box lacks.
//
// The decision is apart from the display: BuildTaskDialogDescription turns the
// arguments into the dialog's description and makes the record's changes
// that come before the dialog; the dialog service (gui/DialogService.h)
// has it answered by a responder, a dialog script or the
// user; ApplyTaskDialogAnswer makes the record's changes that follow it.
//
// The style is the message box's (platform/SystemMessageBox.h): a button
// group (MB_TYPEMASK) of MB_OK, MB_OKCANCEL, MB_YESNOCANCEL, MB_YESNO or
// Retry Cancel (MB_RETRYCANCEL, and MB_ABORTRETRYIGNORE and
// MB_CANCELTRYCONTINUE shown as such), an icon (MB_ICONMASK) of
// MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING or MB_ICONINFORMATION, and
// MB_SETFOREGROUND, which brings the dialog to the front. Answers: IDOK,
// IDCANCEL, IDRETRY, IDYES, IDNO, and from kFirstCustomButton (100) on the
// record's buttons.

#include "editor/OlmTDInfo.h"
#include "foundation/StrStoreW.h"
#include "gui/DialogDescription.h"

#include <cstdint>

class Exception;
class QObject;
class QWidget;

// The dialog that MessageBoxTD (isInput false) or InputBoxTD (true) shows,
// with the record's changes that come first: the fixed button sets leave
// their OK-removed and Cancel-added bits in the record, once-parts are taken
// out of it, and its verification state follows OlmTDInfo::kVerifyChecked.
platform::DialogDescription BuildTaskDialogDescription(QWidget* owner, const char16_t* text,
                                                       const char16_t* caption, uint32_t style,
                                                       const char16_t* instruction, OlmTDInfo* info, bool isInput);

// The record's changes after the dialog: the verification box's final state
// (OlmTDInfo::kVerifyChecked and verifyState) and the input's text.
void ApplyTaskDialogAnswer(OlmTDInfo* info, const platform::DialogDescription& description,
                           const platform::DialogAnswer& answer);

int MessageBoxTD(QWidget* owner, const char16_t* text, const char16_t* caption, uint32_t style,
                 const char16_t* instruction, OlmTDInfo* info);
// The same dialog with an input field; inputText of the record receives the
// entered text whatever button closed the dialog.
int InputBoxTD(QWidget* owner, const char16_t* text, const char16_t* caption, uint32_t style,
               const char16_t* instruction, OlmTDInfo* info);

// The verification box's click: bit 0 of the verifyState of the record that a
// TaskDialog holds as its tag follows the box.
void VerifyClickCallback(QObject* dialog, bool ticked);

// handle = the owner's window when an owner is given; the record's
// ownerHandle instead when its useOwnerHandle is set.
void GetMessageOwnerHandle(QWidget* owner, QWidget*& handle, const OlmTDInfo* info);

// The plain system message box with the same style; a footer of the record
// follows the text as a paragraph of its own ("WARNING! " before a warning
// footer). The instruction is not shown.
int MessageBoxPlain(QWidget* ownerHandle, const char16_t* text, const char16_t* caption, uint32_t style,
                    const char16_t* instruction, const OlmTDInfo* info);

// Reports an unexpected state and returns code, so that reporting and
// failing are one step: return ShowFunctionError(-11, u"AddNewFileTab", ...).
int ShowFunctionError(int code, const char16_t* functionName, const char16_t* text);
// Kind of ZOVError: a parameter that must not be missing was; any other kind
// reports a failure of this report itself.
inline constexpr int kMissingParameter = 1;
int ZOVError(int code, const char16_t* functionName, int kind);

// out = "Error saving <file>." with the exception's message as more info;
// the record gets the footer that says what to check.
void FormatSaveErrorMessage(StrStoreW& out, const char16_t* fileName, OlmTDInfo* info, const Exception* exception);

// Appends the exception's message to message; false, with a footer in the
// record, when no default printer is set up.
bool AppendPrinterError(const Exception* exception, StrStoreW& message, OlmTDInfo* info);
