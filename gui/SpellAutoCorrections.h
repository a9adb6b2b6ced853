#pragma once
// The user's auto-corrections: pairs of a misspelling and its correction,
// one "wrong<TAB>right" a line in a UTF-8 file.

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

class SpellAutoCorrections {
public:
    // Adds the pairs of the file; false when it cannot be read. Lines without a tab are skipped.
    bool Load(const QString& path);
    void Clear() { pairs_.clear(); }
    void Add(std::u16string_view wrong, std::u16string_view right);
    // The correction of the word; a capitalised word gets its correction capitalised.
    bool Find(std::u16string_view word, std::u16string& correction) const;

private:
    std::unordered_map<std::u16string, std::u16string> pairs_;
};
