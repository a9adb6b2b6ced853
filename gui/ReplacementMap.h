#pragma once
// Where the stretches replaced in one run lay and how long they became, so
// that positions can follow the run when it is made as one change: a position
// between two replaced stretches moves by what the stretches before it
// changed; a position inside a replaced stretch goes to where its replacement
// begins. Positions are Scintilla bytes.

#include <vector>

class ReplacementMap {
public:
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
