/*
 * Makes the program the one Internet Explorer opens for "View Source", and takes that back again.
 * MakeSourceViewer asks which executable to use and goes through MakeViewerKeys to
 * PointViewSourceAt, which saves the old (default) value beside the new one. RestoreSourceViewer
 * passes the same keys to RestoreViewSourceEditorKey, for which the saved value is both the data
 * to put back and the sign that there is something to undo. Both directions work on prg->Registry
 * inside a MachineStoreScope and touch the Wow6432Node twin only where that node exists. The
 * closing success or failure box comes after the scope has ended.
 */
#include "editor/SourceViewer.h"

#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/ShellIntegration.h"
#include "editor/StartupWindows.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "foundation/MachineStoreScope.h"
#include "foundation/OlmRegistryExW.h"
#include "platform/Exception.h"
#include "platform/RegistryApi.h"
#include "platform/SystemMessageBox.h"

namespace {

constexpr char16_t kEditorNameKey[] = u"SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name";
// Parent of the key above, named separately because the restore deletes it too once it is empty.
constexpr char16_t kViewSourceKey[] = u"SOFTWARE\\Microsoft\\Internet Explorer\\View Source Editor";
constexpr char16_t kWowEditorNameKey[] =
    u"SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\View Source Editor\\Editor Name";
constexpr char16_t kWowViewSourceKey[] = u"SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\View Source Editor";
constexpr char16_t kWowNode[] = u"SOFTWARE\\Wow6432Node";
// Its presence, whatever it holds, marks the key as changed here: making leaves an existing one
// alone, and restoring puts a viewer back only where it is found.
constexpr char16_t kSavedValue[] = u"ZOVOldDefaultValue";

// Answers of the question with the program's own buttons.
constexpr int kOpenInEditorButton = 100;

// Holds no button flag because the question that uses it unchanged brings its own buttons; the
// yes/no question adds MB_YESNO.
constexpr uint32_t kViewerQuestion = platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION;
constexpr uint32_t kViewerQuestionYesNo = kViewerQuestion | platform::MB_YESNO;
constexpr uint32_t kViewerInformation = platform::MB_SETFOREGROUND | platform::MB_ICONINFORMATION;
constexpr uint32_t kViewerError = platform::MB_SETFOREGROUND | platform::MB_ICONERROR;

constexpr char16_t kRestartText[] =
    u"This change usually takes effect immediately. However, if it does not, then please try restarting Internet "
    u"Explorer.";
constexpr char16_t kAdministratorText[] =
    u"A problem occurred making the needed changes. Administrator privileges may be required.";
constexpr char16_t kRunAsAdministratorFooter[] =
    u"You may be able to run this program with administrator privileges by right-clicking on the program shortcut "
    u"or EXE and choosing 'Run as administrator'.";
constexpr char16_t kShiftKeyNotice[] =
    u"If you hold down the shift key while selecting 'View Source' in Internet Explorer, then the source document "
    u"will be displayed without validating it. This feature can be enabled or disabled in the Validator Engine "
    u"Options (it is enabled by default).\n\nAlso, the output viewer can be changed in the 'Classic' page of the "
    u"Validator Engine Options. The default is Notepad.";

// Reads up to the terminating null, so the text must have one. Where the code below passes a bare
// QString() as a value name, it means the key's (default) value.
QString ViewerText(const char16_t* text) { return QString::fromUtf16(text); }


int AskWhatViewSourceDoes(QWidget* owner, bool noLaterHint)
{
    StrStoreW text(u"Select 'Open in Editor' to open the source in Markvane's editor. Select 'Use Notepad' to "
                   u"validate the source and display the results in Notepad (unless configured to use a different "
                   u"viewer).\n\nSelecting 'Use Notepad' will result in using the older method that was used in v8.0 "
                   u"and earlier.");
    if (!noLaterHint)
        text.appendString(u"\n\nIf you decide not to do this now, then it can be done later by selecting 'Make Source "
                          u"Viewer in Internet Explorer' in the 'Options->Internet Explorer Source Viewer' menu.");
    OlmTDInfo info;
    info.SetOwner(owner);
    info.SetFooterInfo(u"Registry changes which may require administrator privileges will be made unless cancelled. "
                       u"These changes can be undone by choosing 'Restore Source Viewer in Internet Explorer' in the "
                       u"'Options->Internet Explorer Source Viewer' menu.",
                       0);
    info.AddCustomButton(u"Open in &Editor");
    info.AddCustomButton(u"Use &Notepad");
    // Cancel has to be there and OK has to go: the caller takes every answer except IDCANCEL and
    // the editor button as "Use Notepad", so an OK would change the registry.
    info.displayFlags |= OlmTDInfo::kAddCancel | OlmTDInfo::kRemoveOk;
    return MessageBoxTD(owner, text.getString(), u"Markvane: What Would You Like Markvane to Do?", kViewerQuestion,
                        u"What would you like Markvane to do when choosing 'View Source' in Internet Explorer?",
                        &info);
}


// Keeps the value that was there and names the program instead. Where there
// was none, an empty saved value still records that we made the change, so
// that the restore can take it back.
bool PointViewSourceAt(QWidget* owner, OlmRegistryExW& store, const char16_t* key, const char16_t* executableValue)
{
    bool ok = store.OpenKeyEx(ViewerText(key), true);
    StrStoreW exe;
    StrStoreW path;
    // The call stands left of the && so that it runs even when the key could not be opened; ok
    // still carries the earlier failure on.
    ok = GetPathFromRegistry(owner, exe, path, executableValue, kPathOfNamedExecutable) && ok;
    // The old value is saved only once. With A as (default), a first run saves A and writes the
    // editor's path; a second run that picks the validator finds the saved value and replaces just
    // (default). Without this test the second run would save the editor's path over A, and the
    // restore could no longer bring A back.
    if (ok && !store.ValueExistsEx(ViewerText(kSavedValue))) {
        StrStoreW previous(u"");
        if (store.ValueExistsEx(QString()))
            ok = store.ReadStringEx(QString(), previous, 0);
        ok = ok && store.WriteStringEx(ViewerText(kSavedValue), previous, 0);
    }
    // Comes after the save and depends on it: when reading or saving the old value fails,
    // (default) is not overwritten and the former viewer stays in place.
    ok = ok && store.WriteStringEx(QString(), path, 0);
    store.CloseKeyEx();
    return ok;
}

// The twin is written only after the main key has succeeded, and its result then decides the
// outcome.
bool MakeViewerKeys(QWidget* owner, OlmRegistryExW& store, const char16_t* executableValue)
{
    const bool hasWowNode = store.KeyExists(ViewerText(kWowNode));
    bool ok = PointViewSourceAt(owner, store, kEditorNameKey, executableValue);
    if (ok && hasWowNode)
        ok = PointViewSourceAt(owner, store, kWowEditorNameKey, executableValue);
    return ok;
}

} // namespace

void MakeSourceViewer(QWidget* owner, bool noLaterHint)
{
    const int answer = AskWhatViewSourceDoes(owner, noLaterHint);
    if (answer == platform::IDCANCEL)
        return;
    // Everything that is neither cancel nor this button selects the validator, so a further button
    // would need its own test here.
    const bool editor = answer == kOpenInEditorButton;
    bool ok = false;
    // Without a settings store ok stays false, and the user gets the problem box.
    if (prg && prg->Registry) {
        // Lives until the end of this block, so it covers CloseAll but not the closing boxes
        // below.
        MachineStoreScope scope(*prg->Registry);
        try {
            ok = MakeViewerKeys(owner, *prg->Registry, editor ? u"EditorEXE" : u"ValidatorEXE");
        } catch (const Exception&) {
            ok = false;
        }
        // CloseAll stands first so that it also runs after a failure or an exception; a failed
        // close turns a success into a failure.
        ok = prg->Registry->CloseAll() && ok;
    }
    if (!ok) {
        ShellBox(owner, kAdministratorText, u"Markvane: Problem", kViewerError, u"A problem occurred.",
                  kRunAsAdministratorFooter);
        return;
    }
    ShellBox(owner, kRestartText, u"Markvane", kViewerInformation, u"A browser restart may be needed.", nullptr);
    // prg needs no test here, since ok can only be true after the block above has tested it. The
    // notice is about validating, so the editor choice skips it.
    if (!editor && prg->Interface)
        ShowTipOnce(owner, kShiftKeyNotice, &prg->Interface->TipFlags, 0,
                    interfaceclass::kTipFlagsSourceViewerShiftNotice);
}

int RestoreSourceViewer(QWidget* owner, int mode)
{
    // In the quiet mode the first test fails and no question appears. Declining also returns 1,
    // because 0 is kept for a missing store.
    if (mode == kRestoreAsking &&
        ShellBox(owner, u"Would you like to restore the source viewer in Internet Explorer?",
                  u"Markvane: Restore Source Viewer in Internet Explorer?", kViewerQuestionYesNo,
                  u"Restore source viewer?",
                  u"Making this registry change may require administrator privileges.") != platform::IDYES)
        return 1;
    if (!prg || !prg->Registry)
        return 0;
    OlmRegistryExW& store = *prg->Registry;
    // Cleared when RestoreViewSourceEditorKey has already told the user that nothing could be
    // restored, so that no success box follows.
    bool report = true;
    bool ok = true;
    {
        MachineStoreScope scope(store);
        try {
            const bool hasWowNode = store.KeyExists(ViewerText(kWowNode));
            RestoreViewSourceEditorKey(owner, store, kEditorNameKey, kViewSourceKey, mode, report, ok, false);
            if (hasWowNode)
                RestoreViewSourceEditorKey(owner, store, kWowEditorNameKey, kWowViewSourceKey, mode, report, ok, true);
            ok = store.CloseAll() && ok;
        } catch (const Exception&) {
            return 1;
        }
    }
    if (mode != kRestoreAsking || !report)
        return 1;
    if (ok)
        ShellBox(owner, kRestartText, u"Markvane: Source Viewer Restored", kViewerInformation,
                  u"A browser restart may be needed.", nullptr);
    else
        ShellBox(owner, kAdministratorText, u"Markvane: Restore Source Viewer Failed", kViewerError,
                  u"The restore failed.", kRunAsAdministratorFooter);
    return 1;
}

// The two out parameters are only ever lowered to false, so a failure at the first key survives
// the call for the twin. The caller must start both at true.
void RestoreViewSourceEditorKey(QWidget* owner, OlmRegistryExW& registry, const char16_t* key,
                                const char16_t* parentKey, int mode, bool& reportOut, bool& okOut, bool isWow64Key)
{
    registry.OpenKeyEx(ViewerText(key), false);
    if (registry.ValueExistsEx(ViewerText(kSavedValue))) {
        StrStoreW saved(u"");
        registry.ReadStringEx(ViewerText(kSavedValue), saved, 0);
        // The saved value goes last. With A saved, (default) is deleted, A is written in its
        // place, and only then is the saved value removed; if a step fails, A is still there for
        // another try.
        okOut = registry.DeleteValueEx(QString()) && okOut;
        if (okOut && !saved.isEmpty()) {
            okOut = registry.WriteStringEx(QString(), saved, 0) && okOut;
            okOut = okOut && registry.DeleteValueEx(ViewerText(kSavedValue));
        } else if (okOut) {
            // An empty saved value means there was no earlier viewer to name, so (default) stays
            // deleted and only the marker is removed.
            okOut = registry.DeleteValueEx(ViewerText(kSavedValue));
        }
    } else if (mode == kRestoreAsking && !isWow64Key) {
        // Reached when nothing was saved under this key. The twin is left out so that one restore
        // shows this box at most once.
        ShellBox(owner,
                  u"If there was a previously specified source viewer, then it could not be restored because it has "
                  u"already been restored or because it is unknown.",
                  u"Markvane: Restore Source Viewer Failed", kViewerError, u"The restore may have failed.", nullptr);
        reportOut = false;
    }
    registry.CloseKeyEx();
    // The key goes before its parent, which cannot be empty while it still contains the key.
    registry.DeleteKeyIfEmpty(ViewerText(key));
    registry.DeleteKeyIfEmpty(ViewerText(parentKey));
}
