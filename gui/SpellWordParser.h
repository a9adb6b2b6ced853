#pragma once
// Cuts UTF-16 text into the words the spell checker tests. A word is a run of
// letters (marks and digits inside it included, and an apostrophe between
// letters); every other character separates words, and so does any character
// of forbidMidWord even between letters.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class SpellWordParser {
public:
    // Asked at each place where a word could begin: the offset just past what
    // must not be checked there (a tag, an entity, a web or e-mail address),
    // or `at` itself when nothing is skipped.
    using PreCheckIgnore = std::function<size_t(std::u16string_view text, size_t at)>;
    // Sees every character the parser examines outside words; `ignore` is
    // false on entry and skips the character when set.
    using InlineIgnore = std::function<void(char16_t character, bool& ignore)>;

    struct Word {
        size_t offset = 0;           // in the text given to Initialize
        std::u16string_view text;    // empty at the end of the text
    };

    std::u16string forbidMidWord;
    PreCheckIgnore onPreCheckIgnore;
    InlineIgnore onInlineIgnore;
    // Asked once by Initialize: where the parse really begins when `begin`
    // falls inside something that must not be checked (the inside of a tag).
    PreCheckIgnore onBegin;

    // Starts at `begin` of the text, which must outlive the parse; words end at `end`.
    void Initialize(std::u16string_view text, size_t begin = 0, size_t end = std::u16string_view::npos);
    Word NextWord();

private:
    // Where the word that begins at `start` ends.
    size_t WordEnd(size_t start) const;

    std::u16string_view text_;
    size_t position_ = 0;
    size_t end_ = 0;
};
