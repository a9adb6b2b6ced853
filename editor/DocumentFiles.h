#pragma once
// How a document's text comes from a file and goes back to one.
//
// Loading finds the code page from the file's first bytes (byte-order marks,
// a declared character set that the bytes bear out, the Unicode test, UTF-8
// as this system writes it) and decodes the file in pieces straight into the
// editor document, so a large file is never held as a whole text beside the
// document's own copy. A file that is all valid UTF-8 (plain ASCII too) and
// declares nothing is UTF-8, as on this system text files are: a character
// typed into it can then be saved as typed.
//
// Saving writes the document's lines in a code page with a chosen line break
// through AtomicFile: a failed or killed save leaves the old file whole and
// nothing beside it. A folder that does not let us create the new file is a
// failed save: the file is never rewritten in place, where a failure halfway
// would lose the old text.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

class EditDocument;
namespace platform {
class AtomicFile;
}

// The largest file the editor opens (offsets into a document are 32-bit
// counts of UTF-16 units); a download stops there too.
inline constexpr int64_t kMaxDocumentBytes = int64_t(1) << 30;

struct FileEncoding {
    int32_t codePage = 0;
    bool usesBom = false;
    // Some bytes were no character of the code page (a surrogate without its
    // partner, a lone last byte of UTF-16...): the text shows U+FFFD there, and
    // saving it gives other bytes than the file held.
    bool lossy = false;
};

// The code page to decode a file with. A byte-order mark decides first. Then
// defaultCodePage -1 detects: the character set the text declares (an XML
// declaration, a style sheet's @charset, a meta element), else the Unicode
// test, else UTF-8 or ANSI; 0 detects without reading declarations; a page
// above 0 is taken as it is. head holds the file's first bytes (all of them,
// or at least 1023) followed by a NUL. codePage 0 is the ANSI page;
// utf8IfValid: the file is UTF-8 when all of it is valid UTF-8 (plain ASCII
// included), else ANSI; declared: the page is the text's own
// word for itself, to be taken only when every byte reads as a character of
// it (else the file is read as though it declared nothing).
struct EncodingChoice {
    int32_t codePage = 0;
    bool utf8IfValid = false;
    size_t markLength = 0; // bytes of the byte-order mark to skip
    bool declared = false;
};
EncodingChoice ChooseDocumentEncoding(const char* head, size_t headSize, int64_t fileSize, int32_t defaultCodePage);

// Replaces the document's text by the file's (not modified, no undo) and
// returns the code page it was read in (never 0), whether it had a mark and
// whether the text gives the file's bytes back.
// Throws Exception with the reason when the file cannot be read.
FileEncoding LoadDocumentText(EditDocument& document, const QString& path, int32_t defaultCodePage);

// The first character of the document that the code page cannot hold, which a
// save in that page would write as "?": its 0-based line, or -1 when the page
// holds every character. The search stops there.
struct UnencodableCharacter {
    int32_t line = -1;
    char32_t character = 0;
};
UnencodableCharacter FindUnencodableCharacter(const EditDocument& document, int32_t codePage);

// The code page of the character set the document's text declares for itself
// (an XML declaration, a style sheet's @charset, a meta element), or -1.
int32_t DeclaredCodePage(const EditDocument& document);

// Writes the lines, lineBreak between them, in the code page (a mark first
// when asked and the page has one). Throws Exception with the reason.
void SaveDocumentText(const EditDocument& document, const QString& path, int32_t codePage, bool mark,
                      QStringView lineBreak);
// The same into a file not yet committed; the code page must be one that can be written.
void WriteDocumentText(const EditDocument& document, platform::AtomicFile& target, int32_t codePage, bool mark,
                       QStringView lineBreak);
