#pragma once
// What the environment asks of an automated run, shared by the message
// dialogs and the file dialogs: whether dialogs are answered by the dialog
// script instead of the user (ZOV_DIALOG_SCRIPT or ZOV_DIALOG_LOG set), the
// script's rules, and the log file that every dialog is appended to.

#include "gui/DialogScript.h"
#include "gui/WindowControl.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

struct AutomatedRun {
    bool active = false;
    DialogScript script;
    QString logFile;
};

// Read at the first use; ReloadDialogEnvironment (DialogService.h) reads it again.
const AutomatedRun& DialogEnvironment();
void ResetDialogEnvironment();

// Appends one line to the log of the run (nothing without one).
void AppendToDialogLog(const QByteArray& line);

template <class Answer>
struct DialogOutcome {
    Answer answer;
    QString source;   // "responder", "script" or "user"
    bool matched = false;   // a rule of the dialog script chose the answer
};

// The order in which every kind of dialog is answered: a responder installed
// in the process; else, in an automated run, the script's rule or, without
// one, the answer nobody chose; else the user, through show.
template <class Description, class Answer>
DialogOutcome<Answer> AnswerDialog(const Description& description,
                                   const std::function<Answer(const Description&)>& responder,
                                   const std::function<std::optional<Answer>(const DialogScript&)>& fromScript,
                                   const std::function<Answer()>& unchosen, const std::function<Answer()>& show)
{
    if (responder)
        return {responder(description), QStringLiteral("responder"), false};
    const AutomatedRun& run = DialogEnvironment();
    if (!run.active) {
        // Asked in the middle of busy work, the user answers with the ordinary cursor.
        ::WindowControl arrow(::WindowControl::kScreenCursor, nullptr);
        arrow.setScreenCursor(crDefault);
        return {show(), QStringLiteral("user"), false};
    }
    std::optional<Answer> scripted = fromScript(run.script);
    const bool matched = scripted.has_value();
    return {matched ? std::move(*scripted) : unchosen(), QStringLiteral("script"), matched};
}

} // namespace platform
