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
// Style bits are the message box's: the button group in bits 0-3 (0 OK,
// 1 OK Cancel, 2 and 6 Retry Cancel, 3 Yes No Cancel, 4 Yes No, 5 Retry
// Cancel) and the icon in bits 4-7 (0x10 error, 0x20 question, 0x30
// warning, 0x40 information); MB_SETFOREGROUND brings the dialog to the
// front. Answers: 1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No, 100 and up the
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
// out of it, and its verification state follows display flag 0x100.
platform::DialogDescription BuildTaskDialogDescription(QWidget* owner, const char16_t* text,
                                                       const char16_t* caption, uint32_t style,
                                                       const char16_t* instruction, OlmTDInfo* info, bool isInput);

// The record's changes after the dialog: the verification box's final state
// (display flag 0x100 and verifyState) and the input's text.
void ApplyTaskDialogAnswer(OlmTDInfo* info, const platform::DialogDescription& spec,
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
// kind 1: a parameter that must not be missing was; any other kind reports
// a failure of this report itself.
int ZOVError(int code, const char16_t* functionName, int kind);

// out = "Error saving <file>." with the exception's message as more info;
// the record gets the footer that says what to check.
void FormatSaveErrorMessage(StrStoreW& out, const char16_t* fileName, OlmTDInfo* info, const Exception* exception);

// Appends the exception's message to message; false, with a footer in the
// record, when no default printer is set up.
bool AppendPrinterError(const Exception* exception, StrStoreW& message, OlmTDInfo* info);
