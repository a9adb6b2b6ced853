/*
 * Holds one cause of failure for the whole process and builds the sentences that go into it. The
 * Of functions only compose text; the caller passes the result to Set, and Last returns it until
 * Clear or another Set replaces it.
 */
#include "engine/core/EngineRunFailure.h"

#include "engine/core/EngineFileText.h"

#include <cstring>

namespace {

// Begins with a space because it is appended to a finished sentence.
constexpr char kDocumentUnchanged[] = " The document itself is unchanged.";

// A static inside the function is constructed at first use, so it is ready whenever it is asked
// for. Last hands out a reference to it, whose content changes with the next Set or Clear.
std::u16string& Storage()
{
    static std::u16string cause;
    return cause;
}

// Whole seconds are shown without a decimal: 1000 ms gives "1 second", 30000 gives "30 seconds"
// and 1500 gives "1.5 seconds".
QString Seconds(std::chrono::milliseconds limit)
{
    const double seconds = double(limit.count()) / 1000.0;
    const QString number = limit.count() % 1000 == 0 ? QString::number(limit.count() / 1000)
                                                      : QString::number(seconds, 'f', 1);
    return number + (limit.count() == 1000 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}

std::u16string Words(const QString& text)
{
    return (text + QLatin1String(kDocumentUnchanged)).toStdU16String();
}

} // namespace

namespace EngineRunFailure {

const std::u16string& Last()
{
    return Storage();
}

void Clear()
{
    Storage().clear();
}

void Set(std::u16string cause)
{
    Storage() = std::move(cause);
}

// Uses units of 1024: 629145600 bytes give "600 MB" and 1610612736 give "1.5 GB". Megabytes are
// cut off, not rounded, so one byte less than a gigabyte reads "1023 MB".
QString MemorySize(uint64_t bytes)
{
    constexpr double kGigabyte = 1024.0 * 1024.0 * 1024.0;
    if (bytes >= uint64_t(kGigabyte))
        return QString::number(double(bytes) / kGigabyte, 'f', 1) + QStringLiteral(" GB");
    return QString::number(bytes >> 20) + QStringLiteral(" MB");
}

std::u16string OfWorker(const WorkerProcess::Run& run, std::chrono::milliseconds limit, const QString& workerPath)
{
    using Outcome = WorkerProcess::Outcome;
    switch (run.outcome) {
    case Outcome::OutOfMemory:
        return Words(QStringLiteral("The check of this document ran out of memory (limit %1) and was stopped.")
                         .arg(MemorySize(run.memoryLimit)));
    case Outcome::TimedOut:
        return Words(QStringLiteral("The check of this document took longer than %1 and was stopped.")
                         .arg(Seconds(limit)));
    case Outcome::Crashed:
        // A signal number other than 0 means that a signal ended the worker; otherwise the exit
        // status is the useful detail.
        if (run.signal != 0)
            return Words(QStringLiteral("The validator's worker process crashed on this document (signal %1).")
                             .arg(run.signal));
        return Words(QStringLiteral("The validator's worker process failed on this document (exit status %1).")
                         .arg(run.exitStatus));
    case Outcome::NotStarted: {
        QString text = QStringLiteral("The validator's worker process could not be started: %1").arg(workerPath);
        // The system's reason is added only when an error number was recorded.
        if (run.startError != 0)
            text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(run.startError)));
        return (text + QStringLiteral(". It belongs beside the validator library; reinstalling the program "
                                      "restores it."))
            .toStdU16String();
    }
    case Outcome::Answered:
    case Outcome::Cancelled: break;
    }
    // An answered or cancelled run has no cause to report, so the text is empty.
    return {};
}

std::u16string OfGarbledAnswer()
{
    return Words(QStringLiteral("The validator's worker process gave an unreadable answer for this document."));
}

std::u16string OfUnreadableFile(const std::u16string& path)
{
    return QStringLiteral("The file %1 could not be read, or it is larger than %2.")
        .arg(QString::fromStdU16String(path), MemorySize(uint64_t(EngineFileText::kLargestFile)))
        .toStdU16String();
}

std::u16string OfTooLargeText()
{
    return QStringLiteral("The document is larger than %1, the most the validator can check.")
        .arg(MemorySize(uint64_t(EngineFileText::kLargestFile)))
        .toStdU16String();
}

} // namespace EngineRunFailure
