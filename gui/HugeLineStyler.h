#pragma once
// HugeLineStyler: gets a view's lines of megabytes ready before Scintilla lays
// them out, so that showing one costs about as much as copying it.
//
// Scintilla lays out a whole line before it draws any of it, and it measures
// every run of one style as a text of its own through Qt's text layout and
// then each character's place in it: a line of 20 MB takes many seconds each
// time it is laid out. Runs of a single character it takes from its cache of
// measured runs instead, at a fraction of that cost. So the styles along a
// huge line alternate from byte to byte between each style and its twin, a
// style of the same look kTwinStyleBit higher (the lexers use the styles
// below it): every character becomes a run of its own. The last character
// keeps its own style: whenever the text's styling moves on, Scintilla checks
// a kept layout against the styles, and it throws the layout away when the
// last character's style differs from the line end's.
//
// A huge line longer than the document's parse limit is not parsed: it takes
// the default style, as our own lexer leaves such lines, and no lexer spends
// its time there. One the limit allows is lexed once, as a whole.

#include <cstdint>

class QsciScintillaBase;

class HugeLineStyler {
public:
    // Twin of style s: s | kTwinStyleBit; only styles below it have twins.
    static constexpr int kTwinStyleBit = 0x80;

    explicit HugeLineStyler(QsciScintillaBase& view) : view_(view) {}

    // The view's styles were set anew: the twins follow at the next prepare.
    void stylesChanged() { twinsDefined_ = false; }
    // Styles the lines of more than hugeLineBytes from firstLine to lastLine
    // that are not styled yet (maxParsedLength 0: no parse limit) and splits
    // every such line into runs of one character.
    void prepare(long firstLine, long lastLine, long hugeLineBytes, int32_t maxParsedLength);

private:
    // The line's styles pass through a buffer of this many bytes at a time:
    // a buffer the size of the line would cost more to allocate and fill
    // than the styling itself. Even, so that a chunk starts on a style, not
    // a twin.
    static constexpr long kChunkBytes = 1L << 16;

    void defineTwins();
    // Styles the line [start, next) (its text ends at end) as Scintilla
    // would have, or in the default style.
    void styleLine(long start, long end, long next, bool parse);
    void writeDefaultStyle(long start, long end, long next);
    void splitIntoCharacters(long start, long end);
    bool isSplit(long start) const;
    long send(unsigned message, unsigned long wParam = 0, long lParam = 0) const;

    QsciScintillaBase& view_;
    bool twinsDefined_ = false;
};
