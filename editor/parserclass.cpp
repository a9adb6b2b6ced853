/*
 * Builds the table of file types, merges it with the stored settings and answers lookups by name,
 * type, description or extension. The built-in rows are appended first and the store is read over
 * them, so they supply the defaults for whatever is not stored. Loading and saving share one loop
 * over the store held by prg, which must exist with its Registry before either runs. Scheme files
 * are loaded in a separate pass, from the paths the merge has left in the entries. Lookups take
 * the first match, so list order decides between entries that share an extension or a type.
 */
#include "editor/parserclass.h"

#include "editor/FolderPaths.h"
#include "editor/MessageDialogs.h"
#include "foundation/SettingsKeys.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "foundation/OlmRegistryExW.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StringFunctions.h"
#include "platform/CharClass.h"
#include "platform/SystemMessageBox.h"
#include "gui/ESchemeError.h"
#include "gui/EditDocument.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// One row of defaults, handed to AddFileType. A null extensions or schemeFileName leaves that part
// of the entry empty, and addedBits come on top of the constructor's flags.
struct BuiltInFileType {
    const char16_t* description;
    const char16_t* name;
    int32_t fileType;
    const char16_t* extensions;
    const char16_t* schemeFileName;
    uint32_t addedBits;
};

// The rows stand as they are: .php files match the HTML row, the PHP row lists
// no extension of its own, and the XML scheme file is spelled in lower case.
constexpr BuiltInFileType kBuiltInFileTypes[] = {
    {u"Default Color Scheme", u"default", -1, nullptr, u"default.xml", parserclass::kColorScheme},
    {u"HTML", u"HTML", 1,
     u"HTM,HTML,SHTM,SHTML,ASA,ASP,ASPX,CFM,CFML,DWT,INC,JSP,PHP,PHP3,PHP4,RT,SGML,SGM,SMI,SMIL,TPL,VTM,VTML,WML,XHTML",
     u"HTML.xml", parserclass::kLiveSpelling},
    {u"JavaScript", u"JavaScript", 13, u"JS", u"JavaScript.xml", 0},
    {u"VBScript", u"VB", 6, u"VB,VBS", u"VB.xml", 0},
    {u"PHP", u"PHP", 33, nullptr, u"PHP.xml", 0},
    {u"CSS", u"CSS", 11, u"CSS", u"CSS.xml", 0},
    {u"C", u"C", 2, u"C", u"C.xml", 0},
    {u"C++", u"CPP", 34, u"CPP,H,HPP", u"CPP.xml", 0},
    {u"Delphi", u"DELPHI", 3, u"PAS", u"Pascal.xml", 0},
    {u"DFM Files", u"DFM", 25, u"DFM", u"DFM.xml", 0},
    {u"Lua", u"Lua", 35, u"LUA", u"Lua.xml", 0},
    {u"Perl", u"Perl", 4, u"PERL,PL,PLS,PLX,PM,CGI", u"Perl.xml", 0},
    {u"Python", u"Python", 16, u"PW,PYW", u"Python.xml", 0},
    {u"Rexx", u"Rexx", 36, u"REX", u"Rexx.xml", 0},
    {u"SQL", u"SQL", 9, u"SQL", u"SQL.xml", 0},
    {u"Tcl/Tk", u"TCL", 29, u"TCL,TK", u"TCL.xml", 0},
    {u"Text File", u"TEXTFILE", 8, u"TXT,BAK,VAL,HTACCESS", nullptr, parserclass::kLiveSpelling},
    {u"XML", u"XML", 22, u"XML,XSD,XSL", u"xml.xml", 0},
};

// Value names under an entry's key. LoadEntry and SaveEntry must use the same ones, or saved
// settings would not be read back.
constexpr char16_t kParserFlagsValue[] = u"ParserFlags";
constexpr char16_t kFileTypeValue[] = u"FileType";
constexpr char16_t kDelimitersValue[] = u"Delimiters";
constexpr char16_t kDescriptionValue[] = u"Description";
constexpr char16_t kFileExtensionsValue[] = u"FileExtensions";
constexpr char16_t kSchemeFileValue[] = u"SchemeFileV110";

QString ToQString16(const char16_t* text) { return QString::fromUtf16(text); }

// The root object's store, reset without the default-profile fallback, with the current user's root.
OlmRegistryExW* PrepareStore()
{
    // Without the program object or its store there is nothing to prepare, which
    // ForEachStoredEntry reports as -2.
    if (!prg || !prg->Registry)
        return nullptr;
    OlmRegistryExW& store = *prg->Registry;
    store.Reset(false, false);
    store.SetRootKey(HKEY_CURRENT_USER);
    store.CloseKeyEx();
    return &store;
}

// For the built-in HTML row the result is the given key followed by \V9_SYNTAX_HTML; the colour
// row ends in \V9_COLOR_default.
QString EntryKey(const char16_t* key, const parserclass& entry)
{
    return ToQString16(key) + u'\\' + entry.SettingsSubkey();
}

// Reads into the entry's own fields, whose values on arrival are the defaults written back for
// absent values. The key is composed before ParserFlags is read, so the colour bit the entry
// arrives with picks the key.
bool LoadEntry(OlmRegistryExW& store, const char16_t* key, parserclass& entry)
{
    constexpr uint32_t kWriteBack = OlmRegistryExW::kWriteBack;
    bool ok = store.OpenKeyEx(EntryKey(key, entry), true);
    // Each read stands to the left of && ok, so a failure is remembered but the remaining values
    // are still read.
    ok = store.ReadIntegerEx(ToQString16(kParserFlagsValue), entry.ParserFlags, kWriteBack) && ok;
    ok = store.ReadIntegerEx(ToQString16(kFileTypeValue), entry.FileType, kWriteBack) && ok;
    ok = store.ReadStringEx(ToQString16(kDelimitersValue), entry.Delimiters, kWriteBack) && ok;
    ok = store.ReadStringEx(ToQString16(kDescriptionValue), entry.Description, kWriteBack) && ok;
    ok = store.ReadStringEx(ToQString16(kFileExtensionsValue), entry.FileExtensions, kWriteBack) && ok;
    // A stored scheme path wins over the computed one, wherever it points; an
    // absent one is written only when the settings are saved.
    ok = store.ReadStringEx(ToQString16(kSchemeFileValue), entry.SchemePath, OlmRegistryExW::kPathPlaceholders) && ok;
    store.CloseKeyEx();
    return ok;
}

// Writes the same six values that LoadEntry reads. The path uses kPathPlaceholders in both
// directions, so the two calls must keep the same flag.
bool SaveEntry(OlmRegistryExW& store, const char16_t* key, const parserclass& entry)
{
    bool ok = store.OpenKeyEx(EntryKey(key, entry), true);
    ok = store.WriteIntegerEx(ToQString16(kParserFlagsValue), int32_t(entry.ParserFlags)) && ok;
    ok = store.WriteIntegerEx(ToQString16(kFileTypeValue), entry.FileType) && ok;
    ok = store.WriteStringEx(ToQString16(kDelimitersValue), entry.Delimiters, 0) && ok;
    ok = store.WriteStringEx(ToQString16(kDescriptionValue), entry.Description, 0) && ok;
    ok = store.WriteStringEx(ToQString16(kFileExtensionsValue), entry.FileExtensions, 0) && ok;
    ok = store.WriteStringEx(ToQString16(kSchemeFileValue), entry.SchemePath, OlmRegistryExW::kPathPlaceholders) && ok;
    store.CloseKeyEx();
    return ok;
}

// Runs one job over every entry of the list, then closes and flushes the store.
template <class Job>
int ForEachStoredEntry(PointerArrayManagerW* list, Job job)
{
    if (!list)
        return -1;
    OlmRegistryExW* store = PrepareStore();
    if (!store)
        return -2;
    bool ok = true;
    // Null items are skipped. A failed entry does not stop the ones after it; it only turns the
    // final result into -2.
    for (uint32_t index = 0; index < list->getCount(); ++index) {
        if (auto* entry = list->itemAs<parserclass>(index))
            ok = job(*store, *entry) && ok;
    }
    // CloseAll stands first in the expression so that it runs even after a failed job, and its own
    // failure also gives -2.
    ok = store->CloseAll() && ok;
    return ok ? 0 : -2;
}

} // namespace

// --- The entry -------------------------------------------------------------------------------------

parserclass::parserclass() : Delimiters(kDefaultDelimiters) {}

parserclass::~parserclass() = default;

// The subkey depends on Name and the kColorScheme bit, so changing either points the entry at
// another key than the one its values were stored under.
QString parserclass::SettingsSubkey() const
{
    return (IsColorScheme() ? QStringLiteral("V9_COLOR_") : QStringLiteral("V9_SYNTAX_")) + Name.toQString();
}

parserclass* parserclass::AddFileType(PointerArrayManagerW* list, const char16_t* description, const char16_t* name,
                                      int32_t fileType, const char16_t* extensions, const char16_t* schemeFileName,
                                      const char16_t* delimiters, uint32_t addedBits)
{
    if (!list)
        return nullptr;
    // The unique_ptr owns the entry until push has succeeded, so the early return on a failed push
    // frees it.
    auto entry = std::make_unique<parserclass>();
    entry->Description.setString(description);
    entry->Name.setString(name);
    entry->FileType = fileType;
    entry->FileExtensions.setString(extensions);
    // ORing keeps the constructor's bits: kLiveSpelling turns 0x7fff0003 into 0x7fff0007, and
    // kColorScheme turns it into 0x7fff000b.
    entry->ParserFlags |= addedBits;
    if (schemeFileName && *schemeFileName) {
        entry->SchemeFileName.setString(schemeFileName);
        const StrStoreW folder(prg ? prg->ProgramFolder : StrStoreW());
        // The added bits must be set by now, since kColorScheme picks the folder. The HTML row
        // gets HTML.xml in ParserSchemes, syntax, below the program folder.
        entry->SchemePath =
            JoinPath(folder, {u"ParserSchemes", entry->IsColorScheme() ? u"color" : u"syntax", schemeFileName});
    }
    // Null keeps the constructor's kDefaultDelimiters, as for the built-in rows; an empty string
    // would replace them.
    if (delimiters)
        entry->Delimiters.setString(delimiters);
    if (list->push(entry.get()) < 0)
        return nullptr;
    // The list holds the pointer from here on, and release keeps the unique_ptr from deleting it.
    return entry.release();
}

int parserclass::AddDefaultFileTypes(PointerArrayManagerW* list)
{
    if (!list)
        return -1;
    // The entries must exist before the load below, which fills entries already in the list and
    // adds none from the store.
    for (const BuiltInFileType& row : kBuiltInFileTypes)
        AddFileType(list, row.description, row.name, row.fileType, row.extensions, row.schemeFileName, nullptr,
                    row.addedBits);
    // A failed load leaves the built-in entries in the list, so the table can still be used after
    // -2.
    return LoadFileTypes(list, FileTypesKey()) < 0 ? -2 : 0;
}

int parserclass::LoadFileTypes(PointerArrayManagerW* list, const char16_t* key)
{
    return ForEachStoredEntry(list, [key](OlmRegistryExW& store, parserclass& entry) {
        return LoadEntry(store, key, entry);
    });
}

// Unlike loading, this also writes the scheme path when the store has none yet.
int parserclass::SaveFileTypes(PointerArrayManagerW* list, const char16_t* key)
{
    return ForEachStoredEntry(list, [key](OlmRegistryExW& store, parserclass& entry) {
        return SaveEntry(store, key, entry);
    });
}

// --- Schemes ---------------------------------------------------------------------------------------

int parserclass::LoadScheme(EditDocument* document, parserclass* entry)
{
    if (!document || !entry)
        return -1;
    // The result is 1 rather than a negative number so that LoadSchemes goes on past entries
    // without a scheme, such as the built-in Text File row.
    if (entry->SchemePath.isEmpty())
        return 1;
    SchemeCollection& collection = entry->IsColorScheme() ? document->colorSchemes() : document->syntaxSchemes();
    const int32_t item = collection.addItem(entry->Name.toQString());
    if (item < 0)
        return -2;
    // Only ESchemeError becomes a message box and -3; an exception of another type passes to the
    // caller.
    try {
        collection.loadItem(item, entry->SchemePath.toQString());
    } catch (const ESchemeError&) {
        ShowSchemeLoadError(entry, entry->IsColorScheme() ? kColorSchemeError : kSyntaxSchemeError);
        return -3;
    }
    return 0;
}

int parserclass::LoadSchemes(PointerArrayManagerW* list, EditDocument* document)
{
    if (!list)
        return -1;
    for (uint32_t index = 0; index < list->getCount(); ++index) {
        // A null document or a null item gives -1 and so ends the pass too, while 1 for an entry
        // without a scheme file does not.
        if (LoadScheme(document, list->itemAs<parserclass>(index)) < 0)
            return -2;
    }
    return 0;
}

void ShowSchemeLoadError(const parserclass* entry, int kind)
{
    if (!entry || (kind != kColorSchemeError && kind != kSyntaxSchemeError))
        return;
    // The wording follows kind and not the entry's own colour bit, so the caller must pass the
    // kind that fits the entry.
    const bool color = kind == kColorSchemeError;
    StrStoreW text(color ? u"Could not load the editor parser color scheme (filename: \""
                         : u"Could not load the editor parser syntax scheme (filename: \"");
    text.appendString(entry->SchemePath);
    text.appendString(u"\").");
    MessageBoxTD(nullptr, text.getString(), u"Markvane: Could Not Load Scheme",
                 platform::MB_ICONERROR | platform::MB_SETFOREGROUND,
                 color ? u"Can't load color scheme." : u"Can't load syntax scheme.", nullptr);
}

// --- Lookups ---------------------------------------------------------------------------------------

parserclass* parserclass::Find(PointerArrayManagerW* list, int how, int32_t fileType, const char16_t* name)
{
    // A null name is refused only in a search by name, since a search by type does not use it.
    if (!list || (how == kFindByName && !name))
        return nullptr;
    for (uint32_t index = 0; index < list->getCount(); ++index) {
        parserclass* entry = list->itemAs<parserclass>(index);
        if (!entry)
            continue;
        if (how == kFindByName && EqualsNoCase(entry->Name, name))
            return entry;
        if (how == kFindByType && entry->FileType == fileType)
            return entry;
    }
    return nullptr;
}

// The extensions and description come straight from the entry's strings, so a caller should not
// keep the pointer beyond the entry's life or a change of the field.
const char16_t* parserclass::GetFieldText(const parserclass* entry, int what, int32_t fileType)
{
    if (!entry)
        return nullptr;
    switch (what) {
    case kFieldExtensions:
        // A fileType of -1 skips the type check. Asking the HTML entry, type 1, for type 2 gives
        // null.
        return fileType == -1 || fileType == entry->FileType ? entry->FileExtensions.getString() : nullptr;
    case kFieldDescription:
        return entry->Description.getString();
    case kFieldHighlighting:
        return (entry->ParserFlags & kHighlighting) ? u"On" : u"Off";
    default:
        return nullptr;
    }
}

const char16_t* FileTypesKey()
{
    // Static, so the text is built on the first call and the returned pointer stays valid
    // afterwards.
    static const std::u16string key = std::u16string(kProductKey) + u"\\FileTypesAndParsers";
    return key.c_str();
}

const char16_t* FindNameByDescription(PointerArrayManagerW* list, int how, const char16_t* description,
                                      int32_t startIndex)
{
    if (!list || how != kFindByDescription)
        return nullptr;
    // A negative startIndex is raised to 0 before the cast, which would otherwise turn -1 into
    // 4294967295 and skip the whole list.
    for (uint32_t index = uint32_t(std::max(startIndex, 0)); index < list->getCount(); ++index) {
        const parserclass* entry = list->itemAs<parserclass>(index);
        if (entry && (!description || EqualsNoCase(entry->Description, description)))
            return entry->Name.getString();
    }
    return nullptr;
}

int32_t FileTypeFromExtension(const char16_t* name, parserclass** entry, uint32_t flags)
{
    // Cleared first, so that a return without an extension match leaves null and not the caller's
    // old pointer.
    if (entry)
        *entry = nullptr;
    if (!name || !*name)
        return parserclass::kUnknownType;
    StrStoreW extension;
    unsigned extensionFlags = StrStoreW::kExtensionOfUrl | StrStoreW::kExtensionBeforeLanguageCode;
    if (flags & kDropQueryAndFragment)
        extensionFlags |= StrStoreW::kExtensionOfLastUrlSegment;
    extension.extractExtension(name, extensionFlags);
    // May be null while the run-time state does not exist; Find and the loop below both accept
    // that.
    PointerArrayManagerW* list = prg && prg->Volatile ? prg->Volatile->FileTypes.get() : nullptr;
    if (extension.isEmpty()) {
        if (!(flags & kDefaultExtensionType))
            return parserclass::kNoExtension;
        const char16_t* defaultName = prg && prg->Config ? prg->Config->DefaultFileExtension.getString() : nullptr;
        // The default extension is compared with the entries' names, not with their extension
        // lists. A null defaultName makes Find return null, and *entry stays null even when a name
        // matches.
        const parserclass* byName = parserclass::Find(list, parserclass::kFindByName, 0, defaultName);
        return byName ? byName->FileType : -1;
    }
    for (uint32_t index = 0; list && index < list->getCount(); ++index) {
        parserclass* candidate = list->itemAs<parserclass>(index);
        if (!candidate || (candidate->ParserFlags & parserclass::kNoExtensionMatching))
            continue;
        // The first entry that lists the extension wins. With the built-in lists, main.h passes
        // the C row, which lists only C, and gets 34 from the C++ row.
        if (extension.findInCommaList(candidate->FileExtensions.getString(), StrStoreW::kFindListItem) >= 0) {
            if (entry)
                *entry = candidate;
            return candidate->FileType;
        }
    }
    return parserclass::kUnknownType;
}

// The cast is unchecked, so the item must be a parserclass created with new, as AddFileType does.
bool DeleteFileTypeItem(void* item)
{
    delete static_cast<parserclass*>(item);
    return true;
}
