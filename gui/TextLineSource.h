#pragma once
// A text seen as numbered lines, which is all the line scanners need of a
// document. Keeping it this small lets them run on plain line lists in tests.

#include <QString>

#include <cstdint>

class TextLineSource {
public:
    virtual ~TextLineSource() = default;
    virtual int32_t lineCount() const = 0;
    // The line's text without its line break; empty for a line that does not exist.
    virtual QString lineText(int32_t line) const = 0;
};
