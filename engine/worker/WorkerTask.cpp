/*
 * Carries out one request and returns everything it produced in a WorkerResponse. Run chooses the
 * job by the request's kind: the text tools hand their new text to SetOutput, while checks and
 * clean-ups gather messages in a MessageCollector whose Finish fills the response. Failures are
 * reported inside the response too, by flags and a message, so the caller gets an answer for an
 * unknown kind as well.
 */
#include "engine/worker/WorkerTask.h"

#include "engine/css/CssChecker.h"
#include "engine/html/HtmlChecker.h"
#include "engine/html/MarkupTools.h"
#include "engine/shared/MessageCollector.h"
#include "engine/script/ScriptChecker.h"
#include "engine/shared/TextPositions.h"
#include "engine/html/TidyDocument.h"
#include "engine/ZovEngineApi.h"

namespace {

using namespace zovengine;

void Validate(const WorkerRequest& request, WorkerResponse& response)
{
    TextPositions positions(request.text);
    MessageCollector messages(positions);
    switch (request.kind) {
    case kValidateCss:
        CssChecker(messages).CheckStyleSheet(request.text, 0);
        break;
    case kValidateJavaScript:
        ScriptChecker(messages, ScriptChecker::Language::JavaScript, (request.switches & kCheckJsLint) != 0)
            .Check(request.text, 0);
        break;
    // Run sends the two remaining kinds here, kValidateHtml and kValidateSpecial. Only this branch
    // fills the result flags and spelling runs, and both are taken after html.Run().
    default: {
        HtmlChecker html(positions, request.switches, messages);
        html.SetDocumentName(request.documentName);
        html.Run();
        response.resultFlags = html.ResultFlags();
        response.spellRuns = html.TakeSpellRuns();
        break;
    }
    }
    response.messages = messages.Finish(response.messageTexts);
}

void SetOutput(const WorkerRequest& request, WorkerResponse& response, std::string output)
{
    // Equal text is not sent back: hasOutput stays false and the flag says why. An empty output
    // with hasOutput set therefore means the text really became empty.
    if (output == request.text) {
        response.outcomeFlags |= kOutcomeUnchanged;
        return;
    }
    response.hasOutput = true;
    response.output = std::move(output);
}

void Fail(WorkerResponse& response, std::string why)
{
    response.outcomeFlags |= kOutcomeNotReplaced;
    response.failureFlags |= kToolFailed;
    response.AddGeneral(kError, kFromEngine, why);
}

void CleanUp(const WorkerRequest& request, WorkerResponse& response)
{
    TextPositions positions(request.text);
    MessageCollector messages(positions);
    TidyDocument tidy;
    std::optional<std::string> cleaned =
        tidy.Clean(request.text, request.cleanupOptions, [&](TidyDocument::Report&& report) {
            messages.AddAtColumn(report.line, report.column, report.type, report.source, report.text);
        });
    // This assignment replaces the whole message list, so it must come before Fail, which appends
    // its own message to it.
    response.messages = messages.Finish(response.messageTexts);
    if (!cleaned) {
        Fail(response, "The document has errors that must be fixed before it can be cleaned up.");
        return;
    }
    // The same line structure as the input: no empty line added at the end.
    if (!request.text.ends_with('\n') && cleaned->ends_with('\n'))
        cleaned->pop_back();
    // The comparison in SetOutput comes after the trim, so a final line feed added by the clean-up
    // does not count as a change.
    SetOutput(request, response, std::move(*cleaned));
}

} // namespace

namespace WorkerTask {

WorkerResponse Run(const WorkerRequest& request)
{
    WorkerResponse response;
    int count = 0;
    switch (request.kind) {
    case kToolLowercaseTags:
    case kToolUppercaseTags:
        SetOutput(request, response, MarkupTools::ChangeTagCase(request.text, request.kind == kToolUppercaseTags));
        break;
    case kToolRemoveTags:
        SetOutput(request, response, MarkupTools::RemoveTags(request.text));
        break;
    case kToolQuoteAttributes:
        SetOutput(request, response, MarkupTools::QuoteAttributeValues(request.text, count));
        response.changedCount = count;
        break;
    case kToolTemplate:
        // The count is needed for the call only; changedCount stays 0 for this tool.
        SetOutput(request, response,
                  MarkupTools::FillTemplate(request.text, request.dateText, request.timeText, count));
        break;
    case kToolTidyWithDialog:
    case kToolTidy:
        CleanUp(request, response);
        break;
    case kValidateHtml:
    case kValidateSpecial:
    case kValidateCss:
    case kValidateJavaScript:
        Validate(request, response);
        break;
    default:
        // DecodeRequest accepts any number as the kind, so an unknown one ends here as a failed
        // job.
        Fail(response, "The worker cannot run job kind " + std::to_string(request.kind) + ".");
        break;
    }
    return response;
}

} // namespace WorkerTask
