#pragma once
// TextSearch: one search text with its options over a document: the next or
// previous match in a stretch, every match of a stretch, and the text that
// replaces a match. Offsets count UTF-16 units as everywhere else.
//
// Plain texts are compared as they are (letter case folded unless asked not
// to); regular expressions use ECMAScript syntax, with ^ and $ matching at
// line breaks. Whole words means that neither neighbour of a match is a
// letter, a digit or an underscore. A match never starts between the two
// units of a line break or of a surrogate pair, and a search that finds an
// empty match moves on by one character, so no loop over matches stalls.

#include "gui/ReplacementMap.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class EditDocument;
class Utf8Regex;

class TextSearch {
public:
    struct Match {
        int32_t offset = -1;
        int32_t length = 0;
        // The matched text and its groups, for regular-expression substitution.
        QStringList groups;
        int32_t end() const { return offset + length; }
    };
    // What replaceAll makes of a stretch: the changed part only, in the
    // document's own UTF-8, so a huge text is never converted as a whole.
    struct Replaced {
        int32_t count = 0;
        long position = 0;   // where the changed part begins (Scintilla bytes)
        long length = 0;     // its length before the change, in bytes
        QByteArray bytes;    // its text after
        ReplacementMap map;  // each replacement of the run, for what must follow it
    };

    // options: TLMDEditSearchDlgOptions search option bits.
    TextSearch(const EditDocument& document, const QString& text, uint8_t options);
    ~TextSearch();
    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    // False for an empty text or a regular expression that does not compile.
    bool isValid() const;
    QString errorText() const;

    // The first match that starts at or after from and ends at or before to.
    std::optional<Match> next(int32_t from, int32_t to) const;
    // The last match that starts at or after from and ends at or before to.
    std::optional<Match> previous(int32_t from, int32_t to) const;
    // Every match of the stretch in order, none overlapping; visit returns false to stop.
    void forEach(int32_t from, int32_t to, const std::function<bool(const Match&)>& visit) const;
    // Every match of the stretch replaced, built as one text (nothing is changed here).
    Replaced replaceAll(int32_t from, int32_t to, const QString& replacement) const;

    // The replacement of a match: with regular-expression substitution $0-$99,
    // \0-\99 and $& stand for groups, $$ and \\ for themselves, \n for a line
    // break and \t for a tab; otherwise the replacement as it is.
    QString replacementFor(const Match& match, const QString& replacement) const;

private:
    // The stretch's text and where it begins: whole lines, so neighbours count.
    struct Region {
        int32_t offset = 0;
        QString text;
    };
    // Whether the text is searched in the document's bytes as it is.
    bool searchesBytes() const;
    // The match at a byte position (the bytes are the needle's, in any letter case).
    bool bytesMatchAt(const char* at) const;
    // Whether the characters on both sides of bytes [start, end) end a word.
    bool isWholeWordAt(long start, long end) const;
    // Every match of bytes [position, end) in order, none overlapping, as byte
    // stretches; visit returns false to stop.
    void scanBytes(long position, long end, const std::function<bool(long start, long end)>& visit) const;
    void scanPlainBytes(long position, long end, const std::function<bool(long start, long end)>& visit) const;
    void scanRegex(long position, long end, const std::function<bool(long start, long end)>& visit) const;
    // Where the line after the one that holds the byte position begins (the
    // text's end for the last line).
    long lineEndAfter(long position) const;
    Match matchAt(long start, long end) const;
    // A text whose folded letter case only UTF-16 can compare: searched in a UTF-16 copy.
    Region regionFor(int32_t from, int32_t to) const;
    bool isWholeWord(const QString& text, qsizetype at, qsizetype length) const;
    static bool startsInsidePair(const QString& text, qsizetype at);
    void scanUnits(const Region& region, qsizetype from, qsizetype to,
                   const std::function<bool(qsizetype at)>& visit) const;

    const EditDocument& document_;
    QString text_;
    uint8_t options_ = 0;
    std::unique_ptr<Utf8Regex> regex_;
    QByteArray needle_;          // the text in UTF-8, lower case when letter case is folded
    QByteArray upperNeedle_;     // the same in upper case
};
