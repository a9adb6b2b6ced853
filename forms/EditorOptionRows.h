#pragma once
// The options of the editor options dialog as data: which page shows a
// control, its name and text, and the settings word, bit or field it edits.
// The dialog builds, loads, checks and copies back every row with one loop
// per kind, so an option is added by adding a row.

#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"

#include <array>
#include <cstdint>
#include <span>

// The words the dialog keeps copies of: the editor option word, the five
// interface option words and the show-once word.
enum class OptionWord : uint8_t { Editor, Flags40, Flags2V45, Flags3, Flags4, Flags5, Tips };

// The pages, each a sheet of the page control; Blank shows only a note.
enum class OptionPage : uint8_t {
    Blank,
    FontsAndColors,
    Html,
    LineHighlighting,
    OtherEditor,
    Spelling,
    FileAssociations,
    FileOptions,
    FileTypes,
    InternetExplorer,
    LinkChecking,
    Miscellaneous,
    Results,
    Startup,
    WebBrowser,
    Count,
};

// A node of the tree: its text, its parent's text (null for a root), the
// sheet it shows and the engine's help topic of that sheet.
struct OptionNodeRow {
    const char16_t* text;
    const char16_t* parent;
    OptionPage page;
    const char16_t* helpTopic;
};

// The sheets' object names, by page.
const char* OptionSheetName(OptionPage page);

// A check box editing one bit of one word.
struct OptionCheckBoxRow {
    OptionPage page;
    const char* name;
    const char16_t* caption;
    OptionWord word;
    uint32_t mask;
};

// A check box of a feature this build lacks: always unchecked and disabled.
struct AbsentFeatureRow {
    OptionPage page;
    const char* name;
    const char16_t* caption;
};

// A field of digits. OK takes a number above takenAbove; a smaller one is
// raised to raisedTo when that is set, else the stored value stays.
enum class NumericSetting : uint8_t { FocusTime, RightMargin, TabWidth, IndentWidth, MaxLineLengthToParse };
struct OptionNumericRow {
    OptionPage page;
    const char* name;
    const char16_t* label;
    NumericSetting setting;
    int32_t takenAbove;
    int32_t raisedTo;
};

// A group of three choices storing a value in the editor configuration.
struct OptionRadioItem {
    const char16_t* caption;
    int32_t value;
};
struct OptionRadioRow {
    OptionPage page;
    const char* name;
    const char16_t* title;
    int32_t prgconfigclass::*field;
    std::array<OptionRadioItem, 3> items;
};

std::span<const OptionNodeRow> OptionNodeRows();
std::span<const OptionCheckBoxRow> OptionCheckBoxRows();
std::span<const AbsentFeatureRow> AbsentFeatureRows();
std::span<const OptionNumericRow> OptionNumericRows();
std::span<const OptionRadioRow> OptionRadioRows();

// The nodes this build removes from the tree (their pages are never shown).
std::span<const char16_t* const> RemovedOptionNodes();

// Flags2V45 bits that belong to the absent features; OK stores them cleared.
inline constexpr uint32_t kAbsentFeatureFlags2V45Bits =
    interfaceclass::kFlags2V45AbsentFeatureOptionA | interfaceclass::kFlags2V45AbsentFeatureOptionB;
