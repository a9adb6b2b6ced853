/*
 * Reads the run's settings from the environment on first use and keeps them until a reset, after
 * which the next call reads them again. Log lines go to the file named there.
 */
#include "gui/DialogEnvironment.h"

#include <QFile>

#include <cstdio>
#include <memory>

namespace platform {
namespace {

AutomatedRun ReadEnvironment()
{
    AutomatedRun run;
    const QString scriptFile = qEnvironmentVariable("ZOV_DIALOG_SCRIPT");
    run.logFile = qEnvironmentVariable("ZOV_DIALOG_LOG");
    // A log file alone is enough to make the run active; the script then stays as
    // default-constructed.
    run.active = !scriptFile.isEmpty() || !run.logFile.isEmpty();
    if (!scriptFile.isEmpty()) {
        QStringList errors;
        run.script = DialogScript::Load(scriptFile, &errors);
        // Script errors are only reported; the run goes on with what Load returned.
        for (const QString& error : errors)
            std::fprintf(stderr, "dialog script: %s\n", error.toUtf8().constData());
    }
    return run;
}

std::unique_ptr<AutomatedRun>& Slot()
{
    static std::unique_ptr<AutomatedRun> run;
    return run;
}

} // namespace

const AutomatedRun& DialogEnvironment()
{
    std::unique_ptr<AutomatedRun>& run = Slot();
    if (!run)
        run = std::make_unique<AutomatedRun>(ReadEnvironment());
    return *run;
}

// Ends the life of the object that earlier DialogEnvironment references point to.
void ResetDialogEnvironment() { Slot().reset(); }

void AppendToDialogLog(const QByteArray& line)
{
    const QString& file = DialogEnvironment().logFile;
    if (file.isEmpty())
        return;
    // Opened and closed for each line, and a failure is reported without stopping the caller.
    QFile log(file);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append) || log.write(line + '\n') < 0)
        std::fprintf(stderr, "dialog log: cannot write %s\n", file.toUtf8().constData());
}

} // namespace platform
