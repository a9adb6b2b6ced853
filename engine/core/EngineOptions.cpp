/*
 * Supplies the engine's default options and looks options up by numeric configuration id. Flag
 * words sit in a map that Defaults fills, while string ids are matched to struct members by a
 * switch. CheckSwitches turns the flag words into the bits that a worker request carries.
 */
#include "engine/core/EngineOptions.h"

#include "engine/core/EngineLocation.h"
#include "engine/worker/WorkerProtocol.h"
#include "engine/ZovEngineApi.h"

using namespace zovengine;

EngineOptions EngineOptions::Defaults()
{
    EngineOptions options;
    // An id left out here is not found by HasFlag or FlagSet, and the options store reads and
    // writes just the ids this map holds.
    options.flags = {
        {kDropWithoutPause, 0},
        {kOfflineMode, 0},
        {kLogging, 0},
        {kAccessibilityChecks, 0},
        {kCssChecks, kCssChecksOn},
        {kTidyMessages, kTidyMessagesOn},
        {kMarkupValidation, kMarkupValidationOn},
        {kPhpChecks, 0},
        {kJavaScriptLint, kJavaScriptLintOn},
        {kJsLint, 0},
        {kSpellChecking, kSpellCheckingOn},
    };
    options.logFile = (EngineLocation::DataFolder() + QStringLiteral("/ValidatorLog.txt")).toStdU16String();
    // Quoted parts of a picture string are literal text, so 15:05:09 comes out as "3:05:09 PM".
    options.timeFormat = u"h':'mm':'ss tt";
    options.dateFormat = u"dddd',' MMMM d',' yyyy";
    return options;
}

// True when at least one bit of the mask is set; an id without an entry counts as off.
bool EngineOptions::FlagSet(int id, uint32_t mask) const
{
    const auto found = flags.find(id);
    return found != flags.end() && (found->second & mask) != 0;
}

// Casting const away is sound because this overload runs on an object that is not const.
std::u16string* EngineOptions::String(int id)
{
    return const_cast<std::u16string*>(static_cast<const EngineOptions*>(this)->String(id));
}

// The pointer leads into this object, so it must not outlive it.
const std::u16string* EngineOptions::String(int id) const
{
    switch (id) {
    case kProxyHost: return &proxyHost;
    case kProxyPort: return &proxyPort;
    case kProxyUserName: return &proxyUserName;
    case kProxyPassword: return &proxyPassword;
    case kLogFilePath: return &logFile;
    case kTimeFormat: return &timeFormat;
    case kDateFormat: return &dateFormat;
    default: return nullptr;
    }
}

// The defaults give five bits: CSS, Tidy advice, markup errors, JavaScript and spelling.
uint32_t EngineOptions::CheckSwitches() const
{
    uint32_t switches = 0;
    if (FlagSet(kAccessibilityChecks, kAccessibilityChecksOn))
        switches |= kCheckAccessibility;
    if (FlagSet(kCssChecks, kCssChecksOn))
        switches |= kCheckCss;
    if (FlagSet(kTidyMessages, kTidyMessagesOn))
        switches |= kCheckTidyAdvice;
    if (FlagSet(kMarkupValidation, kMarkupValidationOn))
        switches |= kCheckMarkupErrors;
    if (FlagSet(kPhpChecks, kPhpChecksOn))
        switches |= kCheckPhp;
    if (FlagSet(kJavaScriptLint, kJavaScriptLintOn))
        switches |= kCheckJavaScript;
    if (FlagSet(kJsLint, kJsLintOn))
        switches |= kCheckJsLint;
    if (FlagSet(kSpellChecking, kSpellCheckingOn))
        switches |= kCheckSpelling;
    return switches;
}
