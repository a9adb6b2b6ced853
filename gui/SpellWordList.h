#pragma once
// A list of words the spell checker accepts: one UTF-8 word a line in its
// file. A word written in small letters is also accepted capitalised and in
// capitals ("favicon", "Favicon", "FAVICON"); a word with capitals of its own
// only as written or all in capitals ("JavaScript", "JAVASCRIPT").

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <unordered_set>

class SpellWordList {
public:
    bool Contains(std::u16string_view word) const;
    // False when the word was there already (or is empty).
    bool Add(std::u16string_view word);
    void Clear();
    bool Empty() const { return words_.empty(); }
    size_t Size() const { return words_.size(); }

    // Adds the words of the file; false when it cannot be read. Blank lines
    // and lines starting with "#" are no words.
    bool Load(const QString& path);
    // Writes the words in sorted order, atomically; false with the reason in `error`.
    bool Save(const QString& path, QString& error) const;

    // Sorted.
    QStringList Words() const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
    };
    using Set = std::unordered_set<std::u16string, Hash, std::equal_to<>>;

    Set words_;
    Set lowered_;   // every word in small letters, for words asked in capitals
};
