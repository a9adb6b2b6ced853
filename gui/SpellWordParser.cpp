/*
 * Steps through the text with one cursor, position_, and hands out one word a call. At each place
 * outside a word NextWord first lets onPreCheckIgnore jump ahead, then lets onInlineIgnore reject
 * the character, and only then tests for a word start and asks WordEnd how far it runs. The
 * callbacks are optional, but onBegin must be set before Initialize, which consults it. Words are
 * views into the caller's text, not copies.
 */
#include "gui/SpellWordParser.h"

#include <QChar>

#include <algorithm>

namespace {

// `length` counts UTF-16 units, so adding it to an offset steps over a whole surrogate pair.
struct CodePoint {
    char32_t value = 0;
    size_t length = 1;
};

// A lone surrogate stands for itself, which no letter test accepts.
CodePoint CodePointAt(std::u16string_view text, size_t at)
{
    const char16_t unit = text[at];
    if (QChar::isHighSurrogate(unit) && at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1]))
        return {QChar::surrogateToUcs4(unit, text[at + 1]), 2};
    return {unit, 1};
}

bool IsApostrophe(char16_t unit)
{
    return unit == u'\'' || unit == u'\u2019';
}

bool StartsWord(char32_t value)
{
    return QChar::isLetter(value) || QChar::isDigit(value);
}

} // namespace

void SpellWordParser::Initialize(std::u16string_view text, size_t begin, size_t end)
{
    text_ = text;
    end_ = std::min(end, text.size());
    position_ = std::min(begin, end_);
    // The clamp keeps the callback from moving the start backwards or beyond the end.
    if (onBegin)
        position_ = std::clamp(onBegin(text_, position_), position_, end_);
}

SpellWordParser::Word SpellWordParser::NextWord()
{
    while (position_ < end_) {
        if (onPreCheckIgnore) {
            const size_t past = onPreCheckIgnore(text_, position_);
            // Only an answer further on counts, so the loop cannot stall. After a jump the
            // question is asked again, which takes "<b><i>" one tag at a time.
            if (past > position_) {
                position_ = std::min(past, end_);
                continue;
            }
        }
        const char16_t unit = text_[position_];
        const CodePoint point = CodePointAt(text_, position_);
        bool ignore = false;
        if (onInlineIgnore)
            onInlineIgnore(unit, ignore);
        // A forbidden character must not start a word either: WordEnd would stop on it at once,
        // giving an empty word, which callers read as the end, and the cursor would never move.
        if (!ignore && StartsWord(point.value) && forbidMidWord.find(unit) == std::u16string::npos) {
            const size_t start = position_;
            position_ = WordEnd(start);
            return {start, text_.substr(start, position_ - start)};
        }
        position_ += point.length;
    }
    return {end_, {}};
}

size_t SpellWordParser::WordEnd(size_t start) const
{
    size_t at = start;
    bool afterLetter = false;
    while (at < end_) {
        const char16_t unit = text_[at];
        if (forbidMidWord.find(unit) != std::u16string::npos)
            break;
        const CodePoint point = CodePointAt(text_, at);
        if (QChar::isLetter(point.value)) {
            afterLetter = true;
        } else if (QChar::isDigit(point.value) || (at > start && QChar::isMark(point.value))) {
            // A mark keeps the state of the letter it sits on, while a digit clears it. So "don't"
            // is one word, but "90's" stops at 2 because the apostrophe does not follow a letter,
            // and "dogs'" stops at 4 because no letter comes after it.
            afterLetter = afterLetter && QChar::isMark(point.value);
        } else if (IsApostrophe(unit) && afterLetter && at + 1 < end_ &&
                   QChar::isLetter(CodePointAt(text_, at + 1).value)) {
            afterLetter = false;
        } else {
            break;
        }
        at += point.length;
    }
    return at;
}
