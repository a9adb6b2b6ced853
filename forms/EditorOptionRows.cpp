/*
 * Holds the rows of the editor options dialog as constant tables and hands them out as read-only
 * spans. The tables refer to each other by value: rows of the control tables name a page, tree
 * nodes name their parent by its text, and removed nodes are named by their text as well. Sheet
 * names are the exception, being found by the page's number, so their order is fixed by
 * OptionPage. Changing a node's text or the order of the pages thus means changing more than one
 * table.
 */
#include "forms/EditorOptionRows.h"

#include <limits>

namespace {

using W = OptionWord;
using P = OptionPage;
using I = interfaceclass;
using C = prgconfigclass;

// Both nodes that show the Blank page, Editor and Files, share this topic.
constexpr char16_t kBlankTopic[] = u"editor_options.htm";

// Each parent stands above its children and siblings are in alphabetical order. A child repeats
// its parent's text letter for letter, so renaming "Files" means changing its three children too.
// Every page except Blank has exactly one node here.
const OptionNodeRow kNodes[] = {
    {u"Editor", nullptr, P::Blank, kBlankTopic},
    {u"Fonts and Colors", u"Editor", P::FontsAndColors, u"editor_fonts_and_colors_node.htm"},
    {u"HTML/Autotype", u"Editor", P::Html, u"editor_html_node.htm"},
    {u"Line Highlighting", u"Editor", P::LineHighlighting, u"editor_line_highlighting_node.htm"},
    {u"Other Editor", u"Editor", P::OtherEditor, u"editor_other_editor_node.htm"},
    {u"Spell Checking", u"Editor", P::Spelling, u"editor_spelling_node.htm"},
    {u"Files", nullptr, P::Blank, kBlankTopic},
    {u"File Associations", u"Files", P::FileAssociations, u"editor_file_associations_node.htm"},
    {u"File Options", u"Files", P::FileOptions, u"editor_file_options_node.htm"},
    {u"File Types", u"Files", P::FileTypes, u"editor_file_types_node.htm"},
    {u"Internet Explorer", nullptr, P::InternetExplorer, u"editor_ie_node.htm"},
    {u"Link Checking", nullptr, P::LinkChecking, u"editor_link_checking_node.htm"},
    {u"Miscellaneous", nullptr, P::Miscellaneous, u"editor_miscellaneous_node.htm"},
    {u"Results Window", nullptr, P::Results, u"editor_results_window_node.htm"},
    {u"Startup", nullptr, P::Startup, u"editor_startup_node.htm"},
    {u"Web Browser", nullptr, P::WebBrowser, u"editor_web_browser_node.htm"},
};

// Indexed by the page's number: P::Spelling is 5 and finds "EditorSpellingSheet", the sixth name.
// A page inserted in the middle of OptionPage needs its name at the same place here, or the pages
// after it get their neighbour's sheet.
const char* const kSheetNames[] = {
    "BlankSheet",   "EditorFontsAndColorsSheet", "EditorHTMLSheet",    "LineHighlightingSheet",
    "EditorOtherSheet", "EditorSpellingSheet",   "FASheet",            "FileOptionsSheet",
    "FileTypesSheet", "IESheet",                 "LinkCheckingSheet",  "MiscellaneousSheet",
    "ResultsSheet", "StartupSheet",              "IWBSheet",
};
// This catches a page added without a name, but not two names in the wrong order.
static_assert(std::size(kSheetNames) == size_t(P::Count));

// The word and the mask of a row must belong together: W::Editor goes with the masks of
// prgconfigclass, the other words with those of interfaceclass. The mask is a plain number, so the
// compiler accepts one from the wrong word, and the box would then edit an unrelated bit. The
// letter after & is the box's keyboard mnemonic and shares its page with those of the numeric and
// radio rows. On the OtherEditor page A, S, B, U, E, O and W are taken here and R, T, N and X by
// kNumerics, so a new row needs another letter.
const OptionCheckBoxRow kCheckBoxes[] = {
    {P::Html, "InsertHTMLUppercase",
     u"&Insert HTML tags in uppercase instead of lowercase (may not change case in XHTML documents)", W::Editor,
     C::kEditorFlags40UpperCaseTags},
    {P::Html, "EndTagCompletionCheckBox", u"Auto-&type end tags (typing <p> also types </p>)", W::Flags3,
     I::kFlags3AutoTypeEndTags},
    {P::Html, "UseStrongAndEmCheckBox",
     u"&Use Ctrl+B for <strong> (instead of <b>) and Ctrl+I for <em> (instead of <i>)", W::Flags3,
     I::kFlags3StrongAndEmShortcuts},
    {P::Html, "EndTagCompletion2CheckBox", u"Auto-&complete end tags (typing \"</\" types \"p>\" after it)", W::Flags4,
     I::kFlags4AutoCompleteEndTags},
    {P::LineHighlighting, "HighlightCurrentLineCheckBox", u"C&urrent line - highlight line that cursor is on", W::Flags4,
     I::kFlags4HighlightCurrentLine},
    {P::LineHighlighting, "HighlightFocusLineCheckBox",
     u"F&ocus line - highlight line that cursor is moving to (makes the line easier to find)", W::Flags4,
     I::kFlags4FlashLines},
    {P::LineHighlighting, "HighlightMessageLinesCheckBox", u"&Message (not errors or warnings) lines in blue",
     W::Editor, C::kEditorFlags40MarkMessageLines},
    {P::LineHighlighting, "HighlightWarningLinesCheckBox", u"&Warnings lines in yellow", W::Editor,
     C::kEditorFlags40MarkWarningLines},
    {P::LineHighlighting, "HighlightErrorLinesCheckBox", u"&Error lines in maroon", W::Editor,
     C::kEditorFlags40MarkErrorLines},
    {P::OtherEditor, "AutoIndentCheckBox",
     u"&Auto Indent - ENTER positions the cursor under the first non-whitespace char in the preceding line",
     W::Flags40, I::kInterfaceFlags40AutoIndent},
    {P::OtherEditor, "SmartIndentCheckBox",
     u"&Smart Indent/Unindent - consider previous lines when indenting or unindenting", W::Flags4,
     I::kFlags4SmartIndent},
    {P::OtherEditor, "BackUnindentsCheckBox",
     u"&Back Unindents - align the cursor to the previous indentation level when backspace is pressed", W::Flags40,
     I::kInterfaceFlags40BackspaceUnindents},
    {P::OtherEditor, "UseTabCharacterCheckBox",
     u"&Use Tab Character - pressing TAB uses the actual tab character instead of converting it to spaces",
     W::Flags40, I::kInterfaceFlags40UseTabCharacter},
    {P::OtherEditor, "LeaveTrailingSpacesCheckBox",
     u"L&eave Trailing Spaces - ENTER keeps whitespace at the end of the line (otherwise it is removed)", W::Flags3,
     I::kFlags3KeepTrailingSpaces},
    {P::OtherEditor, "CursorBountToCharsCheckBox",
     u"Cursor B&ound to Chars - cursor passes through tabs and can't go past end of line", W::Flags40,
     I::kInterfaceFlags40CursorBoundToChars},
    {P::OtherEditor, "WrapAtMarginCheckBox",
     u"&Wrap at Margin - if word wrap is on, wrap at the right margin instead of at the window width", W::Flags40,
     I::kInterfaceFlags40WrapAtRightMargin},
    {P::Spelling, "LiveSpellingCheckBox",
     u"&Live Spelling - underline misspelled words with a squiggly red line (immediate effect)", W::Flags3,
     I::kFlags3LiveSpelling},
    {P::FileOptions, "AutoSaveBeforeViewingCheckBox",
     u"&Save documents (don't ask to save) before viewing them with an external viewer", W::Editor,
     C::kEditorFlags40SaveBeforeViewing},
    {P::FileOptions, "AutoValidateWhenOpenedCheckBox", u"&Validate documents when opened (recognized document types only)",
     W::Flags2V45, I::kFlags2V45ValidateWhenOpened},
    {P::FileOptions, "AutoValidateOnReload", u"&Revalidate documents when they're reloaded", W::Flags2V45,
     I::kFlags2V45RevalidateOnReload},
    {P::Miscellaneous, "EnablePasswordSecurityCheckBox", u"Enable &password security (don't store passwords)",
     W::Flags3, I::kFlags3PasswordSecurity},
    {P::Results, "SortByTypeCheckBox",
     u"So&rt messages in the Messages tab by message type (errors, warnings, messages, then comments)", W::Flags2V45,
     I::kFlags2V45SortMessagesByType},
    {P::Results, "AutoJumpCheckBox", u"Automatically &jump to the first error or warning message after validating",
     W::Flags2V45, I::kFlags2V45JumpToFirstProblem},
    {P::Startup, "OpenLastCheckBox", u"Re&open documents that were open at the last shutdown", W::Editor,
     C::kEditorFlags40ReopenLastFiles},
    {P::Startup, "NewVersionCheckBox", u"&Periodically ask to check for a new version", W::Editor,
     C::kEditorFlags40AskToCheckForUpdates},
    {P::Startup, "NewInstanceQueryCheckBox",
     u"&If Markvane is already running then ask to run a separate instance", W::Flags2V45,
     I::kFlags2V45AskBeforeSecondInstance},
    {P::Startup, "SplashScreenCheckBox",
     u"Show &splash/status window (disabling may slightly decrease startup time)", W::Flags5, I::kFlags5SplashWindow},
    {P::Startup, "StartUpTipsCheckBox", u"Show startup &tips", W::Tips, I::kTipFlagsStartupTips},
};

// These rows carry no word and no mask, so there is no setting for a loop to load or store. Their
// captions have no mnemonic either, as a disabled box cannot be reached by one.
const AbsentFeatureRow kAbsent[] = {
    {P::Startup, "LoadScratchPadsCheckBox", u"Load the scratch pads"},
    {P::Results, "IncludeGroupedMessagesCheckBox", u"Include grouped messages"},
    {P::Results, "IncludeStyleMessagesCheckBox", u"Include style messages"},
    {P::Results, "IncludeAccessibilityCheckBox", u"Include accessibility messages"},
    {P::Miscellaneous, "EnableDynamicRefreshCheckBox", u"Enable dynamic refresh"},
    {P::Miscellaneous, "EnableOneClickStructureCheckBox", u"Enable one-click structure"},
};

// As takenAbove this shuts out no entry: digits alone give 0 or more, which is above the smallest
// int32_t.
constexpr int32_t kAnyNumber = std::numeric_limits<int32_t>::min();
// The parser needs at least this much of a line to be of any use.
constexpr int32_t kMinimumParseLength = 256;

// The last two numbers are takenAbove and raisedTo. The first is exclusive: a right margin must be
// above 1, so 2 is the smallest taken, and a tab width must be at least 1. A raisedTo of 0 counts
// as not set, so a tab width of 0 is dropped and the stored width stays. The maximum line length
// is the one row with a raisedTo: an entry of 100 becomes 256.
const OptionNumericRow kNumerics[] = {
    {P::LineHighlighting, "FocusTimeEdit", u"Focus &time for \"focus line\" option (milliseconds)",
     NumericSetting::FocusTime, 0, 0},
    {P::OtherEditor, "RightMarginEdit", u"&Right margin", NumericSetting::RightMargin, 1, 0},
    {P::OtherEditor, "TabWidthEdit", u"&Tab width", NumericSetting::TabWidth, 0, 0},
    {P::OtherEditor, "IndentWidthEdit", u"I&ndent width", NumericSetting::IndentWidth, 0, 0},
    {P::OtherEditor, "MaxLineLengthEdit", u"Ma&ximum line length to parse", NumericSetting::MaxLineLengthToParse,
     kAnyNumber, kMinimumParseLength},
};

// The member pointer names the configuration field, so one loop can serve both groups. What is
// stored is the item's own value and not its position, so items may be put in another order
// without changing the meaning of saved settings. Each row needs all three items: one left out
// would still compile, with a null caption and the value 0.
const OptionRadioRow kRadios[] = {
    {P::FileOptions,
     "SaveFileFormatRadioGroup",
     u"Save File Format",
     &prgconfigclass::SaveFileFormat,
     {{{u"&DOS/Windows (CR/LF)", C::kLineBreaksCrLf}, {u"&Macintosh (CR)", C::kLineBreaksCr},
       {u"UNI&X (LF)", C::kLineBreaksLf}}}},
    {P::FileOptions,
     "DocumentChangesRadioGroup",
     u"If the Document Being Edited Changes on Disk",
     &prgconfigclass::DocChangeAction,
     {{{u"&Prompt to reload from disk", C::kAskOnChange},
       {u"&Automatically reload from disk without prompting", C::kReloadOnChange},
       {u"Do not prompt and do &not reload from disk", C::kKeepOnChange}}}},
};

// The texts must equal those in kNodes. Both nodes are roots without children, so taking them out
// leaves no node without its parent. Their pages keep their places in OptionPage and kSheetNames,
// since the numbers of later pages depend on them.
const char16_t* const kRemovedNodes[] = {u"Link Checking", u"Web Browser"};

} // namespace

// The page must be a real one: there is no range check, and Count lies one past the last name.
const char* OptionSheetName(OptionPage page) { return kSheetNames[size_t(page)]; }

// The spans point at the constant tables above, so they stay valid as long as the program runs,
// and their lengths follow the tables when a row is added.
std::span<const OptionNodeRow> OptionNodeRows() { return kNodes; }
std::span<const OptionCheckBoxRow> OptionCheckBoxRows() { return kCheckBoxes; }
std::span<const AbsentFeatureRow> AbsentFeatureRows() { return kAbsent; }
std::span<const OptionNumericRow> OptionNumericRows() { return kNumerics; }
std::span<const OptionRadioRow> OptionRadioRows() { return kRadios; }
std::span<const char16_t* const> RemovedOptionNodes() { return kRemovedNodes; }
