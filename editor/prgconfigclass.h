#pragma once
// prgconfigclass: the editor configuration ("Editor\Options"; the margin,
// widths, font and colours are stored under "Editor\Interface"). The options
// dialog edits a copy and copies it back with Assign.

#include "foundation/StrStoreW.h"
#include "gui/FontDescription.h"

#include <cstdint>

class prgconfigclass {
public:
    // Bits of the option words, named k<word><meaning>; a set bit means what
    // the name says. Bits without a name keep whatever the stored word holds.

    // EditorFlags40.
    static constexpr uint32_t kEditorFlags40ValidateDroppedFiles = 0x1;
    static constexpr uint32_t kEditorFlags40ToolOnDroppedFiles = 0x2;
    static constexpr uint32_t kEditorFlags40UpperCaseTags = 0x400;
    static constexpr uint32_t kEditorFlags40SaveBeforeViewing = 0x800;   // in an outside program, without asking
    static constexpr uint32_t kEditorFlags40MarkMessageLines = 0x100000;
    static constexpr uint32_t kEditorFlags40SyntaxHighlighting = 0x200000;
    static constexpr uint32_t kEditorFlags40ReopenLastFiles = 0x400000;
    static constexpr uint32_t kEditorFlags40MarkErrorLines = 0x1000000;
    static constexpr uint32_t kEditorFlags40MarkWarningLines = 0x2000000;
    static constexpr uint32_t kEditorFlags40AskToCheckForUpdates = 0x8000000;   // now and then, at start-up
    // Clear: no line is marked by its messages, whatever the three bits above say.
    static constexpr uint32_t kEditorFlags40MessageLineHighlighting = 0x20000000;

    // PrintFlags.
    static constexpr uint32_t kPrintFlagsLineNumbers = 0x1;
    static constexpr uint32_t kPrintFlagsHiddenText = 0x2;   // folded text
    static constexpr uint32_t kPrintFlagsSpecialSymbols = 0x10000;

    // SaveFileFormat values.
    enum : int32_t { kLineBreaksCrLf = 1, kLineBreaksLf = 2, kLineBreaksCr = 3 };
    // LF, this system's own line break: with CR LF, a file written here would
    // come back from its first save with every line changed.
    static constexpr int32_t kDefaultSaveFileFormat = kLineBreaksLf;
    // DocChangeAction values.
    enum : int32_t { kAskOnChange = 1, kReloadOnChange = 2, kKeepOnChange = 3 };

    prgconfigclass();
    ~prgconfigclass();
    prgconfigclass(const prgconfigclass&) = default;
    prgconfigclass& operator=(const prgconfigclass&) = default;

    // Copies every field of other, the font included.
    void Assign(const prgconfigclass& other) { *this = other; }

    // The editor option word, stored as "Flags40" under "Editor\Options"; not
    // the interface word of the same stored name. The defaults of both words
    // hold bit for bit, the bits nothing names included.
    uint32_t EditorFlags40 = 0x3ff003fd;
    uint32_t PrintFlags = 0xffff;
    int32_t RightMargin = 80;
    int32_t SaveFileFormat = kDefaultSaveFileFormat;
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
