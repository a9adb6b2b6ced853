#pragma once
// What each fixed item of the Tags menu inserts: its start and end text, in
// their XHTML form and (where it differs) the form for other documents, and
// the flags of TZOVQEForm::InsertText. The captions and short cuts are the
// main window's inventory; the colour and date items build their text when
// clicked and are not here.

#include <cstdint>
#include <span>

class QAction;
class TZOVQEForm;

struct TagsMenuRow {
    QAction* TZOVQEForm::*item;
    // Several texts, each inserted by a call of its own, are separated by a line feed.
    const char16_t* start;
    const char16_t* end;
    // The texts outside XHTML documents; null: the same as above.
    const char16_t* htmlStart;
    const char16_t* htmlEnd;
    uint32_t flags;            // InsertText flags
    // In an XHTML document the texts keep their case whatever the upper-case option says.
    bool xhtmlKeepsCase;
};

std::span<const TagsMenuRow> TagsMenuRows();

// The texts and flags of a row for a document that is XHTML or not.
struct TagsMenuTexts {
    const char16_t* start;
    const char16_t* end;
    uint32_t flags;
};
TagsMenuTexts TagsMenuTextsFor(const TagsMenuRow& row, bool xhtml);
