/*
 * Turns a message-box style call, plus an optional record of extras, into a dialog and the answer
 * its caller gets. MessageBoxTD and InputBoxTD both end in RunTaskDialog, which builds a
 * description, has the dialog service run it and writes the outcome back into the record. That
 * record carries state both ways: building takes out its once-parts and sets button bits, and
 * answering stores the verification state or the entered text. When no dialog can be made, the
 * plain system box asks instead. The error helpers at the end word failures for display.
 */
#include "editor/MessageDialogs.h"

#include "platform/CharClass.h"
#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"
#include "gui/DialogService.h"
#include "gui/TaskDialog.h"

#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

using platform::DialogAnswer;
using platform::DialogButton;
using platform::DialogDescription;

namespace {

// CommonButtons and MayBeCancelled compare whole buttons with ==, so these shared definitions must
// be used on both sides for a match.
const DialogButton kOk{platform::IDOK, QStringLiteral("OK")};
const DialogButton kCancel{platform::IDCANCEL, QStringLiteral("Cancel")};
const DialogButton kRetry{platform::IDRETRY, QStringLiteral("&Retry")};
const DialogButton kYes{platform::IDYES, QStringLiteral("&Yes")};
const DialogButton kNo{platform::IDNO, QStringLiteral("&No")};

// Null becomes a null QString, for which isEmpty() is also true; other text must end in a zero
// unit, as no length is passed.
QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

bool Has(const std::vector<DialogButton>& buttons, int id)
{
    return std::any_of(buttons.begin(), buttons.end(), [id](const DialogButton& button) { return button.id == id; });
}

// The common buttons of the style's button group, then the record's request
// to add Cancel or to remove OK.
std::vector<DialogButton> CommonButtons(uint32_t style, const OlmTDInfo* info)
{
    std::vector<DialogButton> buttons;
    // Three groups share Retry and Cancel, so a caller that passes MB_ABORTRETRYIGNORE gets no
    // Abort or Ignore button to answer with. An unlisted group leaves the list empty.
    switch (style & platform::MB_TYPEMASK) {
    case platform::MB_OK: buttons = {kOk}; break;
    case platform::MB_OKCANCEL: buttons = {kOk, kCancel}; break;
    case platform::MB_ABORTRETRYIGNORE:
    case platform::MB_RETRYCANCEL:
    case platform::MB_CANCELTRYCONTINUE: buttons = {kRetry, kCancel}; break;
    case platform::MB_YESNOCANCEL: buttons = {kYes, kNo, kCancel}; break;
    case platform::MB_YESNO: buttons = {kYes, kNo}; break;
    default: break;
    }
    // The Has test prevents a second Cancel: MB_YESNO becomes Yes, No, Cancel, while MB_OKCANCEL
    // stays as it is.
    if (info && (info->displayFlags & OlmTDInfo::kAddCancel) && !Has(buttons, kCancel.id))
        buttons.push_back(kCancel);
    if (info && (info->displayFlags & OlmTDInfo::kRemoveOk))
        std::erase(buttons, kOk);
    return buttons;
}

// Esc and the close box work when the common buttons are exactly OK, or
// exactly Yes and No, or include Cancel.
bool MayBeCancelled(const std::vector<DialogButton>& common)
{
    // The comparison covers count and order as well as content, so Retry alone or No before Yes
    // would not match. OK alone and Yes/No qualify although they hold no Cancel button.
    return common == std::vector<DialogButton>{kOk} || common == std::vector<DialogButton>{kYes, kNo} ||
           Has(common, kCancel.id);
}

// The save or reload set: its buttons, its default, and OK removed and
// Cancel added (unless asked not to) in the record, where they stay.
void AddFixedSet(OlmTDInfo& info, std::vector<QString>& captions, int& defaultButton)
{
    const uint32_t flags = info.displayFlags;
    // Save is tested first and wins when both set bits are on. The captions are assigned, not
    // appended, so this must run before the record's own captions are added.
    if (flags & OlmTDInfo::kSaveButtons) {
        captions = {QStringLiteral("&Save"), QStringLiteral("Do&n't Save")};
        defaultButton = 0;
    } else if (flags & OlmTDInfo::kReloadButtons) {
        captions = {QStringLiteral("&Reload"), QStringLiteral("Do&n't Reload")};
        if (flags & OlmTDInfo::kReloadAllButton)
            captions.push_back(QStringLiteral("Reload &All"));
        defaultButton = platform::kFirstCustomButton;
    } else {
        return;
    }
    // CommonButtons reads these bits later to shape the style's group. With MB_OK and the save
    // set, OK goes and Cancel comes, leaving Save, Don't Save, Cancel.
    info.displayFlags |= OlmTDInfo::kRemoveOk;
    if (!(flags & OlmTDInfo::kNoCancelInSet))
        info.displayFlags |= OlmTDInfo::kAddCancel;
}

// Takes a part of the record into the dialog; a once-part leaves the record
// with its bit when it was shown.
QString TakePart(StrStoreW& part, OlmTDInfo& info, uint32_t onceBit)
{
    QString text = part.toQString();
    // An empty part keeps its once-bit, so the bit still applies to a text set later. A footer
    // with kFooterOnce shows in one dialog, and the next one has none unless it is set again.
    if (!text.isEmpty() && (info.displayFlags & onceBit)) {
        part.setString(u"");
        info.displayFlags &= ~onceBit;
    }
    return text;
}

// Keeps the two places that hold the tick in step: the display flag that seeds the next dialog,
// and the state bit that VerifyClickCallback also updates while a dialog is open.
void SetVerifyState(OlmTDInfo& info, bool ticked)
{
    if (ticked) {
        info.displayFlags |= OlmTDInfo::kVerifyChecked;
        info.verifyState |= OlmTDInfo::kVerifyTicked;
    } else {
        info.displayFlags &= ~OlmTDInfo::kVerifyChecked;
        info.verifyState &= ~OlmTDInfo::kVerifyTicked;
    }
}

// The record's parts: own buttons, default, footer, details, verification box.
void TakeRecord(OlmTDInfo& info, bool isInput, DialogDescription& description, std::vector<QString>& ownCaptions)
{
    // VerifyClickCallback casts this pointer straight back to OlmTDInfo, so the tag must hold that
    // exact type and the record must live as long as the dialog.
    description.tag = &info;
    if (!isInput)
        AddFixedSet(info, ownCaptions, description.defaultButton);
    // Own captions follow those of a fixed set, which decides their ids: after Save and Don't
    // Save, the record's first button is the third.
    if (info.customButtons) {
        for (uint32_t i = 0; i < info.customButtons->getCount(); ++i)
            ownCaptions.push_back(info.customButtons->getEntry(int(i))->getText().toQString());
    }
    // A default in the record overrides the fixed set's choice; a negative value means the record
    // has none. The value is a button id, not a position.
    if (info.defaultButton >= 0)
        description.defaultButton = info.defaultButton;
    description.footer = TakePart(info.footer, info, OlmTDInfo::kFooterOnce);
    description.footerIcon = description.footer.isEmpty() ? platform::kFooterNoIcon : info.footerIcon;
    description.expandedText = TakePart(info.expandedText, info, OlmTDInfo::kExpandedOnce);
    // Input dialogs stop here: the verification box, links and progress bar are not passed on, and
    // the record's verification state is left untouched.
    if (isInput) {
        description.inputType = info.inputType;
        description.inputText = info.inputText.toQString();
        return;
    }
    if (info.verifyText && !info.verifyText->isEmpty()) {
        description.verifyText = info.verifyText->toQString();
        description.verifyClicked = VerifyClickCallback;
    }
    description.hyperlinks = info.displayFlags & OlmTDInfo::kHyperlinks;
    description.commandLinks = info.displayFlags & OlmTDInfo::kCommandLinks;
    description.progressBar = info.displayFlags & OlmTDInfo::kProgressBar;
    description.verifyChecked = info.displayFlags & OlmTDInfo::kVerifyChecked;
    // The display flag decides the starting state: a tick left in verifyState by an earlier dialog
    // is cleared when kVerifyChecked is off.
    SetVerifyState(info, description.verifyChecked);
}

QString Instruction(const char16_t* caption, const char16_t* instruction, OlmTDInfo* info)
{
    // The record's text comes first, then the argument, then the caption, so a dialog given only a
    // caption repeats it as its instruction. The record's once-bit is used up only when its own
    // text is chosen.
    if (info && !info->instruction.isEmpty())
        return TakePart(info->instruction, *info, OlmTDInfo::kInstructionOnce);
    if (instruction && *instruction)
        return Text(instruction);
    return Text(caption);
}

// The task dialog could not be made: say so, then ask with the plain box.
int ShowWithoutTaskDialog(QWidget* handle, const char16_t* text, const char16_t* caption, uint32_t style,
                          const char16_t* instruction, const OlmTDInfo* info)
{
    platform::ShowSystemMessageBox(handle, u"Failed to create TaskDialog object.", u"Markvane: Error",
                                   platform::MB_ICONERROR | platform::MB_SETFOREGROUND);
    return MessageBoxPlain(handle, text, caption, style, instruction, info);
}

int RunTaskDialog(QWidget* owner, const char16_t* text, const char16_t* caption, uint32_t style,
                  const char16_t* instruction, OlmTDInfo* info, bool isInput)
{
    // Must start as null, because GetMessageOwnerHandle leaves it alone when there is neither an
    // owner nor a handle in the record. The plain box needs it if the dialog cannot be made.
    QWidget* handle = nullptr;
    GetMessageOwnerHandle(owner, handle, info);
    const DialogDescription description =
        BuildTaskDialogDescription(owner, text, caption, style, instruction, info, isInput);
    // An empty optional means that no dialog was made, which differs from a cancelled one:
    // cancelling is an answer with a button id of its own.
    const std::optional<DialogAnswer> answer = platform::RunDialog(description);
    if (!answer)
        return ShowWithoutTaskDialog(handle, text, caption, style, instruction, info);
    // The dialog service has given the focus back to the control that had it.
    ApplyTaskDialogAnswer(info, description, *answer);
    return answer->button;
}

} // namespace

// Call this once per dialog shown. It changes the record, so a second call with the same record
// can give a different description, for instance without a once-footer that the first call took.
DialogDescription BuildTaskDialogDescription(QWidget* owner, const char16_t* text, const char16_t* caption,
                                             uint32_t style, const char16_t* instruction, OlmTDInfo* info,
                                             bool isInput)
{
    DialogDescription description;
    description.kind = isInput ? platform::DialogKind::Input : platform::DialogKind::Task;
    QWidget* handle = nullptr;
    GetMessageOwnerHandle(owner, handle, info);
    description.owner = handle;
    description.caption = Text(caption);
    description.content = Text(text);
    description.expandLabel = QStringLiteral("More...");
    description.collapseLabel = QStringLiteral("Less...");
    description.icon = platform::IconOfStyle(style);
    description.foreground = (style & platform::MB_SETFOREGROUND) != 0;

    std::vector<QString> ownCaptions;
    // Has to come before CommonButtons, which reads the OK and Cancel bits that the fixed sets
    // leave in the record.
    if (info)
        TakeRecord(*info, isInput, description, ownCaptions);
    description.instruction = Instruction(caption, instruction, info);

    // Ids count up from the current list size, so this loop must run before the common buttons are
    // inserted. The reload set with Reload All gets 100, 101 and 102, and a button of the record's
    // own would be 103.
    for (const QString& ownCaption : ownCaptions)
        description.buttons.push_back({platform::kFirstCustomButton + int(description.buttons.size()), ownCaption});
    const std::vector<DialogButton> common = CommonButtons(style, info);
    // An input dialog needs a real Cancel button for Esc to work; OK alone is not enough there,
    // unlike in a task dialog.
    const bool cancellable = isInput ? Has(common, kCancel.id) : MayBeCancelled(common);
    // Callers that pass MB_OK or MB_YESNO must still expect IDCANCEL, although no such button is
    // shown. Zero stands for a dialog that Esc does not close.
    description.escapeAnswer = cancellable ? platform::IDCANCEL : 0;
    description.buttons.insert(description.buttons.end(), common.begin(), common.end());
    // A dialog without any button still closes with OK, as the system's task dialog does.
    if (description.buttons.empty())
        description.buttons.push_back(kOk);
    // The save set's default 0 names no button: the first one is the default then.
    if (!description.HasButton(description.defaultButton))
        description.defaultButton = -1;
    return description;
}

void ApplyTaskDialogAnswer(OlmTDInfo* info, const DialogDescription& description, const DialogAnswer& answer)
{
    if (!info)
        return;
    // Without a verification box, the answer's tick is ignored, so the record's kVerifyChecked bit
    // survives a dialog that never showed it.
    if (description.kind == platform::DialogKind::Input)
        info->inputText = StrStoreW(answer.inputText);
    else if (!description.verifyText.isEmpty())
        SetVerifyState(*info, answer.verifyChecked);
}

int MessageBoxTD(QWidget* owner, const char16_t* text, const char16_t* caption, uint32_t style,
                 const char16_t* instruction, OlmTDInfo* info)
{
    // A record that asks for input turns an ordinary message call into an input box. InputBoxTD
    // goes directly to RunTaskDialog, so the two cannot call each other in a loop.
    if (info && info->inputType != OlmTDInfo::kNoInput)
        return InputBoxTD(owner, text, caption, style, instruction, info);
    return RunTaskDialog(owner, text, caption, style, instruction, info, false);
}

int InputBoxTD(QWidget* owner, const char16_t* text, const char16_t* caption, uint32_t style,
               const char16_t* instruction, OlmTDInfo* info)
{
    return RunTaskDialog(owner, text, caption, style, instruction, info, true);
}

void VerifyClickCallback(QObject* dialog, bool ticked)
{
    // A failed cast or an empty tag makes the click a no-op for the record. Only verifyState
    // changes here; kVerifyChecked follows when ApplyTaskDialogAnswer runs.
    auto* taskDialog = qobject_cast<platform::TaskDialog*>(dialog);
    auto* info = taskDialog ? static_cast<OlmTDInfo*>(taskDialog->tag()) : nullptr;
    if (!info)
        return;
    if (ticked)
        info->verifyState |= OlmTDInfo::kVerifyTicked;
    else
        info->verifyState &= ~OlmTDInfo::kVerifyTicked;
}

void GetMessageOwnerHandle(QWidget* owner, QWidget*& handle, const OlmTDInfo* info)
{
    if (owner)
        handle = owner->window();
    // Comes second so that the record wins over the owner. With useOwnerHandle set, even a null
    // ownerHandle replaces the owner's window and leaves the box without a parent.
    if (info && info->useOwnerHandle)
        handle = info->ownerHandle;
}

int MessageBoxPlain(QWidget* ownerHandle, const char16_t* text, const char16_t* caption, uint32_t style,
                    const char16_t* instruction, const OlmTDInfo* info)
{
    // Null is replaced first, because a u16string must not be constructed from a null pointer.
    std::u16string shown = text ? text : u"";
    if (info && !info->footer.isEmpty()) {
        shown += u"\n\n";
        if (info->footerIcon == platform::kFooterWarningIcon)
            shown += u"WARNING! ";
        shown += info->footer.getString();
    }
    return platform::ShowSystemMessageBox(ownerHandle, shown, caption ? caption : u"", style);
}

int ShowFunctionError(int code, const char16_t* functionName, const char16_t* text)
{
    StrStoreW content(u"Markvane error in function or function call for ");
    content.appendString(functionName);
    content.appendString(u"(): ");
    content.appendString(text);
    // The answer is dropped: whichever way the dialog closes, the caller gets its own code back.
    MessageBoxTD(nullptr, content.getString(), u"Markvane Error",
                 platform::MB_ICONERROR | platform::MB_SETFOREGROUND, u"Error in function or function call.",
                 nullptr);
    return code;
}

int ZOVError(int code, const char16_t* functionName, int kind)
{
    // For any other kind, the report names ZOVError itself rather than functionName, and still
    // returns the caller's code.
    if (kind == kMissingParameter)
        return ShowFunctionError(code, functionName, u"NULL passed for needed parameter");
    return ShowFunctionError(code, u"ZOVError", u"internal error in ZOVError(); an error generated another error");
}

void FormatSaveErrorMessage(StrStoreW& out, const char16_t* fileName, OlmTDInfo* info, const Exception* exception)
{
    // setString discards what out held before. For a.txt and the message Disk full, the result is
    // "Error saving a.txt.", a blank line, then "More info: Disk full".
    out.setString(u"Error saving ");
    out.appendString(fileName);
    out.appendString(u".");
    if (exception && !exception->Message().empty()) {
        out.appendString(u"\n\nMore info: ");
        out.appendString(exception->Message().c_str());
    }
    if (info)
        info->SetFooterInfo(u"Check the path, filename, and disk access rights (is the file read-only?, is it in "
                            u"use by another process?).",
                            0);
}

bool AppendPrinterError(const Exception* exception, StrStoreW& message, OlmTDInfo* info)
{
    const char16_t* error = exception ? exception->Message().c_str() : u"";
    if (*error) {
        message.appendString(u"\n\nError: ");
        message.appendString(error);
    }
    // The whole message must match, apart from case. It has already been appended by now, so the
    // false result adds only the footer, and a missing or empty message returns true with nothing
    // appended.
    if (platform::CompareNoCase(error, u"Invalid (or not set) default system printer") != 0)
        return true;
    if (info)
        info->SetFooterInfo(u"Please make sure that at least one printer has been added (installed) and that a "
                            u"default printer has been set.",
                            0);
    return false;
}
