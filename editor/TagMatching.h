#pragma once
// The markup helpers of the editor views, worked out on a document's lines so
// that the main window only moves the caret, inserts text and shows the
// message: Find Matching Tag, Insert Auto End Tag and the end tag typed after
// the ">" of a start tag. Lines and columns are 0-based; columns count UTF-16 units.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>

class PointerArrayManagerW;
class TextLineSource;

// What Find Matching Tag tells the user and where it leaves the caret.
struct TagMatchOutcome {
    QString message;
    int statusFlags = 0;   // MainFormServices status flags
    // The first character of the matching tag's name; line -1 when nothing matched.
    int32_t line = -1;
    int32_t column = 0;
    bool found() const { return line >= 0; }
};

// From the tag at (or nearest before) the caret to its end tag or start tag,
// passing over nested elements of the same name.
TagMatchOutcome FindMatchingTag(const TextLineSource& document, int32_t caretLine, int32_t caretColumn);

// Flag of ComputeAutoEndTag (and the main window's InsertAutoEndTag).
inline constexpr uint32_t kAutoEndTagAfterSlash = 0x1;   // "</" has just been typed: only the name and ">" follow

// What Insert Auto End Tag inserts at the caret, or why it inserts nothing.
struct AutoEndTagOutcome {
    QString text;       // empty when nothing is inserted
    QString message;    // the status message when nothing is inserted
    int statusFlags = 0;
};

// Whether a key typed right after "</" writes an end tag of the user's own
// (a name's first character, or the ">" that ends it) rather than text that
// follows a completed end tag.
bool WritesOwnEndTag(char16_t key);

// Whether the element written so takes an end tag (the engine's answer).
using EndTagQuestion = std::function<bool(const QString& name)>;

// The end tag of the innermost element still open before the caret. Elements
// the question says take no end tag, and empty-element tags, are passed over.
AutoEndTagOutcome ComputeAutoEndTag(const TextLineSource& document, int32_t caretLine, int32_t caretColumn,
                                    uint32_t flags, const EndTagQuestion& needsEndTag);

// The end tag to type after the caret once ">" was typed, the caret standing
// at caretColumn of line (just after the ">"): "</name>" when the tag closed
// is a start tag of an element in the list, else empty.
QString AutoTypedEndTag(QStringView line, int32_t caretColumn, const PointerArrayManagerW* elementNames);
