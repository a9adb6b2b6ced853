/*
 * CheckPage copies what the checker collected into plain values that own their text, so tests can
 * keep them after the checker is gone. OfType narrows such a list and Listed renders it for
 * comparison and failure output, while PageWithBody keeps line numbers predictable.
 */
#pragma once
// Runs the HTML checks over a page in the test's own process and lists what
// they report, for the tests of the HTML checks.

#include "engine/html/HtmlChecker.h"
#include "engine/shared/MessageCollector.h"
#include "engine/shared/TextPositions.h"
#include "engine/worker/WorkerProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace htmlpage {

struct Reported {
    int32_t type;
    int line;
    std::string text;
    // Holds the flags of the message, which tests compare with kFromMarkup or kFromTidy.
    uint32_t source = 0;
};

constexpr uint32_t kMarkupChecks = kCheckMarkupErrors | kCheckTidyAdvice;

inline std::vector<Reported> CheckPage(const std::string& page, const std::string& name = "page.html",
                                       uint32_t switches = kMarkupChecks)
{
    TextPositions positions(page);
    MessageCollector messages(positions);
    HtmlChecker checker(positions, switches, messages);
    checker.SetDocumentName(name);
    checker.Run();
    std::string texts;
    std::vector<Reported> reported;
    // Finish runs once, before the first pass of the loop, and fills texts, where a message finds
    // its words by offset and length.
    for (const WorkerMessage& message : messages.Finish(texts))
        reported.push_back(
            {message.type, message.line, texts.substr(message.textOffset, message.textLength), message.flags});
    return reported;
}

// A conforming page with `body` as its third line.
inline std::string PageWithBody(const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>t</title></head><body>\n" + body +
           "\n</body></html>\n";
}

inline std::vector<Reported> OfType(const std::vector<Reported>& reported, int32_t type)
{
    std::vector<Reported> kept;
    for (const Reported& message : reported) {
        if (message.type == type)
            kept.push_back(message);
    }
    return kept;
}

// An empty list gives an empty string, so comparing with "" tests for silence and prints whatever
// was unexpected.
inline std::string Listed(const std::vector<Reported>& reported)
{
    std::string list;
    for (const Reported& message : reported)
        list += std::to_string(message.type) + " " + std::to_string(message.line) + ": " + message.text + "\n";
    return list;
}

} // namespace htmlpage
