#pragma once
// msginfoclass: one message of an engine result, read back once per result
// and kept by its document: type, line, UTF-16 character position and span,
// text, the engine's name of the type, its number in the result, and the
// bookmark that follows its place in the text through edits.

#include "foundation/StrStoreW.h"

#include <QString>

#include <cstdint>

class fileinfoclass;

class msginfoclass {
public:
    // Type values.
    enum : int32_t { kError = 1, kWarning = 2, kComment = 3, kMessage = 4 };
    // ImageIndex values: the icons of the results list.
    enum : int32_t { kErrorImage = 0, kWarningImage = 1, kMessageImage = 2, kCommentImage = 3 };

    msginfoclass();
    // Removes the message's bookmark from its document's text.
    ~msginfoclass();
    msginfoclass(const msginfoclass&) = delete;
    msginfoclass& operator=(const msginfoclass&) = delete;

    // Copies Text into out, or appends it.
    void GetText(StrStoreW& out, bool append) const;
    // The results list's icon of a message type, -1 for other types.
    static int32_t ImageIndexOfType(int32_t type);

    int32_t CharPos = -1;      // 1-based UTF-16 unit in the line
    int32_t Span = -1;         // UTF-16 units
    int32_t Number = -1;       // 1-based number in the result
    int32_t BookmarkIndex = -1;
    StrStoreW Text;
    int32_t Type = -1;
    int32_t Line = -1;         // 1-based
    int32_t ImageIndex = -1;
    int32_t Shown = 0;
    StrStoreW TypeName;
    StrStoreW LineText;        // the line column of the results list: the line, or empty without one
    fileinfoclass* Owner = nullptr;
    uint32_t EngineFlags = 0;
};

// The name of the bookmark numbered n: "mark" followed by n.
QString MessageBookmarkName(int32_t n);
// Sets the message's LineText from its Line; -1 without a message.
int FormatMessageLineText(fileinfoclass* document, msginfoclass* message, uint32_t flags);
