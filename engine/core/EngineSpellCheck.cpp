/*
 * Decodes each run of the document from UTF-8, hands it to the callback to be cut, then pulls the
 * words back one at a time until a null or empty one ends the run. A word that gets 0 for both
 * judging requests is located through RunPosition, and becomes a comment in the result. The cut
 * request has to come before the next-word requests, which carry no text of their own.
 */
#include "engine/core/EngineSpellCheck.h"

#include "platform/CodePages.h"

#include <QString>

#include <string>

namespace {

enum Request : int { kAcceptable = 1, kIgnored = 4, kBeginCut = 8, kNextWord = 32 };

// Where a word of a run is: the run's text is searched from the end of the
// previous word, counting lines and UTF-16 columns on the way.
class RunPosition {
public:
    RunPosition(const std::u16string& text, int32_t line, int32_t character)
        : text_(text), line_(line), character_(character)
    {
    }

    // The word's line and column; false when the text does not hold it.
    bool Find(const std::u16string& word, int32_t& line, int32_t& character)
    {
        // A failed search leaves the scan position where it was, so later words can still be
        // found.
        const size_t found = text_.find(word, scanned_);
        if (found == std::u16string::npos)
            return false;
        Advance(found);
        // Taken between the two advances, so the place is the word's start while the next search
        // begins after its end.
        line = line_;
        character = character_;
        Advance(found + word.size());
        return true;
    }

private:
    void Advance(size_t to)
    {
        for (; scanned_ < to; ++scanned_) {
            if (text_[scanned_] == u'\n') {
                ++line_;
                character_ = 1;
            } else {
                ++character_;
            }
        }
    }

    // Only a reference: the string must outlive this object and stay unchanged.
    const std::u16string& text_;
    size_t scanned_ = 0;
    int32_t line_;
    int32_t character_;
};

} // namespace

namespace EngineSpellCheck {

bool Run(ZOVSpellCheckCallback callback, std::string_view document, const std::vector<SpellRun>& runs,
         EngineResult& result)
{
    if (!callback)
        return false;
    bool added = false;
    int asked = 0;
    std::u16string text;
    for (const SpellRun& run : runs) {
        // Subtracting instead of adding keeps huge values from wrapping: with 100 bytes, offset 90
        // and length 20, 20 > 10 skips the run.
        if (run.offset > document.size() || run.length > document.size() - run.offset)
            continue; // not a stretch of this text
        const std::string_view bytes = document.substr(size_t(run.offset), size_t(run.length));
        text.clear();
        platform::CodePages::Decode(bytes.data(), bytes.size(), platform::CodePages::kUtf8, text);
        // A refused cut ends the whole check, but messages already added stay.
        if (callback(text.c_str(), kBeginCut) != 1)
            return added;
        RunPosition position(text, run.line, run.character);
        while (true) {
            const auto* next = reinterpret_cast<const char16_t*>(callback(u"", kNextWord));
            if (!next || !*next)
                break;
            const std::u16string word(next); // the pointer lives only until the next request
            // Counted across all runs; word 200001 is not judged.
            if (++asked > kWordLimit) {
                result.AddMessage({zovengine::kMessage, 0, 0, 0, zovengine::kFromSpelling}, [](std::u16string& texts) {
                    texts += u"The spelling check stopped after " + QString::number(kWordLimit).toStdU16String() +
                             u" words.";
                });
                return true;
            }
            if (callback(word.c_str(), kAcceptable) != 0 || callback(word.c_str(), kIgnored) != 0)
                continue;
            // Starts at the run's own place, which remains if Find fails. The length is in UTF-16
            // units.
            EngineMessage message{zovengine::kComment, run.line, run.character, int32_t(word.size()),
                                  zovengine::kFromSpelling};
            position.Find(word, message.line, message.character);
            result.AddMessage(message,
                              [&](std::u16string& texts) { texts += u"Possible spelling mistake: \"" + word + u"\"."; });
            added = true;
        }
    }
    return added;
}

} // namespace EngineSpellCheck
