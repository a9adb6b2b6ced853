// The Tools menu: the engine's processing tools on the current document or on
// a picked file, the engine's tool options, the two outside programs a
// document can be handed to (with the save question first), and the
// enabling of the menu's items when it opens.

#include "mainform/TZOVQEForm.h"

#include "editor/ExternalPrograms.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/ValidationRuns.h"
#include "editor/WebHelp.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/toolsclass.h"
#include "editor/volatileclass.h"
#include "engine/ZovEngineApi.h"
#include "foundation/PathProcessorW.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/FileDialogService.h"
#include "mainform/ProgramState.h"
#include "platform/SystemMessageBox.h"

#include <QMenu>

namespace {

// The engine's page of tool options in its options dialog.
constexpr int32_t kEngineToolsPage = 8;

// The quick tools: each item's engine tool, whose output becomes a new version of the document.
struct QuickTool {
    QAction* TZOVQEForm::*item;
    int tool;
};

const QuickTool kQuickTools[] = {
    {&TZOVQEForm::ToolsLowercase, zovengine::kToolLowercaseTags},
    {&TZOVQEForm::ToolsUppercase, zovengine::kToolUppercaseTags},
    {&TZOVQEForm::ToolsStrip, zovengine::kToolRemoveTags},
    {&TZOVQEForm::ToolsTemplate, zovengine::kToolTemplate},
    {&TZOVQEForm::ToolsQuote, zovengine::kToolQuoteAttributes},
};

// What the user is told about each outside program.
struct ExternalProgramTexts {
    ExternalProgram program;
    const char16_t* savePhrase;
    const char16_t* notFoundText;
    const char16_t* notFoundCaption;
    const char16_t* notFoundInstruction;
    const char16_t* availableFrom;   // expanded text of the not-found box, with the vendor's address as a link
    const char16_t* failedText;      // UltraEdit's is followed by the program's quoted path and a full stop
    const char16_t* failedCaption;
    const char16_t* failedInstruction;
};

const ExternalProgramTexts kExternalProgramTexts[] = {
    {ExternalProgram::TopStyle, u" before validating in TopStyle",
     u"This feature requires TopStyle Pro 2.0 or greater. A compatible version of TopStyle was not found on this "
     u"system.",
     u"Markvane: TopStyle Not Found", u"Can't find a compatible version of TopStyle.",
     u"TopStyle Pro is available from <a href=\"https://www.topstyle.example/\">www.topstyle.example</a>.",
     u"An error occurred validating this document with TopStyle.", u"Markvane: Could Not Validate Document",
     u"Can't check document."},
    {ExternalProgram::UltraEdit, u" before editing in UltraEdit",
     u"This feature requires UltraEdit or UEStudio. Neither were found on this system.\n\nUltraEdit is a text, HEX, "
     u"HTML, and programmer's editor with integrated support for Markvane. UEStudio includes all the features of "
     u"UltraEdit plus more.",
     u"Markvane: UltraEdit/UEStudio Not Found", u"A required program was not found.",
     u"UltraEdit and UEStudio are available from <a href=\"https://www.ultraedit.example/\">www.ultraedit.example</a>.",
     u"An error occurred opening this document with \"", u"Markvane: Could Not Open With UltraEdit/UEStudio",
     u"Can't open document."},
};

const ExternalProgramTexts& TextsOf(ExternalProgram program)
{
    for (const ExternalProgramTexts& texts : kExternalProgramTexts)
        if (texts.program == program)
            return texts;
    return kExternalProgramTexts[0];
}


// On disk as it stands in the editor: an outside program reading the file sees the user's text.
bool SavedToFile(const fileinfoclass& document)
{
    return document.OnDisk && !document.Path.isEmpty() &&
           !(document.EditDocument && document.EditDocument->isModified());
}

// The folder and file name a dialog starts with for a path (both empty for an empty path).
void PresetDialogPath(platform::FileDialogDescription& description, const StrStoreW& path)
{
    if (path.isEmpty())
        return;
    StrStoreW folder = path;
    if (folder.removeLastPathSegment(StrStoreW::kFilePathSegments) == 1)
        description.folder = folder.toQString();
    StrStoreW name;
    GetFileNamePart(name, path.getString(), false);
    description.fileName = name.toQString();
}

} // namespace

void TZOVQEForm::WireToolsCommands()
{
    commands_.AddEach({ToolsTidy, ToolsTidyNoDialog}, [this](QAction* item) { ToolsTidyClick(item); });
    // The toolbar's drop-down for the two is hidden in this build and never enabled.
    commands_.ShareHint(ToolsTidy, {TidyBtn, TidyWithDialogBtn});
    commands_.ShareHint(ToolsTidyNoDialog, {TidyNoDialogBtn});
    commands_.Add({ToolsConvert}, [this](QAction* item) { ToolsConvertClick(item); });
    for (const QuickTool& entry : kQuickTools)
        commands_.Add({this->*entry.item}, [this, tool = entry.tool] { ToolsQuickToolClick(tool); });
    commands_.Add({EditWithUltraEdit}, [this](QAction* item) { EditWithUltraEditClick(item); });
    commands_.Add({ToolsToolsOptions}, [this](QAction* item) { ToolsToolsOptionsClick(item); });
    connect(Tools1, &QMenu::aboutToShow, this, &TZOVQEForm::Tools1Popup);
    // Hidden and disabled in this build; connected without being marked wired so that no enabling shows them.
    if (ToolsBatchWizard)
        connect(ToolsBatchWizard, &QAction::triggered, this, [this] { ToolsBatchWizardClick(ToolsBatchWizard); });
    for (QAction* item : {EditorPopupValidateWithWizard, ResultsPopupValidateWithWizard})
        if (item)
            connect(item, &QAction::triggered, this, [this, item] { ToolsValidateWithBatchWizardClick(item); });
    if (ToolsTidyProfilesSubmenu)
        connect(ToolsTidyProfilesSubmenu, &QMenu::aboutToShow, this, &TZOVQEForm::ToolsTidyProfilesSubmenuPopup);
}

void TZOVQEForm::Tools1Popup()
{
    if (ShuttingDown())
        return;
    // The focused editor view, which may be a read-only pane: the tools then stay off while it has the focus.
    EditView* focused = GetActiveEditView();
    EditView* view = focused ? focused : CurrentEditView;
    if (!view)
        return;
    const EditDocument* text = view->editDocument();
    const bool blank = IsDocumentBlank(text);
    const bool readOnly = text && text->isReadOnly();
    SetItemEnabled(ToolsSpellCheck, spelling_.CanSpellCheck(nullptr, SpellingCommands::kSpellCheckSpellView, nullptr));
    SetItemEnabled(EditWithUltraEdit, !blank);
    SetItemEnabled(ValidateStyleSheetItem, !blank);
    for (QAction* item : {ToolsTidy, ToolsTidyNoDialog})
        SetItemEnabled(item, !blank && !readOnly);
    for (const QuickTool& entry : kQuickTools)
        SetItemEnabled(this->*entry.item, !blank && !readOnly);
}

void TZOVQEForm::ToolsTidyClick(QObject*)
{
    ShowNotAvailable(kNotAvailableTidy);
}

void TZOVQEForm::ToolsConvertClick(QObject*)
{
    if (!StartupFinished() || ShuttingDown())
        return;
    interfaceclass& settings = *prg->Interface;
    platform::FileDialogDescription description;
    description.kind = platform::FileDialogKind::Open;
    description.owner = this;
    description.caption = QStringLiteral("Select File to Convert");
    description.defaultExtension = prg->Config->DefaultFileExtension.toQString();
    description.filter = settings.FileFilter.toQString();
    description.filterIndex = settings.DefaultFilterIndex;
    description.multiSelect = false;
    PresetDialogPath(description, prg->Tools->LastToolFile);
    const platform::FileDialogAnswer answer = platform::RunFileDialog(description);
    if (!answer.accepted || answer.files.isEmpty())
        return;
    prg->Volatile->ExternalFile = StrStoreW(answer.files.front());
    settings.DefaultFilterIndex = answer.filterIndex;
    RunProcessingTool(this, zovengine::kToolConvertTextFile, kToolExternalFile);
}

void TZOVQEForm::ToolsQuickToolClick(int tool)
{
    RunProcessingTool(this, tool, kToolNewVersion);
}

void TZOVQEForm::ToolsToolsOptionsClick(QObject*)
{
    if (StartupFinished() && !ShuttingDown())
        OpenValidatorOptions(this, kEngineToolsPage);
}

void TZOVQEForm::EditWithUltraEditClick(QObject* sender)
{
    OpenInExternalProgram(sender, ExternalProgram::UltraEdit);
}

void TZOVQEForm::ValidateStyleSheetwithTopStyle1Click(QObject* sender)
{
    OpenInExternalProgram(sender, ExternalProgram::TopStyle);
}

void TZOVQEForm::OpenInExternalProgram(QObject* sender, ExternalProgram program)
{
    if (!StartupFinished() || ShuttingDown())
        return;
    const ExternalProgramTexts& texts = TextsOf(program);
    // Looked up before the document is taken: a missing program is reported even without one.
    const StrStoreW path = FindExternalProgram(program, *prg->Registry);
    if (path.isEmpty()) {
        OlmTDInfo info;
        info.SetExpandedText(texts.availableFrom, OlmTDInfo::kWithHyperlinks);
        ShowMessageBox(texts.notFoundText, texts.notFoundCaption, &info, texts.notFoundInstruction, kInformationIcon);
        return;
    }
    fileinfoclass* document = Documents().Current();
    if (!document)
        return;
    AskSaveBeforeExternalTool(sender, document, texts.savePhrase);
    // The question and a save dialog let events in, which may have closed or replaced the document.
    if (ShuttingDown() || Documents().Current() != document || !SavedToFile(*document))
        return;
    StrStoreW file;
    document->GetFileName(file, fileinfoclass::kNamePath | fileinfoclass::kNameNoModifiedMark);
    const bool html = document->GetDocType(0) == parserclass::kHtml;
    if (StartExternalProgram(path, ExternalProgramParameters(program, file, html)))
        return;
    StrStoreW failure(texts.failedText);
    if (program == ExternalProgram::UltraEdit) {
        failure.appendString(path);
        failure.appendString(u"\".");
    }
    ShowMessageBox(failure.getString(), texts.failedCaption, nullptr, texts.failedInstruction, kStopIcon);
}

void TZOVQEForm::AskSaveBeforeExternalTool(QObject* sender, fileinfoclass* document, const char16_t* phrase)
{
    if (!document || !document->EditDocument || SavedToFile(*document))
        return;
    if (prg->Config->EditorFlags40 & prgconfigclass::kEditorFlags40SaveBeforeViewing) {
        Documents().FileSaveClick(0);
        return;
    }
    OlmTDInfo info;
    info.displayFlags |= OlmTDInfo::kSaveButtons | OlmTDInfo::kNoCancelInSet;
    info.SetFooterInfo(u"Automatic saving can be enabled in the Editor Options so that this question is not asked.", 0);
    StrStoreW question;
    document->GetQuotedName(question, fileinfoclass::kQuoteName);
    question.appendString(u" must be saved");
    question.appendString(phrase);
    question.appendString(u".\n\nDo you want to save this document now?");
    const int answer = MessageBoxTD(this, question.getString(), u"Markvane: Save Document Now?",
                                    platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND, u"Save document now?",
                                    &info);
    // Only Save saves: Don't Save and closing the box leave the document as it is.
    if (answer == platform::kFirstCustomButton)
        Documents().FileSaveClick(0);
}

void TZOVQEForm::ToolsBatchWizardClick(QObject*) {}

void TZOVQEForm::ToolsValidateWithBatchWizardClick(QObject*) {}

void TZOVQEForm::ToolsTidyProfilesSubmenuPopup() {}
