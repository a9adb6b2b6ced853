/*
 * Puts a message dialog to whoever is to answer it and returns the answer. Both forms of RunDialog
 * end in the one taking a show function, which hands AnswerDialog the responder, a script lookup,
 * the unchosen answer and that function as callbacks. The responder is state shared by the whole
 * process. Focus handling and logging wrap around this, so system message boxes routed here get
 * them too.
 */
#include "gui/DialogService.h"

#include "platform/SystemMessageBox.h"
#include "gui/DialogEnvironment.h"
#include "gui/FocusReturn.h"
#include "gui/TaskDialog.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace platform {
namespace {

DialogResponder& Responder()
{
    // Built on first use, so a responder can be installed at any point of start-up. The reference
    // lets SetDialogResponder swap the stored function in place.
    static DialogResponder responder;
    return responder;
}

// Shows the dialog; without a widget application there is nothing to show
// it on, and it gets its unchosen answer.
DialogAnswer ShowDialog(const DialogDescription& description)
{
    // The cast fails for a missing application and for one without widgets alike.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", description.caption.toUtf8().constData(),
                     description.content.toUtf8().constData());
        return UnchosenAnswer(description);
    }
    // A form is a window of its caller's own: without the caller's window it is cancelled.
    if (description.kind == DialogKind::Form) {
        DialogAnswer cancelled = UnchosenAnswer(description);
        cancelled.button = description.escapeAnswer;
        return cancelled;
    }
    QWidget* owner = static_cast<QWidget*>(description.owner);
    // The owner may be a child widget, so its top-level window becomes the parent.
    TaskDialog dialog(description, owner ? owner->window() : nullptr);
    dialog.exec();
    return dialog.answer();
}

} // namespace

DialogResponder SetDialogResponder(DialogResponder responder)
{
    return std::exchange(Responder(), std::move(responder));
}

std::optional<DialogAnswer> RunDialog(const DialogDescription& description)
{
    return RunDialog(description, [&description] { return ShowDialog(description); });
}

std::optional<DialogAnswer> RunDialog(const DialogDescription& description, const std::function<DialogAnswer()>& show)
{
    DialogOutcome<DialogAnswer> outcome;
    // A shown dialog took the keyboard focus; the keys go back where they went before it.
    const FocusReturn focus;
    // Set by whichever path shows the dialog; when none does, the focus is left alone.
    bool shown = false;
    const auto showing = [&show, &shown] {
        shown = true;
        return show();
    };
    try {
        outcome = AnswerDialog<DialogDescription, DialogAnswer>(
            description, Responder(), [&description](const DialogScript& script) { return script.Answer(description); },
            [&description] { return UnchosenAnswer(description); }, showing);
        // A "show" rule comes back as a match with button -1, which is no real button. The user's
        // answer replaces it here, while matched stays true for the log.
        if (outcome.matched && outcome.answer.button == DialogScript::kShowToUser) {
            outcome.answer = showing();
            outcome.source = QStringLiteral("user");
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (shown)
        focus.giveBack(static_cast<QWidget*>(description.owner));
    if (!DialogEnvironment().logFile.isEmpty())
        AppendToDialogLog(DialogLogLine(description, outcome.answer, outcome.source, outcome.matched));
    return outcome.answer;
}

void RouteSystemMessageBoxes()
{
    SetSystemMessageBoxHandler([](void* owner, std::u16string_view text, std::u16string_view caption,
                                  uint32_t style) {
        // The views carry their own lengths and need not end in a null, so the sizes are passed
        // along.
        const DialogDescription description =
            PlainDialogDescription(owner, QString::fromUtf16(text.data(), qsizetype(text.size())),
                            QString::fromUtf16(caption.data(), qsizetype(caption.size())), style);
        const std::optional<DialogAnswer> answer = RunDialog(description);
        return answer ? answer->button : 0;   // 0: the box could not be shown
    });
}

void ReloadDialogEnvironment() { ResetDialogEnvironment(); }

} // namespace platform
