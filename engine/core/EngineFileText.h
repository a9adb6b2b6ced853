#pragma once
// A text file that a job names as its input: read with its encoding found,
// and written back in that same encoding and line-break style.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct EngineFileText {
    // Larger files are refused: the whole text is held several times during a run.
    static constexpr int64_t kLargestFile = int64_t(512) * 1024 * 1024;

    std::u16string text; // line breaks as line feeds
    int32_t codePage = 65001;
    bool byteOrderMark = false;
    std::u16string lineBreak = u"\n"; // the file's own style

    // The byte order mark decides first, then the code page given (-1:
    // unknown), then valid UTF-8, then the ANSI code page.
    static std::optional<EngineFileText> Read(const QString& path, int32_t codePage);
    // Writes `text` (lines joined by line feeds) atomically in this file's
    // encoding and line breaks; false when the file could not be replaced.
    bool Write(const QString& path, std::u16string_view newText) const;

    // Every CR LF and lone CR as a line feed; `style` gets the first break found.
    static std::u16string UnifyLineBreaks(std::u16string_view text, std::u16string* style);
};
