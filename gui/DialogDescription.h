#pragma once
// What a modal message dialog shows and how it was answered, apart from any
// widget: the message-dialog service decides a DialogDescription from its caller's
// arguments, a responder or the user answers it with a DialogAnswer.
//
// Button identifiers are the message-box answers (IDOK and the others of
// platform/SystemMessageBox.h), and 100 and up for buttons of the caller's
// own. Icons are the style's icon bits (MB_ICONERROR and the others) or 0.

#include "platform/SystemMessageBox.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QObject;

namespace platform {

enum class DialogKind {
    Task,   // a task dialog: instruction, content, footer, details, buttons of its own
    Input,  // a task dialog with one input field
    Plain,  // the plain system message box
    Form,   // a window of the caller's own with labelled text fields, shown by its caller
};

inline constexpr int kFirstCustomButton = 100;

// Footer icons.
enum : int {
    kFooterNoIcon = 0,
    kFooterWarningIcon = 1,
    kFooterInformationIcon = 4,
};

// Input kinds; kNoInput for dialogs without an input field.
enum : int {
    kInputLine = 0,
    kInputMemo = 1,
    kInputEditableCombo = 2,
    kInputComboList = 3,
    kInputDate = 4,
    kInputCustom = 5,
    kNoInput = 6,
};

struct DialogButton {
    int id = 0;
    QString caption;   // "&" marks the mnemonic
    bool operator==(const DialogButton&) const = default;
};

// A labelled text field of a form.
struct DialogField {
    QString label;   // "&" marks the mnemonic
    QString text;    // what the field holds when the form opens
    bool operator==(const DialogField&) const = default;
};

struct DialogDescription {
    DialogKind kind = DialogKind::Task;
    // The window the dialog belongs to (a QWidget), or null for none.
    void* owner = nullptr;
    QString caption;
    QString instruction;
    QString content;
    QString footer;
    int footerIcon = kFooterNoIcon;
    QString expandedText;
    QString expandLabel;     // the control that shows the expanded text
    QString collapseLabel;   // the same control while the text is shown
    // In the order shown: the caller's own buttons, then the common ones.
    std::vector<DialogButton> buttons;
    bool commandLinks = false;   // the caller's own buttons as command links
    // The button that Enter presses; -1 for the first button.
    int defaultButton = -1;
    // What Esc and the close box answer; 0 when they do nothing.
    int escapeAnswer = 0;
    uint32_t icon = 0;
    QString verifyText;          // no verification box when empty
    bool verifyChecked = false;
    bool hyperlinks = false;     // <a href> anchors in the texts are links
    bool progressBar = false;    // a busy progress bar
    int inputType = kNoInput;
    QString inputText;
    std::vector<DialogField> fields;   // a form's fields, in the order shown
    bool foreground = false;     // bring the dialog to the front
    uint32_t style = 0;          // the message-box style of a plain box

    // What the caller keeps with the dialog while it runs.
    void* tag = nullptr;
    // Called by a shown dialog whenever the user ticks or clears the verification box.
    std::function<void(QObject* dialog, bool ticked)> verifyClicked;

    bool HasButton(int id) const;
};

struct DialogAnswer {
    int button = 0;
    bool verifyChecked = false;
    QString inputText;
    QStringList fieldTexts{};   // a form's fields as answered, in the order of its fields
};

// The icon of a message-box style: its icon bits when they name one of the
// four icons, else 0.
uint32_t IconOfStyle(uint32_t style);

// The plain system message box of a message-box style: its buttons, Esc
// answer and icon (the style's bits 0-3 and 4-7, MB_SETFOREGROUND).
DialogDescription PlainDialogDescription(void* owner, const QString& text, const QString& caption, uint32_t style);

// A task dialog that only tells something: one OK button, which Esc answers too.
DialogDescription NoticeDescription(void* owner, const QString& caption, const QString& instruction,
                                    const QString& content, uint32_t icon);

// The answer a dialog gets when nobody chooses: its default button when it
// names one, else what Esc answers, else its first button (0 without any).
// The verification box, the input and a form's fields keep their initial state.
DialogAnswer UnchosenAnswer(const DialogDescription& description);

// One line of JSON describing a dialog and its answer (no line break).
// source says who answered: "user", "script" or "responder"; matched whether
// a rule of the dialog script chose the answer.
QByteArray DialogLogLine(const DialogDescription& description, const DialogAnswer& answer, const QString& source,
                         bool matched);

} // namespace platform
