/*
 * Keeps the engine's settings as flag values and UTF-16 strings, both looked up by numeric id, and
 * boils the flags down to one word of check bits. Defaults fills a fresh set; the lookups read
 * whatever it holds at that moment.
 */
#include "engine/EngineOptions.h"

#include "engine/EngineLocation.h"
#include "engine/WorkerProtocol.h"
#include "engine/ZovEngineApi.h"

using namespace zovengine;

EngineOptions EngineOptions::Defaults()
{
    EngineOptions options;
    // The stored values must carry the bits CheckSwitches tests: kJavaScriptLint starts as 0x10000
    // rather than 1 because its mask there is 0x10000.
    options.flags = {
        {kDropWithoutPause, 0},
        {kOfflineMode, 0},
        {kLogging, 0},
        {kAccessibilityChecks, 0},
        {kCssChecks, 1},
        {kTidyMessages, 1},
        {kMarkupValidation, 1},
        {kPhpChecks, 0},
        {kJavaScriptLint, 0x10000},
        {kJsLint, 0},
        {kSpellChecking, 1},
    };
    options.logFile = (EngineLocation::DataFolder() + QStringLiteral("/ValidatorLog.txt")).toStdU16String();
    options.timeFormat = u"h':'mm':'ss tt";
    options.dateFormat = u"dddd',' MMMM d',' yyyy";
    return options;
}

bool EngineOptions::FlagSet(int id, uint32_t mask) const
{
    // An id that was never stored counts as off; a stored one is on when it shares any bit with
    // the mask.
    const auto found = flags.find(id);
    return found != flags.end() && (found->second & mask) != 0;
}

std::u16string* EngineOptions::String(int id)
{
    // Casting const away is sound because this overload runs only on a non-const object.
    return const_cast<std::u16string*>(static_cast<const EngineOptions*>(this)->String(id));
}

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
    // An unknown id gives null, so callers must test the pointer.
    default: return nullptr;
    }
}

uint32_t EngineOptions::CheckSwitches() const
{
    uint32_t switches = 0;
    // A stored value of 1 would leave this check off, as only bit 0x100000 counts.
    if (FlagSet(kAccessibilityChecks, 0x100000))
        switches |= kCheckAccessibility;
    if (FlagSet(kCssChecks, 1))
        switches |= kCheckCss;
    if (FlagSet(kTidyMessages, 1))
        switches |= kCheckTidyAdvice;
    if (FlagSet(kMarkupValidation, 1))
        switches |= kCheckMarkupErrors;
    if (FlagSet(kPhpChecks, 1))
        switches |= kCheckPhp;
    if (FlagSet(kJavaScriptLint, 0x10000))
        switches |= kCheckJavaScript;
    if (FlagSet(kJsLint, 1))
        switches |= kCheckJsLint;
    if (FlagSet(kSpellChecking, 1))
        switches |= kCheckSpelling;
    return switches;
}
