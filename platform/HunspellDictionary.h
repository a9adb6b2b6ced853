#pragma once
// One Hunspell dictionary (an .aff/.dic pair) behind UTF-16 words: each word
// is converted to the dictionary's own encoding before Hunspell sees it, and
// its answers are converted back.

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace platform {

class HunspellDictionary {
public:
    // Null when either file cannot be read or Hunspell refuses the pair.
    static std::unique_ptr<HunspellDictionary> Open(const QString& affPath, const QString& dicPath);
    ~HunspellDictionary();
    HunspellDictionary(const HunspellDictionary&) = delete;
    HunspellDictionary& operator=(const HunspellDictionary&) = delete;

    // A word the encoding cannot hold is unknown.
    bool Spell(std::u16string_view word);
    std::vector<std::u16string> Suggest(std::u16string_view word);
    // Known from now on, with the case forms Hunspell derives, until the dictionary is closed.
    void Add(std::u16string_view word);

    // The code page of the dictionary's "SET" line (UTF-8 when it names none we know).
    int32_t CodePage() const { return codePage_; }

private:
    HunspellDictionary(std::unique_ptr<Hunspell> handle, int32_t codePage);
    // False when the word holds a character the dictionary's encoding lacks.
    bool ToDictionary(std::u16string_view word, std::string& out) const;
    std::u16string FromDictionary(const std::string& bytes) const;

    std::unique_ptr<Hunspell> handle_;
    int32_t codePage_;
    std::string buffer_;   // reused so that a word test allocates nothing
};

// The code page of a Hunspell encoding name ("UTF-8", "ISO8859-1",
// "microsoft-cp1251", "KOI8-R", ...); 0 when the name is unknown.
int32_t HunspellCodePage(std::string_view encoding);

} // namespace platform
