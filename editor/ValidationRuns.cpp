/*
 * Builds engine jobs from a document or from a file on disk, runs them and puts the outcome back
 * into the editor. Both drivers follow the same path: take a job handle, set its kind, give it the
 * input, run it, then read the result handle. Validation hands the result to the document through
 * AttachResults, while a processing tool's output becomes a new fileinfoclass that owns the old
 * one as its previous version. File input travels through the shared string ExternalFile() instead
 * of a parameter, so it has to be filled before the run. Status texts and pane texts are shown
 * along the way.
 */
#include "editor/ValidationRuns.h"

#include "editor/BusyCursor.h"
#include "editor/EngineBinding.h"
#include "editor/EngineHandle.h"
#include "editor/EngineResults.h"
#include "editor/MainFormServices.h"
#include "editor/fileinfoclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/tabinfoclass.h"
#include "editor/toolsclass.h"
#include "editor/volatileclass.h"
#include "foundation/StringFunctions.h"
#include "gui/EditDocument.h"

#include <QLabel>

#include <memory>
#include <new>
#include <utility>

namespace {


constexpr int kGreen = MainFormServices::kStatusGreen;
constexpr int kRed = MainFormServices::kStatusRed;

void Status(bool quiet, const StrStoreW& text, int flags)
{
    if (!quiet)
        ShowMainFormStatus(text.getString(), flags);
}

// The pointers are read before the call returns, so a part may point into a temporary string of
// the calling statement, as the summary text in ValidateDocument does.
StrStoreW Joined(std::initializer_list<const char16_t*> parts)
{
    StrStoreW text;
    for (const char16_t* part : parts)
        text.appendString(part);
    return text;
}

// A reference to the shared string itself: RevalidatePreviousDocument assigns through it, and the
// next file run reads what was put there.
StrStoreW& ExternalFile()
{
    return prg->Volatile->ExternalFile;
}

// The file on disk as the job's input: the engine reads it itself.
bool SetFileInput(int job)
{
    bool ok = EngineSetStringW(job, zovengine::kInputName, ExternalFile().getString()) >= 0;
    // The engine call stands to the left of the && so that it is made for each bit even when an
    // earlier setting has failed; one failure still makes the whole answer false.
    for (unsigned mask : zovengine::kInputIsFileBits)
        ok = EngineSetFlag(job, zovengine::kJobFlags, mask, 1) >= 0 && ok;
    return ok;
}

// The special mode wins over the document's type. A null document counts as type 0, so a file on
// disk is validated as HTML, as is a type that is neither CSS nor JavaScript.
int JobKindOf(fileinfoclass* document, int mode)
{
    if (mode == kSpecialValidation)
        return zovengine::kValidateSpecial;
    const uint32_t assignFirst = fileinfoclass::kAssignWhenNoType | fileinfoclass::kAssignWhenUnknownType;
    // Asking for the type can change the document: with these flags GetDocType runs AssignScheme
    // first when the type is still missing or unknown.
    switch (document ? document->GetDocType(assignFirst) : 0) {
    case parserclass::kCss: return zovengine::kValidateCss;
    case parserclass::kJavaScript: return zovengine::kValidateJavaScript;
    default: return zovengine::kValidateHtml;
    }
}

// What a tool's run leaves in its result.
struct ToolOutcome {
    bool failed = false;
    bool unchanged = false;
    bool notReplaced = false;
};

// Each flag counts as set only when the engine answers above zero, so a negative answer reads as
// "not set" and not as an outcome.
ToolOutcome ReadToolOutcome(int result)
{
    ToolOutcome outcome;
    outcome.notReplaced = EngineGetFlag(result, zovengine::kToolOutcome, zovengine::kOutcomeNotReplaced) > 0;
    outcome.unchanged = EngineGetFlag(result, zovengine::kToolOutcome, zovengine::kOutcomeUnchanged) > 0;
    outcome.failed = EngineGetFlag(result, zovengine::kToolFailure, zovengine::kToolFailed) > 0;
    return outcome;
}

// For these tools the views are told to keep the caret's place when they take the new text; for
// the others they are told not to.
bool KeepsCaretPlace(int tool)
{
    return tool == zovengine::kToolLowercaseTags || tool == zovengine::kToolUppercaseTags
           || tool == zovengine::kToolTemplate || tool == zovengine::kToolQuoteAttributes;
}

// The tool's output as a new version of the document, in its place in the
// document list and the tabs; null when there was no memory for it.
fileinfoclass* MakeNewVersion(MainFormServices& form, fileinfoclass& document, int result, int tool,
                              const StrStoreW& toolName)
{
    // Held by the unique_ptr until the version is complete, so an early exit frees it. It starts
    // without a document list; KeepLastMajorChange passes the old document's list on.
    std::unique_ptr<fileinfoclass> version(new (std::nothrow) fileinfoclass(nullptr));
    if (!version)
        return nullptr;
    uint32_t copyFlags = fileinfoclass::kCopyToolOutput | fileinfoclass::kCopyDropResults | fileinfoclass::kCopyNoDocumentList;
    if (!KeepsCaretPlace(tool))
        copyFlags |= fileinfoclass::kCopyCaretNotKept;
    // Has to come before the text: SetTextFromJob gives the editor document the code page and BOM
    // setting that are copied here. CopyFrom itself brings no text.
    version->CopyFrom(&document, copyFlags);
    version->SetTextFromJob(result, fileinfoclass::kMarkModified);
    // From here the new version owns the old document as its PreviousVersion, which keeps the
    // reference valid for the calls below. The tool's name is stored on the old version, as the
    // label of the change that led away from it.
    version->KeepLastMajorChange(&document, toolName.getString());
    version->SetUnmodified(false);
    fileinfoclass* newVersion = version.release();
    const uint32_t replace = tabinfoclass::kReplaceInList | tabinfoclass::kRefreshNewTabs | tabinfoclass::kDontSelectNew;
    form.UpdateForFileInfoChange(newVersion, &document, replace);
    newVersion->AssignScheme();
    // The views take the new text before the tab's selection looks for a view of it: else the strip
    // would bring a view of its own to the front, at the top of the text.
    form.ShowVersionInViews(document, *newVersion, KeepsCaretPlace(tool));
    form.SelectTab(nullptr, newVersion, nullptr, 0);
    return newVersion;
}

// Failure is tested before "unchanged", so a result with both flags reads as an error. An outcome
// of only notReplaced has no text of its own and falls through to the last two cases.
StrStoreW ToolStatusText(const StrStoreW& toolName, int tool, const ToolOutcome& outcome, int result)
{
    StrStoreW text(toolName);
    if (outcome.failed) {
        text.appendString(u" processing encountered an error.");
    } else if (outcome.unchanged) {
        text.appendString(u" did not change anything.");
    } else if (tool == zovengine::kToolQuoteAttributes) {
        // The count comes from item 0 of the result, so the result has to be alive still. With 3
        // the text goes on after the tool's name with " 3 attribute ", the matching form of
        // "value" and " quoted or changed."
        const int32_t quoted = EngineResultItemInteger(result, zovengine::kChangedCount, 0);
        text.appendString(u" ");
        text.appendString(StrStoreW(int(quoted)));
        text.appendString(u" attribute ");
        text.appendString(Pluralize(u"value", quoted));
        text.appendString(u" quoted or changed.");
    } else {
        text.appendString(u" processing completed successfully.");
    }
    return text;
}

// Cancelled takes precedence over a problem: with both flags set the pane goes back to the
// empty-page text.
void SetPaneText(QLabel* pane, uint32_t flags)
{
    if (flags & kRunCancelled)
        pane->setText(QString::fromUtf16(volatileclass::EmptyPanelText(volatileclass::kMessagesPanel)));
    else
        pane->setText((flags & kProblemOccurred) ? QStringLiteral("A problem occurred.") : QStringLiteral("Validating..."));
    // Painted at once, because an engine run blocks the event loop and a queued repaint would
    // appear only after it.
    pane->repaint();
}

} // namespace

// Both engine functions are looked up before anything is sent, so a job is either given the whole
// text or left untouched.
void SendDocumentLines(const EditDocument* document, int32_t job)
{
    const auto setInteger = EngineFunctions.ZOVSetInteger;
    const auto setString = EngineFunctions.ZOVSetStringW;
    if (!setInteger || !setString)
        return;
    // Done even for a null document, which therefore leaves the job with no text instead of an
    // earlier one.
    setInteger(job, zovengine::kDiscardText, 0);
    if (!document)
        return;
    document->forEachLine([&](int32_t, const QString& text) {
        // A NUL is a character of the line: its length goes first, or the engine would end the line there.
        if (text.contains(QChar(u'\0')))
            setInteger(job, zovengine::kTextLineLength, int(text.size()));
        setString(job, zovengine::kTextLine, reinterpret_cast<const char16_t*>(text.utf16()));
    });
}

// The document may be null only with kValidateExternalFile. Job settings collect their error in
// failure and return before the run, so on those paths neither the document's result nor
// LastValidateToolFile has changed.
int ValidateDocument(fileinfoclass* document, int mode, uint32_t options)
{
    const bool fileInput = (options & kValidateExternalFile) != 0;
    if (!fileInput && !document)
        return -7;
    const bool quiet = (options & kValidateQuiet) != 0;
    StrStoreW name;
    if (fileInput)
        name = ExternalFile();
    else
        document->GetFileName(name, fileinfoclass::kNamePath | fileinfoclass::kNameWebAddress);
    Status(quiet, Joined({u"Validating ", name.getString(), u"..."}), kGreen);
    BusyCursor busy;

    EngineHandle job(EngineGetNewHandle(zovengine::kJobHandle));
    if (job.get() < 0)
        return -1;
    // A file on disk has its own encoding: the document's is not passed on.
    if (!fileInput)
        document->SetupEngineJob(job.get());
    int failure = 0;
    // A file input passes null on purpose: the type of a document that happens to be given must
    // not decide how the file is validated.
    if (EngineSetInteger(job.get(), zovengine::kJobKind, JobKindOf(fileInput ? nullptr : document, mode)) < 0)
        failure = -2;
    // Negative modes are the editor's own. Neither -1 nor -2 is sent to the engine as a mode; -2
    // has already had its effect in JobKindOf.
    if (mode >= 0 && !failure && EngineSetInteger(job.get(), zovengine::kValidationMode, mode) < 0)
        failure = -2;
    if (!failure) {
        if (options & kValidateSetJobFlag)
            EngineSetFlag(job.get(), zovengine::kJobFlags2, zovengine::kSetOnRequest, 1);
        if (options & kValidateClearJobFlag)
            EngineSetFlag(job.get(), zovengine::kJobFlags, zovengine::kClearedOnRequest, 0);
        EngineSetFlag(job.get(), zovengine::kJobFlags, zovengine::kEveryValidationA, 1);
        EngineSetFlag(job.get(), zovengine::kJobFlags, zovengine::kEveryValidationB, 1);
        bool inputSet = true;
        if (fileInput) {
            inputSet = SetFileInput(job.get());
        } else {
            // The text comes from the editor, so unsaved edits are validated too. The name set
            // below tells the engine what the input is called, without the modified mark.
            SendDocumentLines(document->EditDocument.get(), job.get());
            StrStoreW inputName;
            inputSet = EngineSetFlag(job.get(), zovengine::kJobFlags, zovengine::kTextByLines, 1) >= 0;
            const uint32_t nameFlags =
                fileinfoclass::kNamePath | fileinfoclass::kNameWebAddress | fileinfoclass::kNameNoModifiedMark;
            // The call stands before the && so the name is set even if the flag above was refused;
            // either failure ends in -6.
            inputSet = EngineSetStringW(job.get(), zovengine::kInputName,
                                        document->GetFileName(inputName, nameFlags).getString())
                           >= 0
                       && inputSet;
        }
        if (!inputSet)
            failure = -6;
    }
    if (failure)
        return failure;

    // Blocks until the engine is done. Cancellation is tested by its own value before the general
    // test for a negative handle, so that it is not reported as a failure.
    EngineHandle result(EngineRunJob(nullptr, GetEngineConfigHandle(), job.get(), 0));
    if (result.get() == zovengine::kCancelled) {
        // Esc: no new result, so the document keeps the one it had. Green: a red
        // status is held a while and would hide the next run's summary.
        Status(quiet, StrStoreW(u"Validation cancelled."), kGreen);
        return kValidationCancelled;
    }
    if (result.get() < 0) {
        Status(quiet, StrStoreW(u"Validation failed."), kRed);
        return -3;
    }
    // Remembered for RevalidatePreviousDocument, and only after a successful run. A document that
    // is not on disk leaves the earlier entry standing.
    toolsclass& tools = *prg->Tools;
    if (fileInput)
        tools.LastValidateToolFile = ExternalFile();
    else if (document->OnDisk)
        document->GetFileName(tools.LastValidateToolFile, fileinfoclass::kNamePath | fileinfoclass::kNameNoUntitled);
    // The summary of a file validation names the file and its own counts, read before its result goes.
    StrStoreW fileSummary;
    if (fileInput && !quiet && !(options & kValidateNoSummary))
        fileSummary = Joined({name.getString(), u": ", ResultsSummaryText(result.get()).getString()});
    // The handle moves into the document, which owns the result from now on. For a file input
    // nothing keeps it, and the Free below ends it.
    if (!fileInput)
        document->AttachResults(std::move(result), 0);
    result.Free();
    job.Free();
    if (!quiet && !(options & kValidateNoSummary)) {
        if (fileInput)
            ShowMainFormStatus(fileSummary.getString(), kGreen);
        else if (MainFormServices* form = MainForm())
            form->ShowResultsSummary(0);
    }
    // Type, scheme and line markers are worked out again now that the new result is attached.
    if (!fileInput)
        document->AssignScheme();
    return 0;
}

// A current document is required even for a file input, and its absence gives -5. The document's
// text is replaced only with kToolNewVersion; without that flag the run just reports its outcome.
int RunProcessingTool(QWidget* owner, int tool, uint32_t flags)
{
    const bool quiet = (flags & kToolQuiet) != 0;
    const bool fileInput = (flags & kToolExternalFile) != 0;
    const StrStoreW toolName(EngineDisplayName(zovengine::kToolName, tool));
    Status(quiet, StrStoreW(u"Processing..."), kGreen);
    MainFormServices* form = MainForm();
    fileinfoclass* document = form ? form->GetCurrentFileInfo() : nullptr;
    if (!document)
        return -5;
    // Only answer 1 goes on. An engine without the message function counts as a refusal, so the
    // tidy tools do not run unasked on a document.
    if ((tool == zovengine::kToolTidyWithDialog || tool == zovengine::kToolTidy) && !fileInput) {
        const auto ask = EngineFunctions.ZOVDisplayMessage;
        if (!ask || ask(nullptr, zovengine::kTidyQuestion, 0) != 1) {
            Status(quiet, StrStoreW(u"Processing not done."), kRed);
            return 1;
        }
    }
    // Created after the question, so the user does not answer it under a busy cursor.
    BusyCursor busy;
    EngineHandle job(EngineGetNewHandle(zovengine::kJobHandle));
    if (job.get() < 0)
        return -1;
    if (EngineSetInteger(job.get(), zovengine::kJobKind, tool) < 0)
        return -2;
    if (fileInput) {
        // A file on disk has its own encoding and no web headers: the document's are not passed on.
        if (!SetFileInput(job.get()))
            return -6;
    } else {
        document->SetupEngineJob(job.get());
        SendDocumentLines(document->EditDocument.get(), job.get());
        StrStoreW path;
        // A document on disk is known to the engine by its path; any other one gives its web
        // address as the base URL, or an empty text when it has none.
        if (document->OnDisk) {
            const uint32_t nameFlags = fileinfoclass::kNamePath | fileinfoclass::kNameNoUntitled;
            EngineSetStringW(job.get(), zovengine::kInputName, document->GetFileName(path, nameFlags).getString());
        } else {
            const char16_t* address = document->GetString(fileinfoclass::kStringWebAddress);
            EngineSetStringW(job.get(), zovengine::kBaseUrl, address ? address : u"");
        }
    }
    // The form cannot be null here, since the document was obtained from it.
    EngineHandle result(EngineRunJob(owner ? owner : form->Window(), GetEngineConfigHandle(), job.get(), 0));
    if (result.get() < 0) {
        Status(quiet, StrStoreW(u"Processing not done."), kRed);
        return -3;
    }
    if (fileInput && tool == zovengine::kToolConvertTextFile)
        prg->Tools->LastToolFile = ExternalFile();

    // Read once while the result lives; the status text and the return value below both rest on
    // this copy, which may still be turned into a failure.
    ToolOutcome outcome = ReadToolOutcome(result.get());
    fileinfoclass* newVersion = nullptr;
    // All three outcomes have to be clear: a failed, unchanged or unreplaced result would add an
    // undo step with nothing new in it.
    if ((flags & kToolNewVersion) && !outcome.failed && !outcome.notReplaced && !outcome.unchanged) {
        // Output that cannot be read would blank the document: the run counts as failed instead.
        if (EngineResultInteger(result.get(), zovengine::kOutputLineCount) < 0) {
            outcome.failed = true;
        } else {
            newVersion = MakeNewVersion(*form, *document, result.get(), tool, toolName);
            if (!newVersion)
                return -4;
        }
    }
    // Done after the version has taken its place in the list and the tabs, with the refresh flag
    // that the clearing inside CopyFrom leaves out.
    if (newVersion)
        newVersion->ClearResults(fileinfoclass::kClearResult | fileinfoclass::kClearRefresh);
    Status(quiet, ToolStatusText(toolName, tool, outcome, result.get()), outcome.failed ? kRed : kGreen);
    job.Free();
    result.Free();
    return outcome.failed ? -7 : 0;
}

// The answer says whether there was a file to validate, not how its validation went; that is seen
// in the status texts.
int RevalidatePreviousDocument()
{
    const StrStoreW& last = prg->Tools->LastValidateToolFile;
    if (!last.isEmpty()) {
        // Overwrites the shared external file, which is where ValidateDocument looks for its
        // input.
        ExternalFile() = last;
        ValidateDocument(nullptr, 0, kValidateExternalFile);
        return 0;
    }
    ShowMainFormMessage(u"There is no previous document to validate. Please validate a document first.",
                        u"Markvane: No Previous Document", nullptr, u"Validate a document first.",
                        MainFormServices::kInformationIcon);
    return 1;
}

int SetResultsPaneStatus(QLabel* pane, uint32_t flags)
{
    // The pane argument is ignored here and may be null. Without a main window nothing is set and
    // the answer is still 0.
    if (flags & kAllResultsPanes) {
        if (MainFormServices* form = MainForm()) {
            for (QLabel* panel : form->ResultsPlaceholderPanels())
                SetPaneText(panel, flags);
        }
        return 0;
    }
    if (!pane)
        return -1;
    SetPaneText(pane, flags);
    return 1;
}
