#pragma once
// The spell-check bridge: the function through which the validator engine
// has the editor's spell checker test words and cut text into words, so that
// the engine and the editor agree on what a word is. The editor itself asks
// it for the spelling options dialog and, at shutdown, to let go of its parser.

#include "gui/SpellWordParser.h"

#include <cstdint>
#include <memory>
#include <string>

class SpellChecker;

// Requests of EngineSpellCheckCallback.
inline constexpr int kSpellCheckAcceptable = 1;    // the text is an acceptable word: 1, else 0
inline constexpr int kSpellCheckOptions = 2;       // the spelling options dialog; the text is not used
inline constexpr int kSpellCheckIgnored = 4;       // the post-check ignore rules take the word: 1, else 0
inline constexpr int kSpellCheckStart = 8;         // begin cutting the text into words: 1, or -1
inline constexpr int kSpellCheckRelease = 16;      // the program ends: the spell checker lets go of everything
inline constexpr int kSpellCheckNextWord = 32;     // the next word's text (empty at the end), or null
inline constexpr int kSpellCheckCounting = 64;     // with kSpellCheckStart only: count what lies between words
inline constexpr int kSpellCheckNonLetters = 128;  // characters neither space nor letter before the last word
inline constexpr int kSpellCheckJoiners = 256;     // hyphens and underscores joining the last word to the one before

// The bridge's state: one object for the program, used on the main thread only.
class OlmSpellCheckArgsClass {
public:
    // The text being cut (a copy, so that the caller's may go) and the word
    // given out last, whose address stays valid until the next next-word request.
    std::u16string SpellText;
    std::u16string SpellWord;
    // Made at the first start, destroyed by the release request. One parser
    // does the work of the parsing engine and of the string parser it reads.
    std::unique_ptr<SpellWordParser> SpellParser;
    // The spell checker whose rules the parser follows.
    SpellChecker* ParserRules = nullptr;
    int NonLetterCount = 0;
    int PreviousJoinerCount = 0;
    int JoinerCount = 0;
};

// The one state of the bridge.
OlmSpellCheckArgsClass& SpellCheckArgs();

// Registered with the engine once it is loaded. Results are pointer-sized
// because the next-word request answers an address.
intptr_t EngineSpellCheckCallback(const char16_t* text, int request);

// The steps of the requests, for the requests and their tests.
// Makes the parser when it is missing; false when it cannot be made.
bool SpellBridgeCreateEngine(OlmSpellCheckArgsClass& state);
// 1 when the cut begins; -1 without a spell checker to cut with.
intptr_t SpellBridgeStart(OlmSpellCheckArgsClass& state, const char16_t* text, bool counting);
// The next word's text, empty at the end; null without a parser.
const char16_t* SpellBridgeNextWord(OlmSpellCheckArgsClass& state);
// Counts a character the parser looked at between words; never asks to skip it.
void SpellInlineIgnoreCallback(OlmSpellCheckArgsClass& state, char16_t character, bool& ignore);
