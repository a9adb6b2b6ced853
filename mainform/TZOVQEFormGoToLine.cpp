// Go to Line/Char: the caret to a line and character position of the current view.

#include "mainform/TZOVQEForm.h"

#include "editor/CursorHelpers.h"
#include "editor/FocusHelpers.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "mainform/ClickFilter.h"
#include "mainform/ProgramState.h"
#include "mainform/SecondaryWindows.h"

#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace {

// The form's fields, in order.
enum : int { kLineField = 0, kCharField = 1 };

// Where the two fields lead: the offset (-1 for nowhere) and which field was refused.
struct GoToLineTarget {
    int32_t offset = -1;
    bool lineInvalid = false;
    bool charInvalid = false;
};

// A field's number, or nothing when its text is not a number.
std::optional<int32_t> FieldNumber(const QString& text)
{
    bool isNumber = false;
    const int32_t value = text.trimmed().toInt(&isNumber);
    return isNumber ? std::optional<int32_t>(value) : std::nullopt;
}

// Lines count from 1 and characters from 1, as the user sees them; a
// character beyond its line's end stands after its last character. Without
// a valid line the character is taken on the caret's line.
GoToLineTarget FindTarget(const EditDocument& document, int32_t caretLine, const QString& lineText,
                          const QString& charText)
{
    GoToLineTarget target;
    int32_t line = -1;
    if (!lineText.isEmpty()) {
        const std::optional<int32_t> number = FieldNumber(lineText);
        if (!number || *number < 1 || *number > document.lineCount()) {
            target.lineInvalid = true;
        } else {
            line = *number - 1;
            target.offset = document.lineStart(line);
        }
    }
    if (!charText.isEmpty()) {
        const std::optional<int32_t> number = FieldNumber(charText);
        if (!number || *number < 1) {
            target.charInvalid = true;
        } else {
            const int32_t used = line >= 0 ? line : caretLine;
            const int32_t character = std::min(*number, document.lineLength(used) + 1);
            target.offset = document.lineStart(used) + character - 1;
        }
    }
    return target;
}

platform::DialogDescription GoToLineDescription(QWidget* owner, int32_t lines)
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = owner;
    description.caption = QStringLiteral("Go To Line");
    description.fields = {{QStringLiteral("Go to &line (1-%1):").arg(lines), QString()},
                   {QStringLiteral("Go to &char position:"), QString()}};
    description.buttons = {{platform::IDOK, QStringLiteral("OK")}, {platform::IDCANCEL, QStringLiteral("Cancel")}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

} // namespace

void TZOVQEForm::WireGoToLineCommands()
{
    commands_.AddEach({EditGoToLine, EditorPopupGoToLine}, [this](QAction* item) { EditGoToLineClick(item); });
    // A click on the caret's position in the status bar asks where to go.
    new ClickFilter(DocLocationStatusBarLabel, [this] { EditorStatusBarLabelClick(kItemLocation); });
}

void TZOVQEForm::EditGoToLineClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished || !CurrentEditView)
        return;
    const QPointer<EditView> view = CurrentEditView;
    const EditDocument* document = view->editDocument();
    if (!document || document->lineCount() == 0) {
        ShowMessageBox(u"This document is empty. Can't go to a line.", u"Markvane: Document Empty", nullptr,
                       u"This document is empty.", kInformationIcon);
        return;
    }
    const int32_t lines = document->lineCount();
    const std::optional<platform::DialogAnswer> answer = RunGoToLineForm(GoToLineDescription(this, lines));
    if (!answer || answer->button != platform::IDOK)
        return;
    // The form's event loop may have let the view or its document go.
    document = view ? view->editDocument() : nullptr;
    if (!document || document->lineCount() == 0)
        return;
    const GoToLineTarget target =
        FindTarget(*document, view->caretLine(), answer->fieldTexts.value(kLineField),
                   answer->fieldTexts.value(kCharField));
    if (target.offset >= 0) {
        SetCursorAndFlash(view, target.offset, kFlashLine);
        view->revealCaretLine();
        SafeSetFocus(view);
    }
    if (target.lineInvalid) {
        const StrStoreW content(QStringLiteral("Valid line numbers are 1 to %1.").arg(lines));
        ShowMessageBox(content.getString(), u"Markvane: Invalid Line Number", nullptr,
                       u"The line number entered is invalid.", kStopIcon);
    } else if (target.charInvalid) {
        ShowMessageBox(u"You've entered an invalid character position.", u"Markvane: Invalid Character Position",
                       nullptr, u"The character position is invalid.", kStopIcon);
    }
}
