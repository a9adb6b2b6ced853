/*
 * Carries out one job from its handles to a result handle or an error code. Run takes the text
 * from a file or from the lines sent, hands it to a worker process or converts the file itself,
 * writes a tool's output back to the file, then counts, logs and registers the result. RunWorker
 * builds the request, waits while windows stay painted, and turns the answer into an EngineResult
 * with spelling messages merged in. Text travels as UTF-8 to and from the worker and as UTF-16 in
 * results. A flag in the shared engine state admits one run at a time.
 */
#include "engine/core/EngineRunner.h"

#include "engine/core/EngineFileText.h"
#include "engine/core/EngineLocation.h"
#include "engine/core/EngineRunFailure.h"
#include "engine/core/EngineMessageBoxes.h"
#include "engine/core/EngineSpellCheck.h"
#include "engine/core/EngineState.h"
#include "engine/core/EngineValidationLog.h"
#include "engine/core/WorkerProcess.h"

#include "foundation/DateTimeFunctions.h"
#include "gui/InputBlocker.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <memory>
#include <optional>

using namespace zovengine;
namespace CodePages = platform::CodePages;

namespace {

// Sets the flag for the lifetime of a scope, so every return from Run clears it. Copying is
// forbidden because a copy's destructor would clear it too early.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

// Whatever is not one of the four validating kinds counts as a tool, so a new validating kind must
// be added here or Run may write its output over the input file.
bool IsTool(int kind)
{
    return kind != kValidateHtml && kind != kValidateSpecial && kind != kValidateCss && kind != kValidateJavaScript;
}

std::string Utf8(std::u16string_view text)
{
    std::string bytes;
    CodePages::Encode(text.data(), text.size(), CodePages::kUtf8, bytes);
    return bytes;
}

std::u16string Utf16(std::string_view bytes)
{
    std::u16string text;
    CodePages::Decode(bytes.data(), bytes.size(), CodePages::kUtf8, text);
    return text;
}

// FormatDate and FormatTime share this signature, so either can be passed in.
std::u16string Formatted(StrStoreW& (*format)(StrStoreW&, const char16_t*, const platform::SYSTEMTIME*),
                         const std::u16string& picture)
{
    StrStoreW text;
    format(text, picture.c_str(), nullptr);
    return std::u16string(text.getString(), text.getLength());
}

// Lines split at line feeds: as many lines as the text had, no extra empty last one.
std::vector<std::u16string> Lines(std::string_view text)
{
    // A text with n line feeds gives n + 1 entries: "a\nb" gives two, and an empty text gives one
    // empty line. Joining the entries with line feeds therefore restores the text, as Run does
    // before writing a file.
    std::vector<std::u16string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(Utf16(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

void SortByPosition(std::vector<EngineMessage>& messages)
{
    std::stable_sort(messages.begin(), messages.end(), [](const EngineMessage& a, const EngineMessage& b) {
        const int64_t lineA = a.line > 0 ? a.line : INT32_MAX;
        const int64_t lineB = b.line > 0 ? b.line : INT32_MAX;
        return lineA != lineB ? lineA < lineB : a.character < b.character;
    });
}

std::shared_ptr<EngineResult> ResultOf(const WorkerResponse& response)
{
    auto result = std::make_shared<EngineResult>();
    result->outcomeFlags = response.outcomeFlags;
    result->failureFlags = response.failureFlags;
    result->resultFlags = response.resultFlags;
    result->changedCount = response.changedCount;
    result->messages.reserve(response.messages.size());
    // UTF-8 never has fewer bytes than the same text has UTF-16 units, so the byte count plus one
    // NUL for each message is enough room.
    result->texts.reserve(response.messageTexts.size() + response.messages.size());
    for (const WorkerMessage& message : response.messages) {
        // EngineResult::Count uses the type as an array index, so a message with a type outside
        // the known range is dropped here.
        if (message.type < kError || message.type > kMessage)
            continue;
        const std::string_view text = response.Text(message);
        result->AddMessage({message.type, std::max(message.line, 0), std::max(message.character, 0),
                            std::max(message.span, 0), message.flags},
                           [&](std::u16string& texts) {
                               const size_t start = texts.size();
                               // Decodes straight into the shared store: it grows to the largest
                               // possible size, then shrinks to the units really written. A
                               // negative count, meaning failure, leaves an empty text.
                               texts.resize(start + CodePages::MaxDecodedUnits(text.size(), CodePages::kUtf8));
                               const int64_t units =
                                   CodePages::Decode(text.data(), text.size(), CodePages::kUtf8, texts.data() + start);
                               texts.resize(start + size_t(std::max<int64_t>(units, 0)));
                           });
    }
    if (response.hasOutput) {
        result->hasOutput = true;
        result->outputLines = Lines(response.output);
    }
    return result;
}

// "Convert text file format": the file's line breaks become line feeds, its
// encoding stays. Needs no worker: nothing is parsed.
std::shared_ptr<EngineResult> ConvertTextFile(const EngineJob& job, const std::optional<EngineFileText>& file)
{
    auto result = std::make_shared<EngineResult>();
    // With no file, or with line feeds already in place, there is nothing to write, and the result
    // has no output.
    if (!file || file->lineBreak == u"\n") {
        result->outcomeFlags |= kOutcomeUnchanged;
        return result;
    }
    // Works on a copy in which only the line break differs, for instance "\r\n" becoming "\n"; the
    // other fields, such as the encoding, go to Write as they were read.
    EngineFileText converted = *file;
    converted.lineBreak.assign(1, u'\n');
    if (!converted.Write(QString::fromStdU16String(job.inputName), file->text)) {
        result->outcomeFlags |= kOutcomeNotReplaced;
        result->failureFlags |= kToolFailed;
        result->AddMessage({kError, 0, 0, 0, kFromEngine},
                           [](std::u16string& texts) { texts += u"The file could not be written."; });
    }
    // The output lines are filled even when the write failed; the flags set above tell the two
    // cases apart.
    result->hasOutput = true;
    result->outputLines = Lines(Utf8(file->text));
    return result;
}

// Keeps the caller's windows painted during a long run; what the user types
// meanwhile is dropped, except Esc, which gives the run up.
bool KeepWindowsPainted(InputBlocker& input)
{
    input.ProcessEvents();
    return !input.EscapePressed();
}

// Returns 0 with `result` set, or an error code with `result` left as it was. Run recognises
// failure by a value below 0 and otherwise uses the result, so each error code returned here must
// be negative.
int RunWorker(const EngineConfiguration& configuration, const EngineJob& job, std::string_view text, void* owner,
              std::shared_ptr<EngineResult>& result)
{
    WorkerRequest request;
    request.kind = job.kind;
    request.switches = configuration.options.CheckSwitches();
    // Without a spell checker in the engine state nothing could use the worker's spelling data, so
    // it is not asked for, even if the option is on.
    if (!EngineState::Instance().spellCheck)
        request.switches &= ~kCheckSpelling;
    request.documentName = Utf8(job.inputName);
    if (job.kind == kToolTidyWithDialog) {
        const int options = EngineMessageBoxes::AskCleanupOptions(EngineMessageBoxes::OwnerWidget(owner));
        // Cancelling the dialog ends the job before a worker is started. No cause is set, since
        // this is not a failure.
        if (options < 0)
            return kCancelled;
        request.cleanupOptions = uint32_t(options);
    } else if (job.kind == kToolTidy) {
        request.cleanupOptions = kCleanupIndent;
    } else if (job.kind == kToolTemplate) {
        request.dateText = Utf8(Formatted(FormatDate, configuration.options.dateFormat));
        request.timeText = Utf8(Formatted(FormatTime, configuration.options.timeFormat));
    }
    request.text = text;

    const QString workerPath = EngineLocation::WorkerPath();
    const std::chrono::milliseconds limit = WorkerProcess::TimeLimit();
    // Lives until the function returns, so input stays blocked through the whole wait; the
    // callback below uses it to paint and to look for Esc.
    InputBlocker input;
    WorkerProcess::Run run = WorkerProcess::Execute(workerPath, WorkerProtocol::EncodeRequestHeader(request), text,
                                                    limit, [&] { return KeepWindowsPainted(input); });
    // A cancelled run sets no cause, so Last stays empty as Run left it.
    if (run.outcome != WorkerProcess::Outcome::Answered && run.outcome != WorkerProcess::Outcome::Cancelled)
        EngineRunFailure::Set(EngineRunFailure::OfWorker(run, limit, workerPath));
    switch (run.outcome) {
    case WorkerProcess::Outcome::Cancelled: return kCancelled;
    case WorkerProcess::Outcome::NotStarted: return kWorkerNotStarted;
    case WorkerProcess::Outcome::Crashed: return kWorkerCrashed;
    case WorkerProcess::Outcome::TimedOut: return kWorkerTimedOut;
    case WorkerProcess::Outcome::OutOfMemory: return kWorkerOutOfMemory;
    case WorkerProcess::Outcome::Answered: break;
    }
    std::optional<WorkerResponse> response = WorkerProtocol::DecodeResponse(run.answer);
    // Swapping with an empty string releases the raw answer's memory before the result is built,
    // which clear() need not do.
    std::string().swap(run.answer);
    if (!response) {
        EngineRunFailure::Set(EngineRunFailure::OfGarbledAnswer());
        return kWorkerGarbled;
    }
    result = ResultOf(*response);
    // Spelling messages are added behind the worker's own, so the list is put back into document
    // order when the check reports a change.
    if (EngineSpellCheck::Run(EngineState::Instance().spellCheck, text, response->spellRuns, *result))
        SortByPosition(result->messages);
    return 0;
}

} // namespace

namespace EngineRunner {

int Run(void* owner, int configurationHandle, int jobHandle)
{
    EngineState& state = EngineState::Instance();
    // Events are processed while a worker runs, so a second call can arrive during the first. It
    // must be turned away before RunningFlag is built, or its destructor would clear the flag of
    // the outer run.
    if (state.running)
        return kBusy;
    // The shared pointers keep the configuration and the job alive until the end, even if their
    // handles are released during the run.
    const std::shared_ptr<EngineConfiguration> configuration =
        state.handles.Share<EngineConfiguration>(configurationHandle);
    const std::shared_ptr<EngineJob> job = state.handles.Share<EngineJob>(jobHandle);
    if (!configuration || !job)
        return kBadArgument;
    const RunningFlag running(state.running);
    // Done after the handle checks, so a busy or badly addressed call leaves the previous cause in
    // place.
    EngineRunFailure::Clear();

    std::optional<EngineFileText> file;
    // Declared at this level because `text` below is only a view: it points into this string or
    // into the job and must not outlive either.
    std::string fileText;
    if (job->InputIsFile()) {
        file = EngineFileText::Read(QString::fromStdU16String(job->inputName), job->codePage);
        if (!file) {
            EngineRunFailure::Set(EngineRunFailure::OfUnreadableFile(job->inputName));
            EngineValidationLog::Append(configuration->options, *job, nullptr, kNoInput);
            return kNoInput;
        }
        fileText = Utf8(file->text);
    }
    const std::string_view text = file ? std::string_view(fileText) : std::string_view(job->text);
    // The limit is applied to the UTF-8 bytes, for text from a file as well as for lines sent by
    // the caller.
    if (int64_t(text.size()) > EngineFileText::kLargestFile) {
        EngineRunFailure::Set(EngineRunFailure::OfTooLargeText());
        EngineValidationLog::Append(configuration->options, *job, nullptr, kNoInput);
        return kNoInput;
    }

    std::shared_ptr<EngineResult> result;
    if (job->kind == kToolConvertTextFile) {
        result = ConvertTextFile(*job, file);
    } else if (const int failure = RunWorker(*configuration, *job, text, owner, result); failure < 0) {
        EngineValidationLog::Append(configuration->options, *job, nullptr, failure);
        return failure;
    }
    // Only a tool that worked on a file and really changed it writes back. The line break
    // conversion is left out because ConvertTextFile has already written the file.
    if (file && IsTool(job->kind) && job->kind != kToolConvertTextFile && result->hasOutput &&
        !(result->outcomeFlags & (kOutcomeNotReplaced | kOutcomeUnchanged))) {
        std::u16string output;
        for (size_t i = 0; i < result->outputLines.size(); ++i) {
            if (i > 0)
                output += u'\n';
            output += result->outputLines[i];
        }
        if (!file->Write(QString::fromStdU16String(job->inputName), output)) {
            // A failed write does not fail the run: the caller still gets a handle with the
            // output, and these flags say that the file kept its place.
            result->outcomeFlags |= kOutcomeNotReplaced;
            result->failureFlags |= kToolFailed;
        }
    }
    // Counting waits until here because spelling messages may have been added after the worker's
    // answer was turned into a result.
    result->Count();
    EngineValidationLog::Append(configuration->options, *job, result.get(), 0);
    return state.handles.Add(result);
}

} // namespace EngineRunner
