/*
 * Keeps two hash sets in step, one with the words as written and one with their small-letter
 * forms. Add fills both and Clear empties both, so changes should go through them. Contains tries
 * the exact spelling first, then the lowered one, and turns to the second set only for a word all
 * in capitals. Load feeds lines to Add on top of the words already held, and Save writes out what
 * Words returns.
 */
#include "gui/SpellWordList.h"

#include "platform/AtomicFile.h"
#include "platform/Utf16View.h"

#include <QFile>
#include <QString>

#include <algorithm>

namespace {

enum class Casing { Lower, Capitalised, Upper, Mixed };

// Letters outside the basic plane are taken as small: they only decide between forms a list rarely holds.
Casing CasingOf(std::u16string_view word)
{
    // Only letters clear `first`, so the "C" of "3Com" still counts as the leading letter and the
    // word is Capitalised; the "S" of "JavaScript" comes later and makes it Mixed. A word without
    // capitals, or without letters, is Lower, and a single capital is Upper.
    bool upperSeen = false;
    bool lowerSeen = false;
    bool upperAfterFirst = false;
    bool first = true;
    for (const char16_t unit : word) {
        const QChar c(unit);
        if (c.isUpper()) {
            upperSeen = true;
            upperAfterFirst = upperAfterFirst || !first;
        } else if (c.isLower()) {
            lowerSeen = true;
        }
        if (c.isLetter())
            first = false;
    }
    if (!upperSeen)
        return Casing::Lower;
    if (!lowerSeen)
        return Casing::Upper;
    return upperAfterFirst ? Casing::Mixed : Casing::Capitalised;
}


} // namespace

bool SpellWordList::Contains(std::u16string_view word) const
{
    if (words_.empty())
        return false;
    if (words_.find(word) != words_.end())
        return true;
    const Casing casing = CasingOf(word);
    // These two must match exactly: "fAvicon" is refused though "favicon" is listed, and
    // "javascript" is refused when only "JavaScript" is.
    if (casing == Casing::Lower || casing == Casing::Mixed)
        return false;
    const QString lowered = QString::fromUtf16(word.data(), qsizetype(word.size())).toLower();
    if (words_.find(Utf16View(lowered)) != words_.end())
        return true;
    // "JAVASCRIPT" for "JavaScript": any list word, whatever its capitals.
    return casing == Casing::Upper && lowered_.find(Utf16View(lowered)) != lowered_.end();
}

bool SpellWordList::Add(std::u16string_view word)
{
    if (word.empty() || !words_.emplace(word).second)
        return false;
    const QString lowered = QString::fromUtf16(word.data(), qsizetype(word.size())).toLower();
    // "Favicon" and "favicon" are two words but share one lowered form, so this set can be smaller
    // than words_.
    lowered_.emplace(Utf16View(lowered));
    return true;
}

void SpellWordList::Clear()
{
    words_.clear();
    lowered_.clear();
}

bool SpellWordList::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The lines below are views into `content`, which must live through the loop; Add stores its
    // own copies.
    const QString content = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(content).split(u'\n')) {
        // Trimming also removes the carriage return left by Windows line ends, which would
        // otherwise become part of the word.
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            Add({reinterpret_cast<const char16_t*>(line.utf16()), size_t(line.size())});
    }
    return true;
}

bool SpellWordList::Save(const QString& path, QString& error) const
{
    QByteArray content;
    for (const QString& word : Words())
        content += word.toUtf8() + '\n';
    // A failure to write arrives as an exception and leaves as false; `error` is untouched on
    // success.
    try {
        platform::AtomicFile file(QFile::encodeName(path).toStdString());
        file.Write(content.constData(), size_t(content.size()));
        file.Commit();
    } catch (const platform::AtomicFileError& failure) {
        error = QString::fromUtf16(failure.Message().data(), qsizetype(failure.Message().size()));
        return false;
    }
    return true;
}

QStringList SpellWordList::Words() const
{
    QStringList words;
    words.reserve(qsizetype(words_.size()));
    for (const std::u16string& word : words_)
        words.append(QString::fromStdU16String(word));
    // The set has no order of its own; sorting makes the same words give the same file each time.
    std::sort(words.begin(), words.end());
    return words;
}
