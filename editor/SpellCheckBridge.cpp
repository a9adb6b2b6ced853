/*
 * Answers the validator engine's spelling requests with the main window's spell checker and one
 * shared word parser. A start request copies the text and sets up the parser, next-word requests
 * then step through it, and the two count requests report what the inline hook gathered on the
 * way. All of this lives in the single OlmSpellCheckArgsClass object, so a new start replaces the
 * cut in progress. Before each start and each word FollowChecker brings the parser's rules in line
 * with the current checker.
 */
#include "editor/SpellCheckBridge.h"

#include "editor/MainFormServices.h"
#include "gui/SpellChecker.h"

#include <QChar>

namespace {

SpellChecker* MainChecker()
{
    MainFormServices* form = MainForm();
    return form ? form->MainSpellChecker() : nullptr;
}

// A null text becomes an empty view, since building a u16string_view from a null pointer is
// undefined.
std::u16string_view TextOf(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

// The parser takes the rules of the window's spell checker as it is now, so
// that a checker that has gone is never called.
void FollowChecker(OlmSpellCheckArgsClass& state)
{
    SpellChecker* checker = MainChecker();
    if (!state.SpellParser || checker == state.ParserRules)
        return;
    // These hooks may still lead into the former checker. They are cleared before the new one
    // prepares the parser, so none remains when there is no new checker.
    state.SpellParser->onPreCheckIgnore = nullptr;
    state.SpellParser->onBegin = nullptr;
    if (checker)
        checker->PrepareParser(*state.SpellParser);
    state.ParserRules = checker;
}

} // namespace

OlmSpellCheckArgsClass& SpellCheckArgs()
{
    static OlmSpellCheckArgsClass state;
    return state;
}

bool SpellBridgeCreateEngine(OlmSpellCheckArgsClass& state)
{
    if (state.SpellParser)
        return true;
    state.SpellParser = std::make_unique<SpellWordParser>();
    if (state.SpellParser->forbidMidWord.find(u'&') == std::u16string::npos)
        state.SpellParser->forbidMidWord += u'&';
    // A new parser has no rules yet. If the pointer still named the current checker, FollowChecker
    // would see no change and leave the parser without them.
    state.ParserRules = nullptr;
    FollowChecker(state);
    return true;
}

intptr_t SpellBridgeStart(OlmSpellCheckArgsClass& state, const char16_t* text, bool counting)
{
    // Without a spell checker there are no rules to cut by, and every word
    // of the page would be reported as misspelt.
    if (!MainChecker() || !SpellBridgeCreateEngine(state))
        return -1;
    state.SpellText.assign(TextOf(text));
    state.JoinerCount = 0;
    state.PreviousJoinerCount = 0;
    SpellWordParser& parser = *state.SpellParser;
    // Needed for a parser kept from an earlier start, because SpellBridgeCreateEngine then returns
    // before it compares the checkers.
    FollowChecker(state);
    parser.Initialize(state.SpellText);
    // The parser is reused, so a plain start has to clear the hook that a counting start left. The
    // hook holds state by reference, and state must outlive it.
    if (counting)
        parser.onInlineIgnore = [&state](char16_t character, bool& ignore) {
            SpellInlineIgnoreCallback(state, character, ignore);
        };
    else
        parser.onInlineIgnore = nullptr;
    return 1;
}

const char16_t* SpellBridgeNextWord(OlmSpellCheckArgsClass& state)
{
    state.NonLetterCount = 0;
    // The joiner count lags one request behind: if the hook counts one hyphen during request 1,
    // request 2 moves that 1 here and starts again from 0, and kSpellCheckJoiners then answers 1.
    state.PreviousJoinerCount = state.JoinerCount;
    state.JoinerCount = 0;
    if (!state.SpellParser)
        return nullptr;
    FollowChecker(state);
    state.SpellWord.assign(state.SpellParser->NextWord().text);
    return state.SpellWord.c_str();
}

void SpellInlineIgnoreCallback(OlmSpellCheckArgsClass& state, char16_t character, bool& ignore)
{
    ignore = false;
    // White space breaks a join and is not counted as a non-letter. The characters "-", " ", "7"
    // in turn give NonLetterCount 2, as digits count too, and JoinerCount 0.
    switch (character) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\f':
    case u'\r':
        state.JoinerCount = 0;
        return;
    default:
        break;
    }
    if (QChar::isLetter(character))
        return;
    ++state.NonLetterCount;
    if (character == u'-' || character == u'_')
        ++state.JoinerCount;
}

intptr_t EngineSpellCheckCallback(const char16_t* text, int request)
{
    OlmSpellCheckArgsClass& state = SpellCheckArgs();
    switch (request) {
    case kSpellCheckAcceptable: {
        SpellChecker* checker = MainChecker();
        return checker && checker->WordAcceptable(TextOf(text)) ? 1 : 0;
    }
    case kSpellCheckOptions:
        if (SpellChecker* checker = MainChecker()) {
            // The form needs no null test, since the checker was just obtained through it.
            MainFormServices* form = MainForm();
            checker->Setup(form->Window());
            checker->SaveConfiguration();
            checker->FireConfigurationChanged(true);
        }
        return 0;
    case kSpellCheckIgnored: {
        SpellChecker* checker = MainChecker();
        return checker && checker->RunPostCheckIgnore(TextOf(text)) ? 1 : 0;
    }
    case kSpellCheckStart:
        return SpellBridgeStart(state, text, false);
    // The switch compares whole values, so counting works only as 8 | 64 = 72; 64 alone falls to
    // the default and answers 0.
    case kSpellCheckStart | kSpellCheckCounting:
        return SpellBridgeStart(state, text, true);
    case kSpellCheckRelease:
        // Only the parser and its rules go; a later start request makes a new parser.
        state.SpellParser.reset();
        state.ParserRules = nullptr;
        return 0;
    case kSpellCheckNextWord:
        return reinterpret_cast<intptr_t>(SpellBridgeNextWord(state));
    case kSpellCheckNonLetters:
        return state.NonLetterCount;
    case kSpellCheckJoiners:
        return state.PreviousJoinerCount;
    default:
        return 0;
    }
}
