#pragma once
// StrStoreExW: a StrStoreW read piece by piece. A cursor marks the read
// position for line reading and delimiter scanning; the flag is a marker for
// the string's user (the markup reader sets it on an attribute written
// without a value). It also reads and writes the integer-list text
// "1,n,v1,...,vn," in which small integer lists are stored as one setting.

#include "foundation/StrStoreW.h"

#include <cstdint>

class IntStoreW;

class StrStoreExW : public StrStoreW {
public:
    // Quote-state bits of scanToDelimiter.
    static constexpr uint32_t InsideApostrophes = 0x1;
    static constexpr uint32_t InsideDoubleQuotes = 0x2;

    StrStoreExW() = default;
    // Text of a StrStoreW (flags as StrStoreW's); cursor and flag start at 0.
    explicit StrStoreExW(const StrStoreW& text, unsigned flags = 0);
    explicit StrStoreExW(const char16_t* text, unsigned flags = 0);
    // Copies the text, the cursor and the flag.
    StrStoreExW(const StrStoreExW& other, unsigned flags = 0);
    StrStoreExW(const wchar_t*, unsigned = 0) = delete;

    StrStoreExW& operator=(const StrStoreExW& other);

    // Empties the text (keeping its buffer) and resets cursor and flag.
    void clear();

    // Reads the line at the cursor into out; CR, LF and CRLF each end one line.
    // False at the end of the text (out is then empty).
    bool getNextLine(StrStoreW& out);
    // Moves the cursor past the next delimiter outside a quoted run and returns the
    // delimiter's index; -1 when the text ends first. quoteState (InsideApostrophes,
    // InsideDoubleQuotes) is kept by the caller, so a run left open at the end of one
    // text is closed in the next one.
    int scanToDelimiter(char16_t delimiter, uint32_t& quoteState);

    // Reads the text as an integer list into out; returns the number of values, or -1
    // when the text is malformed (out may then hold the values read so far).
    int parseIntList(IntStoreW& out) const;
    // Replaces the text by the integer-list text of list.
    bool setIntList(const IntStoreW& list);

    uint32_t getCursor() const { return cursor_; }
    void setCursor(uint32_t cursor) { cursor_ = cursor; }
    uint32_t getFlag() const { return flag_; }
    void setFlag(uint32_t flag) { flag_ = flag; }

private:
    // Index of the first unit at or after the cursor that is one of the given ones, or -1.
    int64_t findFromCursor(char16_t a, char16_t b, char16_t c) const;

    uint32_t cursor_ = 0;
    uint32_t flag_ = 0;
};
