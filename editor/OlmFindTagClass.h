#pragma once
// OlmFindTagClass: walks the lines of a document tag by tag, backwards or
// forwards, for the tag-matching commands. It knows only "<", ">", "/", the two
// quote characters and the characters of tag names; it does not parse markup.
// A finder holds one line at a time and fetches each line when a scan reaches it.
//
// Set-up: a fresh finder, then ScanDocument, StartColumn (0-based; -1 stands one
// before the line's first character) and CurrentLine; then the scans, each going
// on from where the previous one stopped. Use a fresh finder for each search:
// the end-tag and empty-element flags are not cleared by every scan.

#include "foundation/StrStoreExW.h"
#include "foundation/StrStoreW.h"

#include <cstdint>

class TextLineSource;

class OlmFindTagClass {
public:
    // TagFlags bits.
    static constexpr uint32_t LineLoaded = 0x1;
    static constexpr uint32_t EndTagFound = 0x2;   // the last tag found begins "</"
    static constexpr uint32_t EmptyElement = 0x4;  // the tag's last character before ">" is "/"

    OlmFindTagClass() = default;
    ~OlmFindTagClass();
    OlmFindTagClass(const OlmFindTagClass&) = delete;
    OlmFindTagClass& operator=(const OlmFindTagClass&) = delete;

    // Modes of FindTagAtCursor.
    static constexpr uint8_t kAnyTagStart = 0;
    static constexpr uint8_t kStopAtTagEnd = 1;   // a ">" on the way stops the search, which fails
    // The tag the starting point stands in, or the nearest tag start before it.
    // On failure the finder is back at its starting point.
    bool FindTagAtCursor(uint8_t mode);
    // The next tag before the scan position, passing over quoted values of tags.
    bool FindPreviousTag();
    // The next "<" after the scan position (quotes are not considered).
    bool FindNextTag();
    // The ">" that ends the current tag, outside quoted values, possibly on a
    // later line. On a finder that has found a tag the scan starts at that tag's
    // name; on a fresh one at StartColumn.
    bool FindTagEnd();

    StrStoreExW LineText;
    StrStoreW TagName;
    int32_t ScanPos = 0;
    int32_t NameEnd = 0;
    int32_t NameStart = 0;
    const TextLineSource* ScanDocument = nullptr;
    int32_t StartColumn = 0;
    int32_t CurrentLine = 0;
    int32_t TagColumn = 0;
    uint32_t TagFlags = 0;
    int32_t TagEndColumn = 0;

private:
    int32_t lineCount() const;
    void loadLine(int32_t line);
    // The first scan of a finder loads CurrentLine and starts at StartColumn,
    // taken as the line's end when the caret stands beyond it.
    void ensureLineLoaded();
    // The unit at index of LineText; the terminating 0 at and past its end.
    char16_t charAt(int32_t index) const;
    // Reads a tag name from index: NameStart, NameEnd, TagName.
    void readName(int32_t index);
    // Loads the line before CurrentLine with ScanPos on its last character;
    // false on the first line.
    bool stepToPreviousLine();

    bool tagFound_ = false;
};
