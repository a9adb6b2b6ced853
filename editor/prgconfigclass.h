#pragma once
// prgconfigclass: the editor configuration ("Editor\Options"; the margin,
// widths, font and colours are stored under "Editor\Interface"). The options
// dialog edits a copy and copies it back with Assign.

#include "foundation/StrStoreW.h"
#include "gui/FontDescription.h"

#include <cstdint>

class prgconfigclass {
public:
    // EditorFlags40 bits named by their users.
    enum : uint32_t {
        kValidateDroppedFiles = 0x1,
        kToolOnDroppedFiles = 0x2,
        kUpperCaseTags = 0x400,
        kReopenLastFiles = 0x400000,
    };
    // SaveFileFormat values.
    enum : int32_t { kLineBreaksCrLf = 1, kLineBreaksLf = 2, kLineBreaksCr = 3 };
    // DocChangeAction values.
    enum : int32_t { kAskOnChange = 1, kReloadOnChange = 2, kKeepOnChange = 3 };

    prgconfigclass();
    ~prgconfigclass();
    prgconfigclass(const prgconfigclass&) = default;
    prgconfigclass& operator=(const prgconfigclass&) = default;

    // Copies every field of other, the font included.
    void Assign(const prgconfigclass& other) { *this = other; }

    // The editor option word, stored as "Flags40" under "Editor\Options"; not
    // the interface word of the same stored name.
    uint32_t EditorFlags40 = 0x3ff003fd;
    uint32_t PrintFlags = 0xffff;
    int32_t RightMargin = 80;
    int32_t SaveFileFormat = kLineBreaksCrLf;
    int32_t DocChangeAction = kAskOnChange;
    int32_t EditorFocusTime = 500;   // ms a flashed line stays highlighted
    StrStoreW DefaultFileExtension;
    int32_t TabWidth = 4;
    int32_t IndentWidth = 1;
    FontDescription EditorFont;
    uint32_t EditorBackgroundColor = 0xFFFFFF;
    uint32_t EditorFontColor = 0x800000;
    uint32_t EditorLineNumberColor = 0x000000;
    uint32_t EditorSelectedLineBgColor = 0xCEFFFC;
    uint32_t EditorFocusLineBgColor = 0x008000;
    StrStoreW NoExtensionFileTypeID;
};
