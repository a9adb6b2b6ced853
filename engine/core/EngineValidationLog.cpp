/*
 * Appends one tab-separated line per run to the log file named in the options: time, input name,
 * kind of run and outcome. Append builds the line from the helpers here, taking the counts when
 * there is a result and the failure's text when there is none. The file is opened and closed on
 * each call, so no state is kept between runs.
 */
#include "engine/core/EngineValidationLog.h"

#include "engine/shared/EngineVocabulary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace zovengine;

namespace {

QString KindText(int kind)
{
    switch (kind) {
    case kValidateHtml: return QStringLiteral("HTML validation");
    case kValidateSpecial: return QStringLiteral("special validation");
    case kValidateCss: return QStringLiteral("CSS validation");
    case kValidateJavaScript: return QStringLiteral("JavaScript validation");
    default:
        // Kinds without a case of their own are looked up as tools; a null name falls back to the
        // bare number, so an unknown kind still gets a readable entry.
        if (const char16_t* tool = EngineVocabulary::ToolName(kind))
            return QString::fromUtf16(tool);
        return QStringLiteral("job %1").arg(kind);
    }
}

QString Plural(int count, const char* word)
{
    // Only 1 takes the singular: 0 gives "0 errors", 1 gives "1 error".
    return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(word)).arg(count == 1 ? "" : "s");
}

} // namespace

namespace EngineValidationLog {

QString FailureText(int failure)
{
    switch (failure) {
    case kNoInput: return QStringLiteral("the input file could not be read");
    case kWorkerNotStarted: return QStringLiteral("the checking process could not be started");
    case kWorkerCrashed: return QStringLiteral("the checking process ended abnormally");
    case kWorkerTimedOut: return QStringLiteral("the time limit was exceeded");
    case kWorkerGarbled: return QStringLiteral("the checking process gave no usable answer");
    case kWorkerOutOfMemory: return QStringLiteral("the checking process ran out of memory");
    case kCancelled: return QStringLiteral("cancelled");
    // An unlisted code keeps its number in the log.
    default: return QStringLiteral("error %1").arg(failure);
    }
}

void Append(const EngineOptions& options, const EngineJob& job, const EngineResult* result, int failure)
{
    // Both the flag and a file name are needed; otherwise nothing on disk is touched.
    if (!options.FlagSet(kLogging, kLoggingOn) || options.logFile.empty())
        return;
    const QString path = QString::fromStdU16String(options.logFile);
    QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\t') +
                   QString::fromStdU16String(job.inputName) + QLatin1Char('\t') + KindText(job.kind) + QLatin1Char('\t');
    // A null result is what marks a failed run; with a result, the failure code is ignored. Counts
    // of 2, 1, 0 and 3 read "2 errors, 1 warning, 0 messages, 3 comments".
    if (result) {
        line += QStringList{Plural(result->counts[kError], "error"), Plural(result->counts[kWarning], "warning"),
                            Plural(result->counts[kMessage], "message"), Plural(result->counts[kComment], "comment")}
                    .join(QStringLiteral(", "));
    } else {
        line += QStringLiteral("failed: ") + FailureText(failure);
    }
    // Opening can create the file but not its folders, so these are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Append mode keeps earlier lines. If the file cannot be opened the entry is dropped, and the
    // caller is not told.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace EngineValidationLog
