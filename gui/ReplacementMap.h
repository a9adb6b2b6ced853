#pragma once
// Where the stretches replaced in one run lay and how long they became, so
// that positions can follow the run when it is made as one change: a position
// between two replaced stretches moves by what the stretches before it
// changed; a position inside a replaced stretch goes to where its replacement
// begins. Positions are Scintilla bytes.

#include <QByteArrayView>

#include <vector>

class ReplacementMap {
public:
    // A stretch at position rewritten from before to after, taken line by
    // line: the lines both keep alike at either end stay, the lines between
    // are paired in order, and what one side has beyond the other is one stretch.
    static ReplacementMap byLines(long position, QByteArrayView before, QByteArrayView after);
    // Stretches come in order and never overlap.
    void add(long position, long oldLength, long newLength);
    bool isEmpty() const { return edits_.empty(); }
    // The position after the run of a position before it.
    long map(long position) const;

private:
    struct Edit {
        long position = 0;
        long oldLength = 0;
        long shiftAfter = 0;   // the length change of this stretch and those before it
    };
    std::vector<Edit> edits_;
};
