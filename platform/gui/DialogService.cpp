/*
 * Answers a dialog from one of three sources, tried in order: an installed responder, the script
 * rules of an automated run, or the user at a real TaskDialog. RunDialog makes that choice and
 * then appends the outcome to the log, if one is named. The responder and the environment settings
 * live in function-local statics; the settings are read at first use and dropped by a reload.
 * Plain system message boxes take the same path once RouteSystemMessageBoxes has been called.
 */
#include "platform/gui/DialogService.h"

#include "platform/SystemMessageBox.h"
#include "platform/gui/DialogScript.h"
#include "platform/gui/TaskDialog.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace platform {
namespace {

// What the environment asks of this run, read once.
struct AutomatedRun {
    bool active = false;
    DialogScript script;
    QString logFile;
};

AutomatedRun ReadEnvironment()
{
    AutomatedRun run;
    const QString scriptFile = qEnvironmentVariable("ZOV_DIALOG_SCRIPT");
    run.logFile = qEnvironmentVariable("ZOV_DIALOG_LOG");
    // A log file alone also makes the run automated: with no rules to match, dialogs get their
    // unchosen answer and nothing is shown.
    run.active = !scriptFile.isEmpty() || !run.logFile.isEmpty();
    if (!scriptFile.isEmpty()) {
        QStringList errors;
        run.script = DialogScript::Load(scriptFile, &errors);
        for (const QString& error : errors)
            std::fprintf(stderr, "dialog script: %s\n", error.toUtf8().constData());
    }
    return run;
}

// RunDialog keeps a reference into this object until its log line is written, so a reload belongs
// between dialogs, not inside one.
std::unique_ptr<AutomatedRun>& Environment()
{
    static std::unique_ptr<AutomatedRun> run;
    if (!run)
        run = std::make_unique<AutomatedRun>(ReadEnvironment());
    return run;
}

DialogResponder& Responder()
{
    static DialogResponder responder;
    return responder;
}

void AppendToLog(const QString& file, const QByteArray& line)
{
    // A failed write is only reported; the dialog's answer still stands.
    QFile log(file);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || log.write(line + '\n') < 0)
        std::fprintf(stderr, "dialog log: cannot write %s\n", file.toUtf8().constData());
}

// Shows the dialog; without a widget application there is nothing to show
// it on, and it gets its unchosen answer.
DialogAnswer ShowDialog(const DialogSpec& spec)
{
    // The cast also gives null when there is no application object at all.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", spec.caption.toUtf8().constData(), spec.content.toUtf8().constData());
        return UnchosenAnswer(spec);
    }
    QWidget* owner = static_cast<QWidget*>(spec.owner);
    TaskDialog dialog(spec, owner ? owner->window() : nullptr);
    dialog.exec();
    return dialog.answer();
}

} // namespace

DialogResponder SetDialogResponder(DialogResponder responder)
{
    // An empty responder hands dialogs back to the script or the user.
    return std::exchange(Responder(), std::move(responder));
}

std::optional<DialogAnswer> RunDialog(const DialogSpec& spec)
{
    const AutomatedRun& run = *Environment();
    DialogAnswer answer;
    QString source;
    bool matched = false;
    try {
        if (Responder()) {
            answer = Responder()(spec);
            source = QStringLiteral("responder");
        } else if (run.active) {
            const std::optional<DialogAnswer> scripted = run.script.Answer(spec);
            matched = scripted.has_value();
            answer = scripted ? *scripted : UnchosenAnswer(spec);
            source = QStringLiteral("script");
        } else {
            answer = ShowDialog(spec);
            source = QStringLiteral("user");
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory yields no answer and no log line; other exceptions pass to the
        // caller.
        return std::nullopt;
    }
    if (!run.logFile.isEmpty())
        AppendToLog(run.logFile, DialogLogLine(spec, answer, source, matched));
    return answer;
}

void RouteSystemMessageBoxes()
{
    SetSystemMessageBoxHandler([](void* owner, std::u16string_view text, std::u16string_view caption,
                                  uint32_t style) {
        const DialogSpec spec =
            PlainDialogSpec(owner, QString::fromUtf16(text.data(), qsizetype(text.size())),
                            QString::fromUtf16(caption.data(), qsizetype(caption.size())), style);
        const std::optional<DialogAnswer> answer = RunDialog(spec);
        return answer ? answer->button : 0;   // 0: the box could not be shown
    });
}

void ReloadDialogEnvironment() { Environment().reset(); }

} // namespace platform
