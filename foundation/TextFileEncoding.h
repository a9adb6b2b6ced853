#pragma once
// How text goes out to a file in a code page: the byte-order marks, and a
// writer that encodes text piece by piece. Each piece is encoded on its own,
// so a stateful page (ISO-2022) ends every piece in its initial state and a
// line never depends on the one before it; the ISO-2022-KR designation, which
// the encoder repeats at the start of every piece, reaches the file once.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Whether the code page writes a byte-order mark: UTF-16 of either byte order and UTF-8.
bool CodePageHasMark(int32_t codePage);
// The mark's bytes; empty for a page without one.
std::string_view CodePageMark(int32_t codePage);

class EncodedTextWriter {
public:
    EncodedTextWriter(FILE* file, int32_t codePage);
    EncodedTextWriter(const EncodedTextWriter&) = delete;
    EncodedTextWriter& operator=(const EncodedTextWriter&) = delete;

    void writeMark();
    void writeText(const char16_t* text, size_t length);
    // Bytes already in the page, such as a line break encoded once for many lines.
    void writeEncoded(std::string_view bytes);
    std::string encode(const char16_t* text, size_t length) const;
    // Writes what is gathered and flushes the stream; false after any failure.
    bool finish();
    // The error number of the first failure, 0 without one.
    int error() const { return error_; }

private:
    void add(std::string_view bytes);
    void flush();
    void fail();

    FILE* file_;
    int32_t codePage_;
    bool designated_ = false;
    bool ok_ = true;
    int error_ = 0;
    std::string batch_;
    std::string encoded_;
};
