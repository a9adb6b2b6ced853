// Saving documents: Save, Save with Encoding, Save As, Save As into a recent
// folder, Save Copy/Backup, Save All and the save offered on closing. Every
// one of them goes through SaveFileTab.

#include "mainform/documents/DocumentTabs.h"

#include "editor/DocumentFiles.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "foundation/PathProcessorW.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StringFunctions.h"
#include "platform/CodePages.h"
#include "mainform/ProgramState.h"
#include "mainform/SecondaryWindows.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "mainform/documents/SaveShiftKeys.h"
#include "platform/FileNames.h"
#include "gui/EditDocument.h"
#include "gui/FileDialogService.h"
#include "gui/WindowControl.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTabBar>

#include <string>

namespace {

// The answer of the changed-on-disk question that goes on with the save.
constexpr int kSaveAnyway = platform::kFirstCustomButton;
// The answer of the unreadable-bytes question that leaves the file alone.
constexpr int kDontSave = platform::kFirstCustomButton + 1;
// The answer of the lost-characters question that writes UTF-8 instead.
constexpr int kSaveAsUtf8 = platform::kFirstCustomButton;

StrStoreW QuotedForSave(const StrStoreW& text)
{
    StrStoreW quoted(u"\"");
    quoted.appendString(text);
    quoted.appendString(u"\"");
    return quoted;
}

StrStoreW ShortNameForSave(const fileinfoclass& document)
{
    StrStoreW name;
    return document.GetFileName(name, fileinfoclass::kNameFile);
}

// What a Save As changes in the document before its write: put back when the
// write fails, so that the document keeps the name and file it had.
struct SavedIdentity {
    explicit SavedIdentity(const fileinfoclass& document)
        : path(document.Path), onDisk(document.OnDisk), diskTime(document.DiskTime),
          diskTimeKnown(document.DiskTimeKnown), diskSize(document.DiskSize), codePage(document.CodePage),
          usesBom(document.UsesBOM), loadedCodePage(document.LoadedCodePage), loadedUsesBom(document.LoadedUsesBOM),
          copyPath(document.SaveCopyPath)
    {
    }
    void RestoreTo(fileinfoclass& document) const
    {
        document.Path = path;
        document.OnDisk = onDisk;
        document.DiskTime = diskTime;
        document.DiskTimeKnown = diskTimeKnown;
        document.DiskSize = diskSize;
        document.CodePage = codePage;
        document.UsesBOM = usesBom;
        document.LoadedCodePage = loadedCodePage;
        document.LoadedUsesBOM = loadedUsesBom;
        document.SaveCopyPath = copyPath;
    }

    StrStoreW path;
    uint32_t onDisk;
    platform::FILETIME diskTime;
    uint8_t diskTimeKnown;
    decltype(fileinfoclass::DiskSize) diskSize;
    int32_t codePage;
    uint8_t usesBom;
    int32_t loadedCodePage;
    uint8_t loadedUsesBom;
    StrStoreW copyPath;
};

// The Save As dialog (or the encoding dialog) for the document.
platform::FileDialogDescription SaveDialogFor(QWidget* owner, const fileinfoclass& document, bool copy,
                                              const char16_t* target, bool withEncoding)
{
    const interfaceclass& settings = *prg->Interface;
    platform::FileDialogDescription description;
    description.kind = platform::FileDialogKind::Save;
    description.owner = owner;
    description.filter = settings.FileFilter.toQString();
    description.filterIndex = settings.DefaultFilterIndex;
    if (withEncoding)
        description.caption =
            copy ? QStringLiteral("Save Copy/Backup with Encoding") : QStringLiteral("Save File with Encoding");
    else
        description.caption = copy ? QStringLiteral("Save Copy/Backup As") : QStringLiteral("Save As");
    if (document.OnDisk) {
        const QFileInfo own(document.Path.toQString());
        description.folder = target ? QString::fromUtf16(target) : own.path();
        description.fileName = own.fileName();
    } else {
        description.folder = settings.LastSaveFileFolder.toQString();
        // Never the program's working folder, which the user does not see: a
        // bare name typed in the encoding dialog is saved where it says.
        if (description.folder.isEmpty())
            description.folder = QDir::homePath();
    }
    // The encoding dialog shows one path field: the whole path, or the folder alone.
    if (withEncoding)
        description.fileName =
            description.fileName.isEmpty() ? description.folder : QDir(description.folder).filePath(description.fileName);
    description.chooseEncoding = withEncoding;
    description.codePage = copy ? document.LoadedCodePage : document.CodePage;
    description.signature = (copy ? document.LoadedUsesBOM : document.UsesBOM) != 0;
    return description;
}

// Whether the user wants the file written over the changes made to it on disk.
bool ConfirmOverwriteChangesOnDisk(QWidget* owner, const fileinfoclass& document)
{
    StrStoreW content;
    document.GetQuotedName(content, fileinfoclass::kQuoteName);
    content.appendString(u" has changed on disk. Are you sure that you want to save this file and overwrite the "
                         u"changes on disk?");
    OlmTDInfo info;
    info.displayFlags |= OlmTDInfo::kSaveButtons | OlmTDInfo::kNoCancelInSet;
    return MessageBoxTD(owner, content.getString(), u"Markvane: Overwrite Changes?",
                        platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION, u"Overwrite changes on disk?",
                        &info) == kSaveAnyway;
}

// Whether the save may go on over a file that held bytes which are no
// character of its encoding: they show as U+FFFD, and writing the text
// changes them although the user never edited them. Asks when that is so.
bool MayReplaceUndecodableBytes(QWidget* owner, const fileinfoclass& document)
{
    if (!document.UndecodableBytes)
        return true;
    StrStoreW content;
    document.GetQuotedName(content, fileinfoclass::kQuoteName);
    content.appendString(u" holds bytes that are not characters of its encoding");
    document.GetEncodingName(content, fileinfoclass::kEncodingInBrackets | fileinfoclass::kEncodingAppended);
    content.appendString(u". They show as the replacement character \uFFFD, and saving writes that character in "
                         u"their place: the file changes where you did not edit it.");
    OlmTDInfo info;
    info.displayFlags |= OlmTDInfo::kSaveButtons | OlmTDInfo::kNoCancelInSet;
    // Enter leaves the file as it is.
    info.defaultButton = kDontSave;
    info.SetFooterInfo(u"To keep the file as it is, choose Don't Save and save the document under another name.", 0);
    return MessageBoxTD(owner, content.getString(), u"Markvane: Replace Unreadable Bytes?",
                        platform::MB_SETFOREGROUND | platform::MB_ICONWARNING, u"Replace unreadable bytes?",
                        &info) == kSaveAnyway;
}

// The character in quotation marks, and its code point: some cannot be seen.
StrStoreW QuotedCharacter(char32_t character)
{
    const QString text = QStringLiteral("\"") + QString::fromUcs4(&character, 1) + QStringLiteral("\" (U+") +
                         QString::number(uint32_t(character), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                         QLatin1Char(')');
    return StrStoreW(text);
}

// What a save does about the characters its code page cannot hold.
enum class LostCharacters { None, SaveAsUtf8, Cancel };

// Asks before a save in the code page would write "?" for a character the
// page cannot hold, naming the first one, and offers UTF-8, which holds
// every character. copy: the page is the one copies are written in.
LostCharacters AskAboutLostCharacters(QWidget* owner, const fileinfoclass& document, bool copy)
{
    if (!document.EditDocument)
        return LostCharacters::None;
    const int32_t codePage = document.CodePageForSaving(copy ? document.LoadedCodePage : document.CodePage);
    const UnencodableCharacter first = FindUnencodableCharacter(*document.EditDocument, codePage);
    if (first.line < 0)
        return LostCharacters::None;
    StrStoreW content;
    document.GetQuotedName(content, fileinfoclass::kQuoteName);
    content.appendString(u" holds characters that its encoding");
    document.GetEncodingName(content, fileinfoclass::kEncodingInBrackets | fileinfoclass::kEncodingAppended |
                                          (copy ? fileinfoclass::kEncodingOfLoadedPage : 0));
    content.appendString(u" cannot hold, the first ");
    content.appendString(QuotedCharacter(first.character));
    content.appendString(u" on line ");
    content.appendString(StrStoreW(QString::number(first.line + 1)));
    content.appendString(u". Saved in that encoding, they would become question marks.");
    OlmTDInfo info;
    info.AddCustomButton(u"Save as &UTF-8");
    info.displayFlags |= OlmTDInfo::kAddCancel | OlmTDInfo::kRemoveOk;
    // Enter writes nothing.
    info.defaultButton = platform::IDCANCEL;
    info.SetFooterInfo(u"To keep the encoding, choose Cancel and replace those characters.", 0);
    return MessageBoxTD(owner, content.getString(), u"Markvane: Save as UTF-8?",
                        platform::MB_SETFOREGROUND | platform::MB_ICONWARNING, u"Save as UTF-8?",
                        &info) == kSaveAsUtf8
               ? LostCharacters::SaveAsUtf8
               : LostCharacters::Cancel;
}

// Whether UTF-8 is written with a byte-order mark: only for a text that
// declares another character set, which would otherwise have it read in that
// set again; the mark goes before the declaration here and in browsers.
uint8_t Utf8MarkFor(const fileinfoclass& document)
{
    const int32_t declared = document.EditDocument ? DeclaredCodePage(*document.EditDocument) : -1;
    return declared >= 0 && declared != platform::CodePages::kUtf8 ? 1 : 0;
}

} // namespace

int DocumentTabs::SaveFileTab(QTabBar* tabs, fileinfoclass* document, int flags, const char16_t* target)
{
    if (ShuttingDown())
        return kSaveShuttingDown;
    if (!tabs)
        tabs = ViewTabControl(host_.GetCurrentEditView());
    if (!tabs)
        return ShowFunctionError(kSaveNoStrip, u"SaveFileTab", u"cannot get TabControl");
    if (!document)
        document = GetTabFileInfo(tabs, -1);
    if (!document)
        return ShowFunctionError(kSaveNoDocument, u"SaveFileTab", u"ficptr is NULL, bad index?");

    // The copy step writes what the first step chose; it asks nothing.
    const bool withEncoding = !(flags & kSaveCopyStep) &&
                              ((flags & kSaveWithEncoding) ||
                               ((QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) &&
                                !ShiftOfCommandKeys::Running()));
    if (withEncoding)
        flags |= kSaveWithEncoding | kSaveAs;
    if (flags & kSaveCopyBackup)
        flags |= kSaveAs;
    if (target)
        prg->Interface->LastSaveFileFolder.setString(target);

    WindowControl busy(WindowControl::kScreenCursor, host_.Window());
    busy.setScreenCursor(platform::crHourGlass);

    if (!tabinfoclass::BindingOf(tabs))
        return ShowFunctionError(kSaveNoBinding, u"SaveFileTab", u"tabinfo is NULL");
    if (FindTabIndexOfDocument(tabs, document) < 0)
        return ShowFunctionError(kSaveNoTab, u"SaveFileTab", u"tabindex<0");

    const EditDocument* text = document->EditDocument.get();
    const bool skipped = ((flags & kSaveWhenNeeded) && document->OnDisk && text && !text->isModified()) ||
                         ((flags & kSaveSkipReadOnly) && text && text->isReadOnly());
    int result = kSaveDone;
    if (!skipped) {
        if (!(flags & kSaveNoDiskQuestion) &&
            document->ChangedOnDisk(fileinfoclass::kCompareOnly) == fileinfoclass::kDiskChanged) {
            if (!ConfirmOverwriteChangesOnDisk(host_.Window(), *document))
                return EndSave(tabs, document, flags, kSaveCancelled);
        }
        if (flags & kSaveCopyStep)
            result = WriteCopy(*document);
        else if (document->OnDisk && !(flags & kSaveAs))
            result = MayReplaceUndecodableBytes(host_.Window(), *document) ? WriteToOwnPath(tabs, *document) : kSaveCancelled;
        else
            result = SaveAsDialog(tabs, *document, flags, target);
    }
    return EndSave(tabs, document, flags, result);
}

int DocumentTabs::EndSave(QTabBar* tabs, fileinfoclass* document, int flags, int result)
{
    if (!(flags & (kSaveCopyBackup | kSaveCopyStep)) && UpdateTab(tabs, document) < 0)
        return kSaveTabNotUpdated;
    if (result == kSaveCancelled)
        host_.ShowStatusMessage(u"Save cancelled.", MainFormServices::kStatusGreen);
    return result;
}

int DocumentTabs::WriteCopy(fileinfoclass& document)
{
    switch (AskAboutLostCharacters(host_.Window(), document, true)) {
    case LostCharacters::Cancel:
        return kSaveCancelled;
    case LostCharacters::SaveAsUtf8:
        document.LoadedCodePage = platform::CodePages::kUtf8;
        document.LoadedUsesBOM = Utf8MarkFor(document);
        break;
    case LostCharacters::None:
        break;
    }
    // A copy that cannot be written is reported by the writer, whose box says why.
    if (document.SaveFile(document.SaveCopyPath, document.LoadedCodePage, document.LoadedUsesBOM != 0,
                          fileinfoclass::kSaveCopy) != 0)
        return kSaveFailed;
    StrStoreW status(u"Saved copy to ");
    status.appendString(QuotedForSave(document.SaveCopyPath));
    document.GetEncodingName(status, fileinfoclass::kEncodingSuffix | fileinfoclass::kEncodingOfLoadedPage);
    host_.ShowStatusMessage(status.getString(), MainFormServices::kStatusGreen);
    return kSaveDone;
}

int DocumentTabs::WriteToOwnPath(QTabBar* tabs, fileinfoclass& document)
{
    const LostCharacters lost = AskAboutLostCharacters(host_.Window(), document, false);
    if (lost == LostCharacters::Cancel)
        return kSaveCancelled;
    if (lost == LostCharacters::SaveAsUtf8) {
        document.CodePage = platform::CodePages::kUtf8;
        document.UsesBOM = Utf8MarkFor(document);
    }
    if (document.SaveToOwnPath() != 0) {
        host_.SetFileChanged(&document);
        StrStoreW content(u"Error saving ");
        StrStoreW name;
        content.appendString(document.GetQuotedName(name, fileinfoclass::kQuoteName));
        content.appendString(u".");
        if (!document.LastError.isEmpty()) {
            content.appendString(u"\n\nMore info: ");
            content.appendString(document.LastError);
        }
        OlmTDInfo info;
        info.SetFooterInfo(u"Check the path, filename, and disk access rights (is the file read-only?, is it in use "
                           u"by another process?).",
                           0);
        host_.ShowMessageBox(content.getString(), u"Markvane: Error", &info, u"Can't save document.", MainFormServices::kStopIcon);
        return kSaveFailed;
    }
    host_.SetFileSaved(&document);
    document.SetStateFlag(fileinfoclass::StateReplaceable, false);
    StrStoreW status(u"Saved ");
    status.appendString(QuotedForSave(ShortNameForSave(document)));
    document.GetEncodingName(status, fileinfoclass::kEncodingSuffix);
    host_.ShowStatusMessage(status.getString(), MainFormServices::kStatusGreen);
    host_.UpdateCaption(tabs, &document);
    // Reopened from the recent files, the file is read in the page it is now written in.
    if (lost == LostCharacters::SaveAsUtf8)
        recent_.AddToRecentLists(document.Path.getString(), document.CodePage);
    return kSaveDone;
}

int DocumentTabs::SaveAsDialog(QTabBar* tabs, fileinfoclass& document, int flags, const char16_t* target)
{
    SelectTab(tabs, &document, nullptr, MainFormServices::kSelectKeepWhenCurrent);
    const bool withEncoding = flags & kSaveWithEncoding;
    const bool copy = flags & kSaveCopyBackup;
    const platform::FileDialogDescription description = SaveDialogFor(host_.Window(), document, copy, target, withEncoding);
    interfaceclass& settings = *prg->Interface;
    platform::FileDialogAnswer answer;
    StrStoreW path;
    for (;;) {
        answer = withEncoding ? ExecuteEncodingDialogForSave(description) : platform::RunFileDialog(description);
        if (!answer.accepted)
            return kSaveCancelled;
        path.setString(answer.files.isEmpty() ? u"" : StrStoreW(answer.files.front()).getString());
        settings.DefaultFilterIndex = answer.filterIndex;
        if (path.isEmpty())
            continue;
        GetFullPath(path);
        AddDefaultExtension(path, path.getString(), prg->Config->DefaultFileExtension.getString(),
                            kExtendOnlyWithoutFile);
        const int accepted = AcceptSaveName(document, path, copy);
        if (accepted == kSaveCancelled)
            return kSaveCancelled;
        if (accepted == kSaveDone)
            break;
    }
    // The encoding dialog's choice replaces the pair it offered.
    const int32_t codePage = withEncoding ? answer.codePage : (copy ? document.LoadedCodePage : document.CodePage);
    const bool signature =
        withEncoding ? answer.signature : (copy ? document.LoadedUsesBOM : document.UsesBOM) != 0;
    // Only the file the bytes came from changes: a new file starts with the text as shown.
    if (!copy && document.OnDisk && SameFilePath(path, document.Path) && !MayReplaceUndecodableBytes(host_.Window(), document))
        return kSaveCancelled;
    const SavedIdentity before(document);
    if (copy) {
        document.SaveCopyPath = path;
        document.LoadedCodePage = codePage;
        document.LoadedUsesBOM = signature ? 1 : 0;
        const int copyFlags = (flags & ~(kSaveAs | kSaveCopyBackup | kSaveWithEncoding)) | kSaveNoDiskQuestion |
                              kSaveCopyStep;
        const int result = SaveFileTab(tabs, &document, copyFlags, target);
        if (result != kSaveDone)
            before.RestoreTo(document);
        return result;
    }
    document.Path = path;
    document.OnDisk = 1;
    document.CodePage = codePage;
    document.UsesBOM = signature ? 1 : 0;
    settings.LastSaveFileFolder.setString(StrStoreW(QFileInfo(path.toQString()).path()).getString());
    const int result = WriteToOwnPath(tabs, document);
    if (result != kSaveDone) {
        // Nothing was written there: the document keeps its old name and file.
        before.RestoreTo(document);
        return result;
    }
    recent_.AddToRecentLists(document.Path.getString(), document.CodePage);
    document.AssignScheme();
    return result;
}

int DocumentTabs::AcceptSaveName(const fileinfoclass& document, const StrStoreW& path, bool copy)
{
    // No two open documents share a file, so the one found is this document or the
    // other; a copy may not go over the document's own file either.
    if (const fileinfoclass* open = FindOpenFile(path, nullptr); open && (copy || open != &document)) {
        StrStoreW content(u"Cannot save");
        if (copy)
            content.appendString(u" copy/backup");
        content.appendString(u" as ");
        content.appendString(QuotedForSave(path));
        content.appendString(u" because that document is open in the editor.");
        OlmTDInfo info;
        info.displayFlags |= OlmTDInfo::kAddCancel;
        info.SetFooterInfo(u"Please choose another filename or first close the open document with the same filename.",
                           0);
        const int answer = host_.ShowMessageBox(content.getString(), u"Markvane: Cannot Save", &info,
                                          u"Can't save document.", MainFormServices::kStopIcon | MainFormServices::kReturnButton);
        return answer == platform::IDCANCEL ? kSaveCancelled : kSaveAgain;
    }
    if (!platform::FileExists(path.toQString()) || SameFilePath(path, document.Path))
        return kSaveDone;
    StrStoreW content(u"Document ");
    content.appendString(QuotedForSave(path));
    content.appendString(u" already exists. Overwrite?");
    OlmTDInfo info;
    info.displayFlags |= OlmTDInfo::kAddCancel;
    info.SetFooterWarning(u"If overwritten, then the contents of the overwritten file will be lost.", 0);
    switch (host_.ShowMessageBox(content.getString(), u"Markvane: Document Already Exists", &info, u"Overwrite document?",
                           MainFormServices::kYesNoQuestion)) {
    case platform::IDYES:
        return kSaveDone;
    case platform::IDNO:
        return kSaveAgain;
    default:
        return kSaveCancelled;
    }
}

int DocumentTabs::SaveFileTabWithIndex(QTabBar* tabs, int index, int flags, const char16_t* target)
{
    if (ShuttingDown())
        return kSaveShuttingDown;
    if (!tabs)
        tabs = ViewTabControl(host_.GetCurrentEditView());
    if (!tabs)
        return ShowFunctionError(kSaveNoStrip, u"SaveFileTab", u"cannot get TabControl");
    fileinfoclass* document = GetTabFileInfo(tabs, index);
    if (!document)
        return ShowFunctionError(kSaveNoDocument, u"SaveFileTab", u"ficptr is NULL, bad index?");
    return SaveFileTab(tabs, document, flags, target);
}

int DocumentTabs::UpdateTab(QTabBar* tabs, fileinfoclass* document)
{
    const tabinfoclass* binding = tabinfoclass::BindingOf(tabs);
    if (!binding)
        return ShowFunctionError(-3, u"UpdateTab", u"tabinfo is NULL");
    if (tabinfoclass::UpdateTab(prg->Volatile->TabBindings.get(), document, binding->DocumentList, 0) < 0)
        return ShowFunctionError(-2, u"UpdateTab", u"UpdateTabName() failed");
    return 0;
}

// --- Saving all documents -------------------------------------------------------------------------------

int DocumentTabs::SaveAllTabFiles(QTabBar* tabs)
{
    if (ShuttingDown())
        return -4;
    const tabinfoclass* binding = tabinfoclass::BindingOf(tabs);
    if (!binding)
        return ShowFunctionError(-1, u"SaveAllTabFiles", u"tabinfo is NULL");
    if (!binding->DocumentList)
        return ShowFunctionError(-2, u"SaveAllTabFiles", u"filearray is NULL");
    const PointerArrayManagerW& documents = *binding->DocumentList;
    // By the list, not by tab index: tabs may have been dragged into another order.
    for (uint32_t index = 0; index < documents.getCount(); ++index) {
        auto* document = static_cast<fileinfoclass*>(documents.getItem(index));
        const int result = SaveFileTab(tabs, document, kSaveWhenNeeded | kSaveSkipReadOnly, nullptr);
        if (result == kSaveCancelled)
            return 1;
        if (result < 0)
            return -3;
    }
    return 0;
}

int DocumentTabs::SaveALLFiles()
{
    if (ShuttingDown())
        return -3;
    WindowControl busy(WindowControl::kScreenCursor, host_.Window());
    busy.setScreenCursor(platform::crHourGlass);
    const PointerArrayManagerW* bindings = prg->Volatile->TabBindings.get();
    if (!bindings || bindings->getCount() == 0)
        return ShowFunctionError(-2, u"SaveALLFiles", u"tabinfoarray is NULL");
    QTabBar* currentTabs = ViewTabControl(host_.GetCurrentEditView());
    fileinfoclass* current = currentTabs ? GetTabFileInfo(currentTabs, -1) : nullptr;
    int result = 0;
    for (uint32_t index = 0; index < bindings->getCount() && result == 0; ++index) {
        const auto* binding = static_cast<const tabinfoclass*>(bindings->getItem(index));
        const int saved = binding ? SaveAllTabFiles(binding->TabControl) : 0;
        if (saved < 0)
            result = -1;
        else if (saved == 1)
            result = 1;
    }
    if (current && !ShuttingDown() && prg->Volatile->Documents->contains(current))
        SelectTab(currentTabs, current, nullptr, MainFormServices::kSelectKeepWhenCurrent);
    return result;
}

// --- The save commands -------------------------------------------------------------------------------------

void DocumentTabs::FileSaveClick(int flags)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    SaveFileTabWithIndex(nullptr, -1, flags & kSaveWithEncoding, nullptr);
}

void DocumentTabs::FileSaveAsClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    SaveFileTabWithIndex(nullptr, -1, kSaveAs, nullptr);
}

void DocumentTabs::FileSaveCopyClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    SaveFileTabWithIndex(nullptr, -1, kSaveCopyBackup, nullptr);
}

void DocumentTabs::FileSaveAllClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    SaveALLFiles();
}
