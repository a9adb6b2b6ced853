#pragma once
// SelectionTools: the rewrites of the editor pop-up's Selection submenu, each a
// pure function of the selected text (line breaks as CR LF pairs) giving the
// new text, the count it reports and its status text. The main window only
// takes the selection, refuses read-only views and puts the result in place.
// Every tool runs in time linear in the text (sorting in n log n), so a
// selection of a million lines takes no longer than a plain pass over it.

#include "foundation/StrStoreW.h"

#include <cstdint>

class SelectionTools {
public:
    // What a tool made of the selection.
    struct Outcome {
        StrStoreW text;      // the new text; meaningful only when replace is set
        int count = 0;       // what the status text counts
        bool replace = false; // false: the selection is left alone
        StrStoreW status;    // the green status-bar text
    };
    using Tool = Outcome (*)(const StrStoreW& selection);

    // Options of SortLines.
    static constexpr uint32_t kSortCaseSensitive = 0x1;
    static constexpr uint32_t kSortDescending = 0x2;
    // Flag of EncloseLines: each line ends in the element instead of being enclosed in it.
    static constexpr uint32_t kEndEachLine = 0x1;

    // --- Letter case ---------------------------------------------------------------
    static Outcome LowerCase(const StrStoreW& selection);
    static Outcome UpperCase(const StrStoreW& selection);
    static Outcome InvertCase(const StrStoreW& selection);
    static Outcome Capitalize(const StrStoreW& selection);

    // --- Characters and references ------------------------------------------------------
    // "&", "<" and ">" as entities; double quotes stay.
    static Outcome EncodeEntities(const StrStoreW& selection);
    // One decimal reference per code point.
    static Outcome EncodeReferences(const StrStoreW& selection);
    static Outcome DecodeReferences(const StrStoreW& selection);
    static Outcome RemoveTags(const StrStoreW& selection);

    // --- Line breaks, blank lines and white space ------------------------------------------
    static Outcome RemoveLineBreaks(const StrStoreW& selection);
    // Runs of blank lines shrink to one blank line.
    static Outcome RemoveExtraBlankLines(const StrStoreW& selection);
    static Outcome RemoveAllBlankLines(const StrStoreW& selection);
    static Outcome RemoveDoubleLineBreaks(const StrStoreW& selection);
    static Outcome RemoveDuplicateLines(const StrStoreW& selection);
    static Outcome SortLines(const StrStoreW& selection, uint32_t options);
    static Outcome RemoveWhiteSpace(const StrStoreW& selection);
    // White space other than line breaks before each line break, and at the end
    // when the selection ends where its line ends (endsAtLineEnd).
    static Outcome RemoveWhiteSpaceAtLineEnds(const StrStoreW& selection, bool endsAtLineEnd);

    // --- Elements ---------------------------------------------------------------------------------
    // Each non-empty line enclosed in the element (or ended in it with kEndEachLine,
    // as an empty XHTML element when xhtml); empty lines stay empty.
    static Outcome EncloseLines(const StrStoreW& selection, const char16_t* name, uint32_t flags, bool xhtml);

    // The text with every run of more than keep consecutive CR LF pairs cut to keep
    // pairs, in one pass: the result of replacing keep + 1 pairs by keep pairs
    // until nothing is left to replace. Returns the pairs removed.
    static int CapLineBreakRuns(StrStoreW& text, uint32_t keep);
};
