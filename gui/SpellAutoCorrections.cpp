/*
 * Maps misspellings to corrections in a hash table with case-sensitive keys. Load passes each
 * usable line of a file to Add, and Find tries the word as written before trying it with its first
 * capital lowered.
 */
#include "gui/SpellAutoCorrections.h"

#include <QChar>
#include <QFile>

bool SpellAutoCorrections::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString content = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(content).split(u'\n')) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0)
            continue;
        const QString wrong = line.left(tab).trimmed().toString();
        // Trimming also removes the carriage return that a file with Windows line ends leaves
        // here.
        const QString right = line.mid(tab + 1).trimmed().toString();
        if (!wrong.isEmpty() && !right.isEmpty())
            Add(wrong.toStdU16String(), right.toStdU16String());
    }
    return true;
}

void SpellAutoCorrections::Add(std::u16string_view wrong, std::u16string_view right)
{
    // A later pair replaces an earlier one for the same word, also across Load calls, which do not
    // clear first.
    pairs_[std::u16string(wrong)] = std::u16string(right);
}

bool SpellAutoCorrections::Find(std::u16string_view word, std::u16string& correction) const
{
    if (word.empty())
        return false;
    std::u16string key(word);
    if (const auto found = pairs_.find(key); found != pairs_.end()) {
        correction = found->second;
        return true;
    }
    // "Teh" at the start of a sentence is corrected as "teh" is, keeping its capital.
    if (!QChar::isUpper(key[0]))
        return false;
    // Only the first letter is lowered, so "TEH" is looked up as "tEH" and does not match "teh".
    key[0] = char16_t(QChar::toLower(key[0]));
    const auto found = pairs_.find(key);
    if (found == pairs_.end())
        return false;
    correction = found->second;
    if (!correction.empty())
        correction[0] = char16_t(QChar::toUpper(correction[0]));
    return true;
}
