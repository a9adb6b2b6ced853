/*
 * Serves the engine's calls by looking an integer handle up in one shared table and then switching
 * on an id. Jobs and configurations are filled through the setters, while a result is mostly read,
 * by flag, count, message or output line. Values that belong to no handle live in the EngineState
 * singleton, and some are loaded from or saved to EngineOptionsStore. A handle of the wrong kind
 * or an id outside a switch is answered with -1, or null where a string is returned. Many returned
 * strings point straight into stored objects, so a later change to that object can end their life.
 */
#include "engine/core/EngineCalls.h"

#include "engine/core/EngineHelp.h"
#include "engine/core/EngineHooks.h"
#include "engine/core/EngineMessageBoxes.h"
#include "engine/core/EngineOptionsDialog.h"
#include "engine/core/EngineOptionsStore.h"
#include "engine/core/EngineRunFailure.h"
#include "engine/core/EngineState.h"
#include "engine/shared/EngineVocabulary.h"
#include "engine/html/MarkupScanner.h"

#include "platform/CodePages.h"

#include <optional>
#include <string>
#include <utility>

using namespace zovengine;

namespace {

// Returned by reference, so every call below works on the same table and sees handles that the
// others added or freed.
EngineHandleTable& Handles()
{
    return EngineState::Instance().handles;
}

constexpr char16_t kConfigurationNameText[] = u"Default HTML configuration";
constexpr char16_t kConfigurationVersionText[] = u"11.0230";
constexpr char16_t kEmpty[] = u"";

// A name as the vocabulary compares it: lower-case ASCII; empty when it holds anything else.
std::string VocabularyName(const char16_t* name)
{
    // A null name and an empty one both skip the loop and give an empty string. One character
    // above 0x7f discards the whole name, so a word ending in U+00E9 comes back empty and not
    // shortened.
    std::string lower;
    for (; name && *name; ++name) {
        if (*name > 0x7f)
            return {};
        lower += char(*name);
    }
    return MarkupScanner::Lower(lower);
}

void AppendUtf8Line(EngineJob& job, const char16_t* line)
{
    // There is one such string for all jobs, so two threads must not append lines at the same
    // time.
    static std::string scratch; // kept between lines, so sending a long document allocates little
    // A length set through kTextLineLength holds for one line only. Taking it puts -1 back, so the
    // line after it is measured up to its terminator unless a new length is set.
    const int32_t length = std::exchange(job.nextLineLength, -1);
    // A null line counts as an empty one and still uses up the pending length. With a length,
    // exactly that many UTF-16 units are read, so the caller must supply that many and the line
    // may contain zero characters.
    const std::u16string_view text = !line           ? std::u16string_view()
                                     : length >= 0 ? std::u16string_view(line, size_t(length))
                                                   : std::u16string_view(line);
    platform::CodePages::Encode(text.data(), text.size(), platform::CodePages::kUtf8, scratch);
    // The separator goes in front of every line but the first, so "a" and "b" give "a\nb" without
    // a final newline. The test uses lineCount because the text can still be empty after a first
    // empty line: "" and "b" must give "\nb".
    if (job.lineCount > 0)
        job.text += '\n';
    job.text += scratch;
    ++job.lineCount;
}

// What a flag read with mask 0 answers of the word: all of it but the top
// bit, which would read as a failure.
constexpr uint32_t kWholeFlagWord = 0x7fffffff;

// Bits outside the mask keep their state: word 0x5 with mask 0x4 becomes 0x1 when switched off. A
// mask of 0 changes nothing.
uint32_t ChangeBits(uint32_t word, uint32_t mask, int on)
{
    return on ? (word | mask) : (word & ~mask);
}

int SetJobInteger(EngineJob& job, int id, int value)
{
    switch (id) {
    case kJobKind:
        // Of the numbers 1 to 14, 7 and 9 are refused. A refused kind leaves the one set before in
        // place.
        switch (value) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 10: case 11: case 12: case 13: case 14:
            job.kind = value;
            return 0;
        default:
            return -1; // a kind this engine does not know
        }
    // The value is ignored. The pending length is dropped too, or it would be applied to the first
    // line of the next text. Names, charset and header lines stay as they are.
    case kDiscardText:
        job.text.clear();
        job.lineCount = 0;
        job.nextLineLength = -1;
        return 0;
    case kTextLineLength:
        // Negative lengths are refused because -1 in nextLineLength means that no length is
        // pending.
        if (value < 0)
            return -1;
        job.nextLineLength = value;
        return 0;
    case kValidationMode:
        job.mode = value;
        return 0;
    case kCodePage:
        job.codePage = value;
        return 0;
    default:
        return -1;
    }
}

int SetJobString(EngineJob& job, int id, const char16_t* text)
{
    // Lines go straight into the job's text: a copy of each would cost a
    // second pass over a page of tens of megabytes.
    if (id == kTextLine) {
        AppendUtf8Line(job, text);
        return 0;
    }
    // Null is stored as an empty string, since building a u16string from a null pointer is
    // undefined.
    const std::u16string value = text ? text : u"";
    switch (id) {
    case kInputName: job.inputName = value; return 0;
    case kBaseUrl: job.baseUrl = value; return 0;
    case kHttpCharset: job.httpCharset = value; return 0;
    case kContentType: job.contentType = value; return 0;
    // Header lines pile up with each call, whereas the other ids here replace what was stored.
    case kHeaderLine: job.headerLines.push_back(value); return 0;
    default: return -1;
    }
}

int ResultInteger(const EngineResult& result, int id)
{
    switch (id) {
    case kErrorCount: return result.counts[kError];
    case kWarningCount: return result.counts[kWarning];
    case kMessageTypeCount: return result.counts[kMessage];
    case kCommentCount: return result.counts[kComment];
    case kMessageCount: return int(result.messages.size());
    // -1 tells a run without output from one whose output has 0 lines.
    case kOutputLineCount: return result.hasOutput ? int(result.outputLines.size()) : -1;
    default: return -1;
    }
}

// Messages are numbered from 1: with three of them, 3 gives messages[2], while 0 and 4 give null.
// The pointer goes straight into the vector, so it must not be kept while messages are added or
// removed.
const EngineMessage* MessageAt(const EngineResult& result, int number)
{
    if (number < 1 || size_t(number) > result.messages.size())
        return nullptr;
    return &result.messages[size_t(number - 1)];
}

QWidget* Owner(void* owner)
{
    return EngineMessageBoxes::OwnerWidget(owner);
}

} // namespace

namespace EngineCalls {

// Callers can create only configurations and jobs here; asking for any other kind gives -1.
int NewHandle(int kind)
{
    switch (kind) {
    case kConfigurationHandle: return Handles().Add(std::make_shared<EngineConfiguration>());
    case kJobHandle: return Handles().Add(std::make_shared<EngineJob>());
    default: return -1;
    }
}

int FreeHandle(int handle)
{
    return Handles().Free(handle) ? 0 : -1;
}

// The range check keeps other kinds away from the table, and its -1 can be told from a count of 0.
int HandleCount(int kind)
{
    return kind >= 0 && kind <= 3 ? Handles().Count(kind) : -1;
}

// The handle is tried as a job first and then as a configuration. A result handle matches neither
// and ends at -1, so results cannot be changed this way.
int SetInteger(int handle, int id, int value)
{
    if (EngineJob* job = Handles().Job(handle))
        return SetJobInteger(*job, id, value);
    if (EngineConfiguration* configuration = Handles().Configuration(handle)) {
        if (id != kProxyFlags)
            return -1;
        configuration->options.proxyFlags = value;
        return 0;
    }
    return -1;
}

int SetString(int handle, int id, const char16_t* text)
{
    if (EngineJob* job = Handles().Job(handle))
        return SetJobString(*job, id, text);
    if (EngineConfiguration* configuration = Handles().Configuration(handle)) {
        // The client name is kept beside the options and not in them, so replacing all options
        // after the dialog leaves it alone.
        if (id == kClientName) {
            configuration->clientName = text ? text : u"";
            return 0;
        }
        // String() gives a pointer to the stored option itself, so one lookup serves both as the
        // check of the id and as the place to write.
        std::u16string* option = configuration->options.String(id);
        if (!option)
            return -1;
        *option = text ? text : u"";
        return 0;
    }
    return -1;
}

int SetFlag(int handle, int id, uint32_t mask, int on)
{
    if (EngineJob* job = Handles().Job(handle)) {
        if (id != kJobFlags && id != kJobFlags2)
            return -1;
        job->flags[id] = ChangeBits(job->Flags(id), mask, on);
        return 0;
    }
    if (EngineConfiguration* configuration = Handles().Configuration(handle)) {
        // The check comes before flags[id] so that an id the options do not have is refused and
        // not written.
        if (!configuration->options.HasFlag(id))
            return -1;
        uint32_t& word = configuration->options.flags[id];
        word = ChangeBits(word, mask, on);
        return 0;
    }
    return -1;
}

// Reads flags of all three handle kinds, although SetFlag accepts only jobs and configurations:
// the flag words of a result are read-only to callers.
int GetFlag(int handle, int id, uint32_t mask)
{
    uint32_t word = 0;
    if (const EngineResult* result = Handles().Result(handle)) {
        switch (id) {
        case kToolOutcome: word = result->outcomeFlags; break;
        case kToolFailure: word = result->failureFlags; break;
        case kResultFlags: word = result->resultFlags; break;
        default: return -1;
        }
    } else if (const EngineJob* job = Handles().Job(handle)) {
        if (id != kJobFlags && id != kJobFlags2)
            return -1;
        word = job->Flags(id);
    } else if (const EngineConfiguration* configuration = Handles().Configuration(handle)) {
        if (!configuration->options.HasFlag(id))
            return -1;
        word = configuration->options.flags.at(id);
    } else {
        return -1;
    }
    // With a mask, one matching bit is enough: word 0x4 and mask 0x6 answer 1. With mask 0, word
    // 0x80000001 answers 1 because the top bit is cut off; that bit can still be tested with mask
    // 0x80000000.
    if (mask == 0)
        return int(word & kWholeFlagWord);
    return (word & mask) != 0 ? 1 : 0;
}

int GetInteger(int handle, int id)
{
    if (const EngineResult* result = Handles().Result(handle))
        return ResultInteger(*result, id);
    if (const EngineJob* job = Handles().Job(handle)) {
        switch (id) {
        case kJobKind: return job->kind;
        case kValidationMode: return job->mode;
        case kCodePage: return job->codePage;
        default: return -1;
        }
    }
    if (const EngineConfiguration* configuration = Handles().Configuration(handle)) {
        switch (id) {
        case kProxyFlags: return configuration->options.proxyFlags;
        case kInterfaceLevel: return 0;
        default: return -1;
        }
    }
    return -1;
}

// The pointer belongs to the job or configuration and is good only until that string is set again
// or the object is destroyed. Charset, content type and header lines of a job can be set but not
// read back here.
const char16_t* GetString(int handle, int id)
{
    if (const EngineJob* job = Handles().Job(handle)) {
        switch (id) {
        case kInputName: return job->inputName.c_str();
        case kBaseUrl: return job->baseUrl.c_str();
        default: return nullptr;
        }
    }
    const EngineConfiguration* configuration = Handles().Configuration(handle);
    if (!configuration)
        return nullptr;
    switch (id) {
    case kConfigurationFileName: return kConfigurationNameText;
    case kConfigurationVersion: return kConfigurationVersionText;
    case kClientName: return configuration->clientName.c_str();
    default: {
        const std::u16string* option = configuration->options.String(id);
        return option ? option->c_str() : nullptr;
    }
    }
}

// The index base depends on the id: output lines count from 0, messages from 1, and kChangedCount
// takes only index 0.
int GetItemInteger(int handle, int id, int index)
{
    const EngineResult* result = Handles().Result(handle);
    if (!result)
        return -1;
    if (id == kChangedCount)
        return index == 0 ? result->changedCount : -1;
    if (id == kOutputLineLength) {
        if (index < 0 || size_t(index) >= result->outputLines.size())
            return -1;
        // The length is in UTF-16 units without the terminator, matching the text that
        // GetItemString returns for kOutputLine at the same index.
        return int(result->outputLines[size_t(index)].size());
    }
    const EngineMessage* message = MessageAt(*result, index);
    if (!message)
        return -1;
    switch (id) {
    case kMessageType: return message->type;
    case kMessageLine: return message->line;
    case kMessageCharacter: return message->character;
    case kMessageSpan: return message->span;
    case kMessageFlags: return int(message->flags);
    default: return -1;
    }
}

const char16_t* GetItemString(int handle, int id, int index)
{
    const EngineResult* result = Handles().Result(handle);
    if (!result)
        return nullptr;
    if (id == kOutputLine) {
        // Output lines count from 0, so the last valid index is one below kOutputLineCount.
        if (index < 0 || size_t(index) >= result->outputLines.size())
            return nullptr;
        return result->outputLines[size_t(index)].c_str();
    }
    if (id == kMessageText) {
        const EngineMessage* message = MessageAt(*result, index);
        return message ? result->Text(*message) : nullptr;
    }
    return nullptr;
}

// The line number of a message is the only item that can be changed. The index counts from 1 as in
// MessageAt, and the new value is stored without a range check.
int SetItemInteger(int handle, int id, int index, int value)
{
    EngineResult* result = Handles().Result(handle);
    if (!result || id != kMessageLine || index < 1 || size_t(index) > result->messages.size())
        return -1;
    result->messages[size_t(index - 1)].line = value;
    return 0;
}

int GetNamedInteger(int handle, int id, const char16_t* name)
{
    // The configuration must exist, but its contents play no part in the answer, which comes from
    // the fixed vocabulary.
    if (!Handles().Configuration(handle))
        return -1;
    const std::string word = VocabularyName(name);
    switch (id) {
    // A name that cannot be a vocabulary word counts as needing an end tag, yet as unknown in the
    // two cases below. A null name therefore answers 1 here and 0 there.
    case kEndTagRequired: return word.empty() || !EngineVocabulary::IsVoidElement(word) ? 1 : 0;
    case kCssPropertyKnown: return !word.empty() && EngineVocabulary::IsKnownCssProperty(word) ? 1 : 0;
    case kElementKnown: return !word.empty() && EngineVocabulary::IsKnownElement(word) ? 1 : 0;
    default: return -1;
    }
}

int GetGlobalInteger(int id)
{
    EngineState& state = EngineState::Instance();
    switch (id) {
    case kVersion: return EngineHooks::Instance().Version();
    case kHelpCookie: return 0;
    case kLastUpdateCheckDay:
        // The day is read from the store once and then kept. If none is stored, today is taken and
        // held in memory only, without being written.
        if (!state.lastUpdateCheckDay)
            state.lastUpdateCheckDay = EngineOptionsStore::ReadLastUpdateCheckDay().value_or(EngineDays::Today());
        return *state.lastUpdateCheckDay;
    default: {
        // Looking up with find keeps a mere question from inserting a zero, so an id that was not
        // set still answers -1.
        const auto found = state.globalIntegers.find(id);
        return found == state.globalIntegers.end() ? -1 : found->second;
    }
    }
}

int SetGlobalInteger(int id, int value)
{
    EngineState& state = EngineState::Instance();
    switch (id) {
    // These ids share one map under their own number, and the default branch of GetGlobalInteger
    // reads them back.
    case kAllDocumentsValidated:
    case kApplicationWindow:
    case kQuickCheckRan:
        state.globalIntegers[id] = value;
        return 0;
    case kUpdateCheckDone:
        // Only this bit matters. Without it the call still reports success but leaves the
        // remembered day alone.
        if (value & kUpdateCheckDoneToday) {
            state.lastUpdateCheckDay = EngineDays::Today();
            EngineOptionsStore::WriteLastUpdateCheckDay(*state.lastUpdateCheckDay);
        }
        return 0;
    default:
        return -1;
    }
}

const char16_t* GetGlobalString(int id)
{
    EngineState& state = EngineState::Instance();
    switch (id) {
    case kVersionText: {
        const int version = EngineHooks::Instance().Version();
        // The last four decimal digits form the minor part and keep their leading zeros: 110230
        // gives "11.0230" and 120005 gives "12.0005". The text is held in the state so that the
        // pointer outlives this call, until the next request rebuilds it.
        state.versionText = QString::asprintf("%d.%04d", version / 10000, version % 10000).toStdU16String();
        return state.versionText.c_str();
    }
    case kTemplateNotice: return kEmpty;
    case kLastRunFailure: return EngineRunFailure::Last().c_str();
    default: {
        const auto found = state.globalTexts.find(id);
        return found == state.globalTexts.end() ? nullptr : found->second.c_str();
    }
    }
}

int SetGlobalString(int id, const char16_t* text)
{
    if (id != kEditorVersion && id != kEditorEdition)
        return -1;
    // Setting a text again can invalidate the pointer that GetGlobalString gave out for the same
    // id.
    EngineState::Instance().globalTexts[id] = text ? text : u"";
    return 0;
}

int GetGlobalFlag(int id, uint32_t mask)
{
    if (id != kGlobalFlags && id != kGlobalFlags2)
        return -1;
    const auto& flags = EngineState::Instance().globalFlags;
    const auto found = flags.find(id);
    // A valid word that was not set yet reads as 0 and not as a failure.
    const uint32_t word = found == flags.end() ? 0 : found->second;
    return mask == 0 ? int(word & kWholeFlagWord) : ((word & mask) != 0 ? 1 : 0);
}

int SetGlobalFlag(int id, uint32_t mask, int on)
{
    if (id != kGlobalFlags && id != kGlobalFlags2)
        return -1;
    // The subscript creates a missing word as 0, so the first change starts with all bits clear.
    uint32_t& word = EngineState::Instance().globalFlags[id];
    word = ChangeBits(word, mask, on);
    return 0;
}

const char16_t* DisplayName(int id, int value)
{
    switch (id) {
    case kTypeName: return EngineVocabulary::TypeName(value);
    case kToolName: return EngineVocabulary::ToolName(value);
    default: return nullptr;
    }
}

int SetPointer(int id, void* function)
{
    if (id != kSpellCheckCallback)
        return -1;
    // The cast checks nothing, so the pointer must really be a function of this callback type.
    // Null is accepted and stored.
    EngineState::Instance().spellCheck = reinterpret_cast<ZOVSpellCheckCallback>(function);
    return 0;
}

int ReadOptions(int handle)
{
    EngineConfiguration* configuration = Handles().Configuration(handle);
    if (!configuration)
        return -1;
    EngineOptionsStore::Read(configuration->options);
    EngineState& state = EngineState::Instance();
    // A day already in memory is kept, so reading options again does not replace it with the
    // stored one.
    if (!state.lastUpdateCheckDay) {
        state.lastUpdateCheckDay = EngineOptionsStore::ReadLastUpdateCheckDay();
        if (!state.lastUpdateCheckDay) { // the first run: the next prompt comes in two weeks
            state.lastUpdateCheckDay = EngineDays::Today();
            EngineOptionsStore::WriteLastUpdateCheckDay(*state.lastUpdateCheckDay);
        }
    }
    return 0;
}

int WriteOptions(int handle)
{
    const EngineConfiguration* configuration = Handles().Configuration(handle);
    if (!configuration)
        return -1;
    // -2 means the store could not be written, which sets it apart from the -1 for a bad handle.
    return EngineOptionsStore::Write(configuration->options) ? 0 : -2;
}

int LoadHtmlConfiguration(int handle, int mode)
{
    EngineConfiguration* configuration = Handles().Configuration(handle);
    if (!configuration || (mode != kConfigurationLoad && mode != kConfigurationReopen))
        return -1;
    // Both modes do the same: they set this mark, and no configuration file is opened.
    configuration->htmlConfigurationLoaded = true;
    return 0;
}

int OpenOptionsDialog(void* owner, int handle, int page)
{
    // The dialog runs its own event loop, in which the handle may be freed. Sharing ownership
    // keeps the configuration alive until the choice has been stored.
    const std::shared_ptr<EngineConfiguration> configuration = Handles().Share<EngineConfiguration>(handle);
    if (!configuration)
        return -1;
    platform::DialogDescription description;
    description.owner = Owner(owner);
    description.caption = QString::fromUtf16(EngineOptionsDialog::kCaption);
    description.instruction = EngineOptionsDialog::PageTitle(page);
    description.buttons = {{platform::IDOK, QStringLiteral("OK")}, {platform::IDCANCEL, QStringLiteral("Cancel")}};
    description.defaultButton = platform::IDOK;
    description.escapeAnswer = platform::IDCANCEL;
    std::optional<EngineOptions> chosen;
    const int answer = EngineMessageBoxes::RunWindow(description, [&] {
        EngineOptionsDialog dialog(configuration->options, static_cast<QWidget*>(description.owner));
        dialog.ShowPage(page);
        if (dialog.exec() != QDialog::Accepted)
            return int(platform::IDCANCEL);
        // The choice is copied out here because the dialog is destroyed when the lambda returns.
        // The configuration itself is assigned only after the answer is known to be OK.
        chosen = dialog.Options();
        return int(platform::IDOK);
    });
    if (answer != platform::IDOK)
        return 0;
    // Only an accepted dialog fills chosen. An OK that came about without one leaves the options
    // alone but is still reported as 1; a cancelled dialog gives 0.
    if (chosen)
        configuration->options = *chosen;
    return 1;
}

// The quick help reports 0 once shown, while the other two pass on the answer of their box. The
// flag matters only to the about box.
int DisplayMessage(void* owner, int id, int flag)
{
    switch (id) {
    case kResultsQuickHelp:
        EngineMessageBoxes::ShowResultsQuickHelp(Owner(owner));
        return 0;
    case kAboutBox:
        return EngineMessageBoxes::ShowAbout(Owner(owner), (flag & kAboutBoxOfferUpdateCheck) != 0,
                                             EngineHooks::Instance().Version());
    case kTidyQuestion:
        return EngineMessageBoxes::AskBeforeCleanup(Owner(owner));
    default:
        return -1;
    }
}

int DisplayHelp(void* owner, int command, const char16_t* text, int flags)
{
    // Null is refused before the command is looked at. The flags count only for an address and the
    // owner only for a help topic.
    if (!text)
        return -1;
    const QString value = QString::fromUtf16(text);
    switch (command) {
    case kOpenAddress: return EngineHelp::OpenAddress(value, (flags & kLocalFile) != 0);
    case kOpenHelpTopic: return EngineHelp::OpenHelpTopic(Owner(owner), value);
    default: return -1;
    }
}

} // namespace EngineCalls
