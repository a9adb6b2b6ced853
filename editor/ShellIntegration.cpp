/*
 * Offers the program as validator and editor for web documents, by writing "shell" verbs below the
 * user's Software\Classes and by listing it with the desktop for the matching MIME types. Adding
 * asks the user, finds the executable, works through the table of extensions group by group and
 * passes on the MIME types of the groups that succeeded. Removing follows a table of its own, so a
 * change to the extensions or verbs concerns both tables. Failures are collected instead of ending
 * the work, and the messages go through ShellBox.
 */
#include "editor/ShellIntegration.h"

#include "editor/DesktopAssociations.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "foundation/OlmRegistryExW.h"
#include "foundation/SettingsKeys.h"
#include "foundation/StringFunctions.h"
#include "platform/Exception.h"
#include "platform/RegistryApi.h"
#include "platform/SystemMessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <vector>

namespace {

// The two verb names are registry key names, used for adding and for deleting. After a change, the
// keys written under the former name would no longer be found by the removal.
constexpr char16_t kValidateVerb[] = u"ValidateZOVLite";
constexpr char16_t kEditVerb[] = u"EditZOVLite";
// The ampersand marks the access key of the menu entry.
constexpr char16_t kValidateCaption[] = u"&Validate with Markvane Zaru";
constexpr char16_t kEditCaption[] = u"&Edit with Markvane Zaru";
// Each argument text begins with a blank, so the quoted executable is followed by two.
constexpr char16_t kValidateArguments[] = u" -v \"%1\"";
// "%1" stands for the document's path. The quotes around it keep a path with blanks together as
// one argument.
constexpr char16_t kEditArguments[] = u" -o \"%1\"";
// Ends with a backslash so that an extension or class name can be appended directly, as in
// "Software\Classes\.htm".
constexpr char16_t kClassesKey[] = u"Software\\Classes\\";
constexpr char16_t kDefaultValue[] = u"";
constexpr char16_t kValidatorValue[] = u"ValidatorEXE";
constexpr char16_t kEditorValue[] = u"EditorEXE";

// Verbs of an associated extension; the validate verb is written first.
constexpr uint8_t kValidateVerbBit = 0x1;
// Separate bits, so one row can ask for either verb or both; AddRowVerbs tests them one by one.
constexpr uint8_t kEditVerbBit = 0x2;
constexpr uint8_t kBothVerbs = kValidateVerbBit | kEditVerbBit;

// One extension of the associated file types. The rows of a group follow
// each other; a group fails and is reported as a whole. The MIME type is the
// shared MIME-info database's name for the extension; an extension it does not
// know is not listed on the desktop.
struct AssociationRow {
    // Index into kGroupNames, from 1 to kAssociationGroups.
    int group;
    const char16_t* extension;
    // Combination of kValidateVerbBit and kEditVerbBit.
    uint8_t verbs;
    // Used only where the extension has no class yet; an existing class is kept and gets the
    // verbs.
    const char16_t* defaultClass;
    // Written when the class has no description, or when the default class is given to the
    // extension.
    const char16_t* description;
    // Empty for an extension that is not listed on the desktop; never null, as it is turned into a
    // string unchecked.
    const char* mimeType;
};

// Rows with the same group number must stay together, since AddAllGroups starts a new group
// whenever the number changes. In group 8 a failure with ".htaccess" is reported as "txt". A verb
// added here needs its row in kRemovedVerbs, or it would stay behind after the removal.
constexpr AssociationRow kAssociationRows[] = {
    {1, u".htm", kBothVerbs, u"htmlfile", u"Hypertext Document", "text/html"},
    {1, u".html", kBothVerbs, u"htmlfile", u"Hypertext Document", "text/html"},
    {2, u".xht", kBothVerbs, u"htmlfile", u"Hypertext Document", "application/xhtml+xml"},
    {2, u".xhtml", kBothVerbs, u"htmlfile", u"Hypertext Document", "application/xhtml+xml"},
    {3, u".css", kEditVerbBit, u"cssfile", u"Cascading Style Sheet", "text/css"},
    {4, u".smi", kBothVerbs, u"smilfile", u"SMIL Document", "application/smil+xml"},
    {5, u".wml", kBothVerbs, u"wmlfile", u"WML Document", "text/vnd.wap.wml"},
    {6, u".smil", kBothVerbs, u"smilfile", u"SMIL Document", "application/smil+xml"},
    {7, u".rt", kBothVerbs, u"rtfile", u"RealText Clip", "text/vnd.rn-realtext"},
    {8, u".txt", kEditVerbBit, u"txtfile", u"Text Document", "text/plain"},
    {8, u".htaccess", kEditVerbBit, u"htaccessfile", u"Web Server Config File", ""},
    {9, u".asp", kBothVerbs, u"aspfile", u"Active Server Document", "application/x-asp"},
    {10, u".php4", kBothVerbs, u"phpfile", u"PHP Hypertext Processor Document", "application/x-php"},
    {10, u".php3", kBothVerbs, u"phpfile", u"PHP Hypertext Processor Document", "application/x-php"},
    {10, u".php", kBothVerbs, u"phpfile", u"PHP Hypertext Processor Document", "application/x-php"},
    {11, u".cfm", kEditVerbBit, u"cfmlfile", u"Cold Fusion Document", ""},
    {12, u".cfml", kEditVerbBit, u"cfmlfile", u"Cold Fusion Document", ""},
    {13, u".shtml", kBothVerbs, u"shtmlfile", u"Server Parsed Hypertext Document", ""},
    {14, u".shtm", kBothVerbs, u"shtmlfile", u"Server Parsed Hypertext Document", ""},
};
// Must equal the highest group number in the table: it sizes kGroupNames, and AddFileAssociations
// compares the number of failed groups with it to recognise a complete failure.
constexpr int kAssociationGroups = 14;

// The name of each group's file types in its error message, by group number.
constexpr const char16_t* kGroupNames[kAssociationGroups + 1] = {
    nullptr, u"htm/html", u"xht/xhtml", u"css", u"smi", u"wml", u"smil", u"rt", u"txt", u"asp", u"php", u"cfm",
    u"cfml", u"shtml", u"shtm"};

// The verbs removed; the validate verb also from two types of older versions,
// whose results do not count.
struct RemovedVerb {
    const char16_t* extension;
    const char16_t* verb;
    // When false the verb is still deleted, but a failure does not spoil the overall result.
    bool counts;
};

// One row for each pair of extension and verb, so an extension with both verbs appears twice.
// Unlike in the table above, the order and grouping of the rows carry no meaning.
constexpr RemovedVerb kRemovedVerbs[] = {
    {u".htm", kValidateVerb, true},   {u".html", kValidateVerb, true},  {u".xht", kValidateVerb, true},
    {u".xhtml", kValidateVerb, true}, {u".asp", kValidateVerb, true},   {u".php3", kValidateVerb, true},
    {u".php4", kValidateVerb, true},  {u".php", kValidateVerb, true},   {u".shtml", kValidateVerb, true},
    {u".shtm", kValidateVerb, true},  {u".smi", kValidateVerb, true},   {u".smil", kValidateVerb, true},
    {u".rt", kValidateVerb, true},    {u".wml", kValidateVerb, true},   {u".scp", kValidateVerb, false},
    {u".lst", kValidateVerb, false},  {u".htm", kEditVerb, true},       {u".css", kEditVerb, true},
    {u".html", kEditVerb, true},      {u".asp", kEditVerb, true},       {u".php3", kEditVerb, true},
    {u".php4", kEditVerb, true},      {u".php", kEditVerb, true},       {u".cfm", kEditVerb, true},
    {u".cfml", kEditVerb, true},      {u".shtm", kEditVerb, true},      {u".shtml", kEditVerb, true},
    {u".smi", kEditVerb, true},       {u".smil", kEditVerb, true},      {u".rt", kEditVerb, true},
    {u".wml", kEditVerb, true},       {u".txt", kEditVerb, true},       {u".htaccess", kEditVerb, true},
    // Added with the validate verb, so removed with it.
    {u".xht", kEditVerb, true},       {u".xhtml", kEditVerb, true},
};

constexpr uint32_t kQuestionYesNo = platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION | platform::MB_YESNO;
constexpr uint32_t kInformation = platform::MB_SETFOREGROUND | platform::MB_ICONINFORMATION;
constexpr uint32_t kError = platform::MB_SETFOREGROUND | platform::MB_ICONERROR;

constexpr char16_t kPrivilegesFooter[] =
    u"This program may need to have higher privileges or be run with administrator privileges so that the registry "
    u"changes can be made.";

// Returns the string's own buffer, without a copy. The pointer is valid only while the QString
// lives unchanged; a temporary may be passed only within the call expression that uses it.
const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// For the class "htmlfile" this gives "Software\Classes\htmlfile".
QString ClassKey(const StrStoreW& className) { return QString::fromUtf16(kClassesKey) + className.toQString(); }

QString VerbKey(const StrStoreW& className, const char16_t* verb)
{
    // Leaves out the classes prefix, so it serves both roots: "htmlfile\shell\EditZOVLite" is used
    // as it is under HKEY_CLASSES_ROOT and behind kClassesKey under HKEY_CURRENT_USER.
    return className.toQString() + QStringLiteral("\\shell\\") + QString::fromUtf16(verb);
}

// The extension's (default) under root and key prefix: its class. An empty
// class counts as none, or the verbs would land under "Classes\shell".
bool ReadClass(HKEY root, const QString& keyPrefix, const char16_t* extension, StrStoreW& className)
{
    // Cleared first, so that a class from an earlier lookup does not survive a failed one;
    // DeleteShellVerb uses the same variable for two lookups.
    className.setString(u"");
    const QString key = keyPrefix + QString::fromUtf16(extension);
    return ReadRegistryString(kDefaultValue, className, false, root, U(key)) && !className.isEmpty();
}

bool DeleteVerbKeys(HKEY root, const QString& prefix, const StrStoreW& className, const char16_t* verb)
{
    const QString verbKey = prefix + VerbKey(className, verb);
    // A key with subkeys is not deleted, so the command goes first.
    const bool command = DeleteRegistryKey(root, U(verbKey + QStringLiteral("\\command")));
    // The verb key is tried even when its command could not be deleted, and success needs both.
    return DeleteRegistryKey(root, U(verbKey)) && command;
}

bool ReadExecutablePaths(QWidget* owner, StrStoreW& validatorPath)
{
    StrStoreW exe;
    StrStoreW editorPath;
    // Both stored names must be readable, but only the validator's path is handed out; the
    // editor's is read as a check. The second lookup is skipped when the first fails, so the user
    // sees one error box at most.
    return GetPathFromRegistry(owner, exe, validatorPath, kValidatorValue, kPathOfNamedExecutable) &&
           GetPathFromRegistry(owner, exe, editorPath, kEditorValue, kPathOfNamedExecutable);
}

void ShowAddFailure(QWidget* owner)
{
    ShellBox(owner,
             u"The Markvane file associations could not be added successfully to the registry.\n\nIn some cases, "
             u"reinstalling Markvane with the setup program may correct the problem.",
             u"Markvane: Error", kError, u"Error adding file associations.", kPrivilegesFooter);
}

void ShowAddSuccess(QWidget* owner, int errors)
{
    StrStoreW text(u"The Markvane file associations were successfully added to the registry.");
    // The note appears only when something went wrong; the count holds the failed groups, plus one
    // if the desktop listing failed.
    if (errors > 0) {
        text.appendString(u"\n\nNOTE: ");
        text.appendString(StrStoreW(errors));
        text.appendString(Pluralize(u" error", errors));
        text.appendString(u" occurred so not all associations may have been added successfully.");
    }
    ShellBox(owner, text.getString(), u"Markvane: Success", kInformation, u"Success!",
             u"The file manager now lists Markvane Zaru under 'Open With' for these documents.");
}

bool AskToAdd(QWidget* owner, bool laterHint)
{
    StrStoreW text(u"Would you like to add associations and actions to the registry so that you can right-click on "
                   u"an HTML document and edit it or validate it with Markvane Zaru?\n\n");
    if (laterHint)
        text.appendString(u"If you decide not to do this now, you can do it later by selecting 'Add File ssociations "
                          u"to the Registry' in the 'Options->File Associations' menu.\n\n");
    text.appendString(u"Answering 'Yes' is recommended.");
    // Anything other than an explicit No counts as consent.
    return ShellBox(owner, text.getString(), u"Markvane: Add Associations To The Registry?", kQuestionYesNo,
                    u"Add file associations?",
                    u"This will also list Markvane Zaru under 'Open With' in the file manager, with actions that "
                    u"edit or validate the document.") != platform::IDNO;
}

bool AddRowVerbs(const AssociationRow& row, const char16_t* executable)
{
    // Each verb asked for is attempted even if the one before it failed. Both start the same
    // executable; only the arguments tell validating from editing.
    bool ok = true;
    if (row.verbs & kValidateVerbBit)
        ok = AddFileAssociation(row.extension, kValidateCaption, executable, kValidateArguments, row.defaultClass,
                                kValidateVerb, row.description) &&
             ok;
    // In a row with both verbs, the validate step has usually given the extension a class already,
    // and the edit verb then joins it under that class.
    if (row.verbs & kEditVerbBit)
        ok = AddFileAssociation(row.extension, kEditCaption, executable, kEditArguments, row.defaultClass, kEditVerb,
                                row.description) &&
             ok;
    return ok;
}

void AddUniqueMimeType(QStringList& types, const AssociationRow& row)
{
    const QString type = QString::fromLatin1(row.mimeType);
    // Skips the rows without a MIME type and types already in the list: ".htm" and ".html"
    // together give "text/html" once.
    if (!type.isEmpty() && !types.contains(type))
        types.append(type);
}

QStringList AllMimeTypes()
{
    // Covers the whole table, whatever was added before, so the removal does not need a record of
    // earlier additions.
    QStringList types;
    for (const AssociationRow& row : kAssociationRows)
        AddUniqueMimeType(types, row);
    return types;
}

// Works through the groups; the MIME types of the groups written go to types.
int AddAllGroups(QWidget* owner, const char16_t* executable, QStringList& types)
{
    int errors = 0;
    const auto end = std::end(kAssociationRows);
    // Has no step of its own; the inner loop moves the row forward. It always takes at least one
    // row, because the group number was read from that row, so the outer loop ends.
    for (auto row = std::begin(kAssociationRows); row != end;) {
        const int group = row->group;
        bool ok = true;
        // Kept apart from the result until the group is complete, so that a failed group does not
        // leave some of its types behind.
        QStringList groupTypes;
        for (; row != end && row->group == group; ++row) {
            ok = AddRowVerbs(*row, executable) && ok;
            AddUniqueMimeType(groupTypes, *row);
        }
        if (ok) {
            // Groups can share a type: ".smi" in group 4 and ".smil" in group 6 have the same one.
            // It is listed once, and is listed if either group succeeds.
            for (const QString& type : groupTypes)
                if (!types.contains(type))
                    types.append(type);
            continue;
        }
        // Reported at once, group by group, and the loop then goes on with the next group. Verbs
        // already written for the failed group are left in place.
        const QString text = QStringLiteral("An error occurred attempting to add the associations for %1 files.")
                                 .arg(QString::fromUtf16(kGroupNames[group]));
        ShellBox(owner, U(text), u"Markvane: Error", kError, u"Error adding file associations.", kPrivilegesFooter);
        ++errors;
    }
    return errors;
}

// A desktop that cannot be told is reported like a group of its own.
bool AddDesktopAssociations(QWidget* owner, const QStringList& types)
{
    QString error;
    // With no types there is nothing to list, and that counts as success. After a failure of all
    // groups, this keeps a further error from being added.
    if (types.isEmpty() ||
        desktop::InstallDesktopAssociations(QCoreApplication::applicationFilePath(), types, error))
        return true;
    const QString text =
        QStringLiteral("An error occurred attempting to list Markvane Zaru among the desktop's programs for these "
                       "file types.\n\n%1")
            .arg(error);
    ShellBox(owner, U(text), u"Markvane: Error", kError, u"Error adding file associations.", nullptr);
    return false;
}

} // namespace

int ShellBox(QWidget* owner, const char16_t* text, const char16_t* title, uint32_t style, const char16_t* instruction,
             const char16_t* footer)
{
    // Lives on the stack and is passed by address, which holds because the box is finished when
    // MessageBoxTD returns.
    OlmTDInfo info;
    info.SetOwner(owner);
    // A null footer means a box without one.
    if (footer)
        info.SetFooterInfo(footer, 0);
    return MessageBoxTD(owner, text, title, style, instruction, &info);
}

namespace {

// Here the validator and the editor are both this program, so where nothing
// was stored, the running program is the answer; a value stored empty fails.
bool ReadInstalledPath(StrStoreW& exeOut, StrStoreW& pathOut, const char16_t* valueName, int mode)
{
    // Uses a store object of its own and leaves the root object's store, with whatever key it has
    // open, alone.
    OlmRegistryExW registry(true);
    registry.SetRootKey(HKEY_CURRENT_USER);
    bool ok = registry.OpenKeyEx(QString::fromUtf16(kProductKey), true);
    // Filled before the read, so that a missing value leaves the running program's folder in
    // place.
    StrStoreW folder(QCoreApplication::applicationDirPath());
    ok = registry.ReadStringEx(QStringLiteral("InstallDirV110"), folder, 0) && !folder.isEmpty() && ok;
    // Takes off one final slash, because one is added below in any case: "/opt/app/" and
    // "/opt/app" both lead to "/opt/app/".
    if (folder.toQString().endsWith(u'/'))
        folder.truncateAndShrink(folder.getLength() - 1);
    pathOut = folder;
    pathOut.appendString(u"/");
    // In this mode valueName names the stored value that holds the executable's file name. In any
    // other mode valueName is itself the file name to append, and exeOut is left untouched.
    if (mode == kPathOfNamedExecutable) {
        exeOut = StrStoreW(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        // The file name was preset to the running program's, so a missing value keeps that name.
        ok = registry.ReadStringEx(QString::fromUtf16(valueName), exeOut, 0) && !exeOut.isEmpty() && ok;
        pathOut.appendString(exeOut);
    } else {
        pathOut.appendString(valueName);
    }
    registry.CloseAll();
    return ok;
}

} // namespace

bool GetPathFromRegistry(QWidget* owner, StrStoreW& exeOut, StrStoreW& pathOut, const char16_t* valueName, int mode)
{
    // Remains false if the read throws, so an exception and a failed read end in the same message.
    // The output strings may be partly filled then and should be used only after a true result.
    bool ok = false;
    try {
        ok = ReadInstalledPath(exeOut, pathOut, valueName, mode);
    } catch (const Exception&) {
        // The default profile could not be read: the values cannot be trusted.
    }
    if (!ok)
        ShellBox(owner,
                 u"GetPathFromRegistry() failed. The registry is missing expected entries. Please try reinstalling "
                 u"Markvane using the setup program.",
                 u"Markvane: GetPathFromRegistry() Failed", kError, u"Failed!", nullptr);
    return ok;
}

bool AddFileAssociation(const char16_t* extension, const char16_t* caption, const char16_t* executable,
                        const char16_t* arguments, const char16_t* defaultClass, const char16_t* verb,
                        const char16_t* typeDescription)
{
    const QString classesKey = QString::fromUtf16(kClassesKey);
    const QString extensionKey = classesKey + QString::fromUtf16(extension);
    StrStoreW className;
    bool ok;
    // An extension that already has a class keeps it, so the verbs join whatever the user had set
    // up. The description is filled in only where it is missing or empty.
    if (ReadClass(HKEY_CURRENT_USER, classesKey, extension, className)) {
        StrStoreW description(u"");
        ok = true;
        if (!ReadRegistryString(kDefaultValue, description, false, HKEY_CURRENT_USER, U(ClassKey(className))) ||
            description.isEmpty())
            ok = WriteRegistryString(kDefaultValue, typeDescription, HKEY_CURRENT_USER, U(ClassKey(className)));
    } else {
        // Links the extension to its default class and describes that class. If either write
        // fails, no verb is written.
        if (!WriteRegistryString(kDefaultValue, defaultClass, HKEY_CURRENT_USER, U(extensionKey)) ||
            !WriteRegistryString(kDefaultValue, typeDescription, HKEY_CURRENT_USER,
                                 U(classesKey + QString::fromUtf16(defaultClass))))
            return false;
        // Read back from the registry instead of copied, which also confirms that the link has
        // been stored.
        ok = ReadClass(HKEY_CURRENT_USER, classesKey, extension, className);
    }
    if (!ok)
        return false;
    // The verb belongs to the class, not to the extension. ".htm" and ".html" with the class
    // "htmlfile" share one key, and the second pass writes the same values again.
    const QString verbKey = classesKey + VerbKey(className, verb);
    StrStoreW command(executable);
    // Accepts a bare or an already quoted path. AddFileAssociations passes a quoted one, which
    // only gets a blank; a bare one is quoted here, so that blanks in the path do not split the
    // command.
    if (!command.toQString().startsWith(u'"')) {
        command.setString(u"\"");
        command.appendString(executable);
        command.appendString(u"\" ");
    } else {
        command.appendString(u" ");
    }
    command.appendString(arguments);
    // The result is kept aside so that the command is written even if the caption failed; success
    // needs both.
    const bool captionWritten = WriteRegistryString(kDefaultValue, caption, HKEY_CURRENT_USER, U(verbKey));
    return WriteRegistryString(kDefaultValue, command.getString(), HKEY_CURRENT_USER,
                               U(verbKey + QStringLiteral("\\command"))) &&
           captionWritten;
}

bool AddFileAssociations(QWidget* owner, bool laterHint, bool report)
{
    // Declining is not an error, so the caller gets true.
    if (!AskToAdd(owner, laterHint))
        return true;
    StrStoreW validatorPath;
    if (!ReadExecutablePaths(owner, validatorPath)) {
        // The failed lookup has already shown its own box; this general one follows only if a
        // report was asked for or there is a window to own it.
        if (report || owner)
            ShowAddFailure(owner);
        return false;
    }
    // Quoted here once for all groups; AddFileAssociation recognises the leading quote and does
    // not add a second pair.
    StrStoreW executable(u"\"");
    executable.appendString(validatorPath);
    executable.appendString(u"\"");
    QStringList types;
    int errors = AddAllGroups(owner, executable.getString(), types);
    // Taken before the desktop's error is counted. Otherwise 13 failed groups and a failed desktop
    // listing would make 14 and look like a complete failure.
    const bool allFailed = errors == kAssociationGroups;
    if (!AddDesktopAssociations(owner, types))
        ++errors;
    // Without a report the result is true even when groups failed; the user has seen a box for
    // each of them by then.
    if (!report)
        return true;
    if (allFailed) {
        ShowAddFailure(owner);
        return false;
    }
    ShowAddSuccess(owner, errors);
    return true;
}

bool DeleteShellVerb(const char16_t* extension, const char16_t* verb, const char16_t* secondVerb)
{
    const QString classesKey = QString::fromUtf16(kClassesKey);
    StrStoreW className;
    // False when the user has no class for the extension, and that is then the result: there was
    // nothing to delete.
    bool ok = ReadClass(HKEY_CURRENT_USER, classesKey, extension, className);
    if (ok) {
        ok = DeleteVerbKeys(HKEY_CURRENT_USER, classesKey, className, verb);
        // The second verb is optional, and null means there is none. It is tried even if the first
        // could not be deleted.
        if (secondVerb)
            ok = DeleteVerbKeys(HKEY_CURRENT_USER, classesKey, className, secondVerb) && ok;
    }
    // The merged view may still show the verbs of a machine-wide class; they
    // go too where we may, but do not count.
    if (ReadClass(HKEY_CLASSES_ROOT, QString(), extension, className)) {
        DeleteVerbKeys(HKEY_CLASSES_ROOT, QString(), className, verb);
        if (secondVerb)
            DeleteVerbKeys(HKEY_CLASSES_ROOT, QString(), className, secondVerb);
    }
    return ok;
}

bool RemoveFileAssociations(QWidget* owner, bool report)
{
    StrStoreW validatorPath;
    // The path itself is not needed for the removal. A failed lookup makes the overall result
    // false, yet the verbs are deleted all the same.
    bool ok = ReadExecutablePaths(owner, validatorPath);
    for (const RemovedVerb& removed : kRemovedVerbs) {
        // Called before the flag is looked at, so the rows that do not count are deleted too.
        const bool deleted = DeleteShellVerb(removed.extension, removed.verb, nullptr);
        if (removed.counts)
            ok = deleted && ok;
    }
    QString error;
    // Stands left of "&& ok" so that the desktop entries are removed even if some verbs could not
    // be.
    ok = desktop::RemoveDesktopAssociations(AllMimeTypes(), error) && ok;
    // Without a report the result goes to the caller only, while a failed path lookup has still
    // shown its own box.
    if (!report)
        return ok;
    if (ok)
        ShellBox(owner, u"The Markvane Zaru file associations were successfully removed from the registry.",
                 u"Markvane: Success", kInformation, u"Success!", nullptr);
    else
        ShellBox(owner,
                 u"Not all Markvane Zaru file associations were successfully removed from the registry.\n\nSome or "
                 u"all file associations may have already been removed or this program may need to have higher "
                 u"privileges or be run with administrator privileges so that the registry changes can be made.",
                 u"Markvane: Status", kInformation, u"Not all associations removed.", nullptr);
    return ok;
}
