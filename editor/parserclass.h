#pragma once
// parserclass: one entry of the file-type table. Each entry ties a type id to
// its description, its name (the name of its scheme in the scheme collections
// and of its settings key), its file extensions, its scheme file, the word
// delimiters of its documents and its option bits. The table is built in code
// at start-up, merged with the stored settings, and stored back at exit; its
// scheme files are loaded once into the master document's collections.
//
// The operations work on a list (the run-time state's FileTypes) passed in,
// and return the first match in list order.

#include "foundation/StrStoreW.h"

#include <QString>

#include <cstdint>

class EditDocument;
class PointerArrayManagerW;

class parserclass {
public:
    // ParserFlags bits.
    enum : uint32_t {
        kHighlighting = 0x1,
        kLiveSpelling = 0x4,
        kColorScheme = 0x8,
        kNoExtensionMatching = 0x10,
        kDefaultFlags = 0x7fff0003,
    };
    // Type ids that callers test, and the values a document may carry that no entry holds.
    enum : int32_t {
        kColorSchemeType = -1,
        kHtml = 1,
        kPlainText = 8,
        kCss = 11,
        kJavaScript = 13,
        kPhp = 33,
        kUnknownType = 7,
        kNoExtension = 10,
        kNotRecognised = 255,
    };
    // Find: by Name (ignoring case) or by FileType.
    enum : int { kFindByName = 1, kFindByType = 2 };
    // GetFieldText.
    enum : int { kFieldExtensions = 1, kFieldDescription = 2, kFieldHighlighting = 3 };

    static constexpr char16_t kDefaultDelimiters[] = u"{}+-*()=,;><$[]^|'\"";

    parserclass();
    ~parserclass();
    parserclass(const parserclass&) = delete;
    parserclass& operator=(const parserclass&) = delete;

    bool IsColorScheme() const { return (ParserFlags & kColorScheme) != 0; }
    // The entry's subkey below the file-type key: "V9_COLOR_" or "V9_SYNTAX_" and the name.
    QString SettingsSubkey() const;

    // Builds an entry with the constructor's defaults, the given fields (a null
    // text is empty) and the added bits, computes the scheme path from the
    // program folder when a scheme file name is given, and appends it.
    static parserclass* AddFileType(PointerArrayManagerW* list, const char16_t* description, const char16_t* name,
                                    int32_t fileType, const char16_t* extensions, const char16_t* schemeFileName,
                                    const char16_t* delimiters, uint32_t addedBits);
    // The built-in table, then the stored values. -1 no list, -2 the settings failed, else 0.
    static int AddDefaultFileTypes(PointerArrayManagerW* list);
    // Stored values replace the built-in ones; absent ones are written at once
    // (the scheme path is only read). -1 no list, -2 any open, read or write failed, else 0.
    static int LoadFileTypes(PointerArrayManagerW* list, const char16_t* key);
    static int SaveFileTypes(PointerArrayManagerW* list, const char16_t* key);

    // Adds an item named after the entry to the document's colour or syntax
    // collection and loads the scheme file into it. -1 a missing argument, 1 no
    // scheme file, -2 no new item, -3 the file failed (after the message), 0 loaded.
    static int LoadScheme(EditDocument* document, parserclass* entry);
    // Every entry in order, stopping at the first failure (-2); -1 no list, else 0.
    static int LoadSchemes(PointerArrayManagerW* list, EditDocument* document);

    static parserclass* Find(PointerArrayManagerW* list, int how, int32_t fileType, const char16_t* name);
    // kFieldExtensions: the extensions when fileType is -1 or the entry's own
    // type; kFieldDescription: the description; kFieldHighlighting: "On" or "Off".
    static const char16_t* GetFieldText(const parserclass* entry, int what, int32_t fileType);

    int32_t FileType = 0;
    uint32_t ParserFlags = kDefaultFlags;
    StrStoreW Description;
    StrStoreW Name;
    StrStoreW FileExtensions;   // comma-separated, without dots
    StrStoreW SchemePath;       // empty: no scheme file
    StrStoreW SchemeFileName;   // as given when built; not stored
    StrStoreW Delimiters;
};

// The key of the stored file types, below the current user's root.
const char16_t* FileTypesKey();

// How FindNameByDescription finds; other values find nothing.
inline constexpr int kFindByDescription = 1;
// The Name of the first entry from startIndex on whose Description equals
// description ignoring case (a null description takes the first entry); null
// when nothing matches or startIndex is past the end.
const char16_t* FindNameByDescription(PointerArrayManagerW* list, int how, const char16_t* description,
                                      int32_t startIndex);

// Kinds of ShowSchemeLoadError: which scheme could not be loaded; other kinds show nothing.
inline constexpr int kColorSchemeError = 2;
inline constexpr int kSyntaxSchemeError = 3;
void ShowSchemeLoadError(const parserclass* entry, int kind);

// Flags of FileTypeFromExtension.
inline constexpr uint32_t kDefaultExtensionType = 0x1;   // a name without extension has the default extension's type
inline constexpr uint32_t kDropQueryAndFragment = 0x2;   // of an address, first
// The type of a file name by its extension, matched against the run-time
// state's file types in order (entries with kNoExtensionMatching skipped), the
// matching entry in *entry (when given). 7 for an empty name or no match; for
// a name without extension 10, or with kDefaultExtensionType the type of the
// entry named by the default file extension (-1 when there is none).
int32_t FileTypeFromExtension(const char16_t* name, parserclass** entry, uint32_t flags);

bool DeleteFileTypeItem(void* item);
