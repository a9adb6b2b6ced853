// Printing: print, print preview, page setup and printer setup of the focused
// editor view, the print title, the print options and their error boxes.

#include "mainform/printing/PrintCommands.h"

#include "mainform/commands/CommandItems.h"
#include "mainform/commands/CommandRules.h"
#include "mainform/commands/CommandTable.h"
#include "mainform/documents/DocumentTabs.h"
#include "mainform/printing/PrintCommandsHost.h"

#include "editor/BusyCursor.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/WindowPlacement.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "gui/DialogService.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/PrintTask.h"
#include "gui/PrinterSettings.h"
#include "mainform/ProgramState.h"
#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPointer>
#include <QPrintPreviewDialog>

#include <cstdio>
#include <functional>

namespace {

// A row supplies one error box: content opens the message and the printer's own error is appended
// to it, while title and instruction are shown as they stand. ShowPrintingError uses the action
// number as the index, so a new action needs its row at the same place in the table.
struct PrintingErrorTexts {
    const char16_t* content;
    const char16_t* title;
    const char16_t* instruction;
};

// By PrintCommands::PrintingAction.
const PrintingErrorTexts kPrintingErrors[] = {
    {u"An error occurred while trying to print the document.", u"Markvane: Printing Error",
     u"A printing error occurred."},
    {u"An error occurred while trying to preview the document.", u"Markvane: Previewing Error",
     u"A previewing error occurred."},
    {u"An error occurred during page setup.", u"Markvane: Page Setup Error", u"A page setup error occurred."},
    {u"An error occurred during printer setup.", u"Markvane: Printer Setup Error", u"A printer setup error occurred."},
};

// The print title names a document by its full path or web address, "[Untitled]" without either.
constexpr uint32_t kTitleNameFlags =
    fileinfoclass::kNamePath | fileinfoclass::kNameWebAddress | fileinfoclass::kNameNoModifiedMark;
// Closes every print title and is the whole title when no document name is known, so PrintTitle
// never returns an empty text.
constexpr char16_t kTitleProgramName[] = u"Markvane Zaru";

// The print dialog's one field: the file the pages go to instead of a printer.
constexpr int kOutputFileField = 0;

// Describes the form without showing it. RunDialog gets this description together with a callback
// that shows Qt's dialog, so both must use the same button numbers and the same field order.
platform::DialogDescription PrintingForm(QWidget* owner, const QString& caption, bool withOutputFile,
                                         const QString& outputFile)
{
    platform::DialogDescription description;
    description.kind = platform::DialogKind::Form;
    description.owner = owner;
    description.caption = caption;
    // The output file is the form's first field, which is why callers read it at kOutputFileField.
    // Page setup and preview pass false and have no field to read.
    if (withOutputFile)
        description.fields = {{QStringLiteral("&Output file (PDF):"), outputFile}};
    description.buttons = {{platform::IDOK, QStringLiteral("OK")}, {platform::IDCANCEL, QStringLiteral("Cancel")}};
    // Unanswered in a scripted run, the form cancels: a print or a new output
    // file only ever comes from a rule that asks for it.
    description.defaultButton = platform::IDCANCEL;
    description.escapeAnswer = platform::IDCANCEL;
    return description;
}

// The file a print to PDF offers: the one chosen before, else the document's
// name with ".pdf" in the home folder; none while a printer is chosen.
QString OfferedOutputFile(const QPrinter& printer, const QString& documentPath)
{
    // Two cases share this return: a file already chosen is offered again, and a printer without a
    // file gives an empty name, which ApplyOutputFile later takes as "print to the printer".
    if (!printer.outputFileName().isEmpty() || printer.outputFormat() != QPrinter::PdfFormat)
        return printer.outputFileName();
    // Only the last suffix is dropped: "site.min.css" offers "site.min.pdf" in the home folder. An
    // empty path, or a name such as ".htaccess" with nothing before its dot, offers "print.pdf".
    const QString base = QFileInfo(documentPath).completeBaseName();
    return QDir::home().filePath((base.isEmpty() ? QStringLiteral("print") : base) + QStringLiteral(".pdf"));
}

// A file name prints to that PDF file; none prints to the chosen printer,
// and to nothing where no printer is installed.
void ApplyOutputFile(QPrinter& printer, const QString& file)
{
    if (file.isEmpty()) {
        printer.setOutputFileName(QString());
        return;
    }
    // Qt switches to PDF by itself only for a name ending in ".pdf". Setting the format explicitly
    // makes a file typed as "report" a PDF too.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

// Qt's print dialog on the printer; the answer carries the output file it leaves.
platform::DialogAnswer Answered(int button)
{
    // Field texts stay empty here; ShowPrintDialog adds its own, and the other dialogs have none.
    platform::DialogAnswer answer;
    answer.button = button;
    return answer;
}

// Edits the shared printer directly. After OK the file name is both on the printer and in the
// answer; callers still pass the answer through ApplyOutputFile, so an answer that did not come
// from this dialog takes effect in the same way.
platform::DialogAnswer ShowPrintDialog(QWidget* owner, QPrinter& printer, const QString& offered)
{
    const QString before = printer.outputFileName();
    // With PDF output and no file yet, the offered name is put on the printer so that the dialog
    // opens with it.
    if (printer.outputFormat() == QPrinter::PdfFormat && before.isEmpty())
        printer.setOutputFileName(offered);
    QPrintDialog dialog(&printer, owner);
    platform::DialogAnswer answer = Answered(dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL);
    // A cancelled offer must not stay on the printer: OfferedOutputFile would take it for a chosen
    // file and offer it for the next document as well.
    if (answer.button != platform::IDOK)
        printer.setOutputFileName(before);
    // After Cancel this is the restored name, so the button must be checked before the field is
    // used.
    answer.fieldTexts = {printer.outputFileName()};
    return answer;
}

// Lets the task forget the view's text however the command ends.
class PreparedText {
public:
    // One of these is held from before the dialog opens until the pages are done. Leaving by an
    // early return or an exception also reaches Release.
    PreparedText(PrintTask& task, const EditView& view) : task_(task) { task_.Prepare(view); }
    ~PreparedText() { task_.Release(); }
    // A copy would call Release a second time on the same task.
    PreparedText(const PreparedText&) = delete;
    PreparedText& operator=(const PreparedText&) = delete;

private:
    PrintTask& task_;
};

} // namespace

// The handlers capture this object, so it must outlive the commands and the submenu's connection.
void PrintCommands::RegisterCommands(CommandTable& commands, const CommandItems& items, QMenu* optionsSubmenu)
{
    const auto print = [this](QAction* item) { FilePrintClick(item); };
    commands.AddEach({items.FilePrint, items.FilePrintBtn}, print, commandrules::Filled);
    commands.Add({items.FilePrintSubmenuBtn}, print).HintFrom(items.FilePrint);
    commands.Add({items.GenericMemoPopupPrint}, print);
    commands.AddEach({items.FilePrintPreview, items.TBItem10}, [this](QAction* item) { FilePrintPreviewClick(item); });
    commands.Add({items.FilePageSetup}, [this](QAction* item) { FilePageSetupClick(item); });
    commands.Add({items.FilePrinterSetup}, [this](QAction* item) { FilePrinterSetupClick(item); });
    commands.Add({items.FilePrintLineNumbers}, [this] { FilePrintLineNumbersClick(); });
    commands.Add({items.FilePrintHiddenText}, [this] { FilePrintHiddenTextClick(); });
    commands.Add({items.FilePrintSpecialChars}, [this] { FilePrintSpecialCharsClick(); });
    // Kept for FilePrintOptionsSubmenuPopup, which sets their check marks and skips a null item.
    hiddenTextItem_ = items.FilePrintHiddenText;
    lineNumbersItem_ = items.FilePrintLineNumbers;
    specialCharsItem_ = items.FilePrintSpecialChars;
    // The click handlers change only the configuration bits, so the check marks are brought up to
    // date each time the submenu is about to open.
    if (optionsSubmenu)
        QObject::connect(optionsSubmenu, &QMenu::aboutToShow, optionsSubmenu,
                         [this] { FilePrintOptionsSubmenuPopup(); });
}

// A document "/home/a/index.html" gives "/home/a/index.html - Markvane Zaru". The results message
// view puts "Message from " before the current document's name. A null view, or one matching
// neither case, gives the program name alone.
StrStoreW PrintCommands::PrintTitle(EditView* view)
{
    StrStoreW title;
    StrStoreW name;
    EditDocument* text = view ? view->editDocument() : nullptr;
    // Looked up by the view's own text rather than by the current tab, so the title belongs to
    // what is printed.
    fileinfoclass* document =
        text ? FindFileInfoByEditDocument(prg->Volatile->Documents.get(), text, kFindByEditDocument) : nullptr;
    if (document) {
        document->GetFileName(title, kTitleNameFlags);
    } else if (view && view == host_.ResultsMessageView()) {
        title.setString(u"Message from ");
        // The name goes through a second store because title already holds the words before it.
        if (fileinfoclass* current = host_.Documents().Current())
            title.appendString(current->GetFileName(name, kTitleNameFlags));
    }
    if (!title.isEmpty())
        title.appendString(u" - ");
    title.appendString(kTitleProgramName);
    return title;
}

// Printer and task are shared by all printing commands, so the title and options are set anew
// before each print and preview; otherwise those of the last run would remain.
void PrintCommands::PreparePrintTask(EditView* view)
{
    volatileclass& state = *prg->Volatile;
    PrinterSettings& printer = state.GetPrinter();
    PrintTask& task = state.GetPrintTask();
    printer.printer().setDocName(PrintTitle(view).toQString());
    const uint32_t flags = prg->Config->PrintFlags;
    task.printHiddenText = (flags & prgconfigclass::kPrintFlagsHiddenText) != 0;
    task.printLineNumbers = (flags & prgconfigclass::kPrintFlagsLineNumbers) != 0;
    task.printSpecialChars = (flags & prgconfigclass::kPrintFlagsSpecialSymbols) != 0;
}

// The action is not range-checked, so it must be one of the PrintingAction values.
void PrintCommands::ShowPrintingError(int action, const std::exception& error)
{
    const PrintingErrorTexts& texts = kPrintingErrors[action];
    // An Exception is passed on as it is, with whatever it carries. Other standard exceptions are
    // wrapped in one, their text read as UTF-8.
    const auto* known = dynamic_cast<const Exception*>(&error);
    const Exception other(QString::fromUtf8(error.what()).toStdU16String());
    StrStoreW message(texts.content);
    OlmTDInfo info;
    // The box is the one report of the error; nothing reports it again after it.
    AppendPrinterError(known ? known : &other, message, &info);
    MessageBoxTD(host_.Window(), message.getString(), texts.title, platform::MB_SETFOREGROUND | platform::MB_ICONERROR,
                 texts.instruction, &info);
}

// False means the work threw and the user has seen the box. True means only that it returned,
// which a cancelled dialog does too. Exceptions not derived from std::exception pass through.
bool PrintCommands::RunPrintingAction(int action, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "printing: %s\n", error.what());
        ShowPrintingError(action, error);
        return false;
    }
}

// The view must not be null. Order matters: title and options, then the text, then the dialog, and
// pages only after OK.
void PrintCommands::PrintViewText(EditView* view)
{
    PreparePrintTask(view);
    volatileclass& state = *prg->Volatile;
    PrintTask& task = state.GetPrintTask();
    TitledPrinter& printer = state.GetPrinter().printer();
    const PreparedText prepared(task, *view);
    EditDocument* text = view->editDocument();
    fileinfoclass* document = text ? FindFileInfoByEditDocument(state.Documents.get(), text, kFindByEditDocument)
                                   : nullptr;
    const QString offered = OfferedOutputFile(printer, document ? document->Path.toQString() : QString());
    const std::optional<platform::DialogAnswer> answer =
        platform::RunDialog(PrintingForm(host_.Window(), QStringLiteral("Print"), true, offered),
                            [this, &printer, &offered] { return ShowPrintDialog(host_.Window(), printer, offered); });
    // No answer counts as Cancel: nothing is printed and the prepared text is released on the way
    // out.
    if (!answer || answer->button != platform::IDOK)
        return;
    // A missing field reads as an empty name, which means the chosen printer.
    ApplyOutputFile(printer, answer->fieldTexts.value(kOutputFileField));
    // Made after the dialog has closed, so the busy cursor covers only the printing itself.
    const BusyCursor busy;
    task.Print();
}

void PrintCommands::FilePrintClick(QObject*)
{
    EditView* view = host_.FocusedEditView();
    if (view)
        RunPrintingAction(kPrintingPrint, [this, view] { PrintViewText(view); });
}

void PrintCommands::FilePrintPreviewClick(QObject*)
{
    // The preview runs its own event loop, in which the view may be destroyed. The pointer then
    // becomes null, and the check before printing sees it.
    const QPointer<EditView> view = host_.FocusedEditView();
    if (!view)
        return;
    // Printing waits until the preview's work has returned. By then its prepared text is released,
    // and an error while printing gets the printing box, not the previewing one. If the preview
    // throws, this stays false.
    bool printAfter = false;
    RunPrintingAction(kPrintingPreview, [this, &view, &printAfter] {
        PreparePrintTask(view);
        volatileclass& state = *prg->Volatile;
        PrintTask& task = state.GetPrintTask();
        TitledPrinter& printer = state.GetPrinter().printer();
        const PreparedText prepared(task, *view);
        platform::DialogDescription description =
            PrintingForm(host_.Window(), QStringLiteral("Print Preview"), false, {});
        // In this form OK means "go on to print", not "accept the preview".
        description.buttons = {{platform::IDOK, QStringLiteral("&Print...")},
                               {platform::IDCANCEL, QStringLiteral("Close")}};
        description.defaultButton = platform::IDCANCEL;
        const auto show = [this, &task, &printer] { return Answered(ShowPrintPreview(task, printer)); };
        const std::optional<platform::DialogAnswer> answer = platform::RunDialog(description, show);
        printAfter = answer && answer->button == platform::IDOK;
    });
    // The preview's own print button prints as the Print command does, with its dialog and error box.
    if (printAfter && view)
        RunPrintingAction(kPrintingPrint, [this, &view] { PrintViewText(view); });
}

int PrintCommands::ShowPrintPreview(PrintTask& task, QPrinter& printer)
{
    QPrintPreviewDialog dialog(&printer, host_.Window());
    dialog.setObjectName(QStringLiteral("LMDPrintPreviewDialog1"));
    // Qt asks for the pages again whenever the preview's layout changes, so PaintPreview can run
    // several times for one prepared text.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&task](QPrinter*) { task.PaintPreview(); });
    bool printAfter = false;
    for (QAction* action : dialog.findChildren<QAction*>()) {
        if (action->text() != QLatin1String("Print"))
            continue;
        // Removes Qt's own handler, which would print straight from the preview. It must come
        // before the new connection, which also has the dialog as its receiver and would be
        // removed with it.
        action->disconnect(&dialog);
        QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &printAfter] {
            printAfter = true;
            dialog.accept();
        });
    }
    LMDPrintPreviewDialog1Show(&dialog);
    dialog.exec();
    // The position is saved while the dialog still exists, whichever way it was closed.
    LMDPrintPreviewDialog1Close(&dialog);
    return printAfter ? platform::IDOK : platform::IDCANCEL;
}

void PrintCommands::FilePageSetupClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    RunPrintingAction(kPrintingPageSetup, [this] {
        TitledPrinter& printer = prg->Volatile->GetPrinter().printer();
        // The answer is not looked at: an accepted dialog has already written its settings to the
        // shared printer, where the next print finds them.
        platform::RunDialog(PrintingForm(host_.Window(), QStringLiteral("Page Setup"), false, {}), [this, &printer] {
            QPageSetupDialog dialog(&printer, host_.Window());
            return Answered(dialog.exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL);
        });
    });
}

void PrintCommands::FilePrinterSetupClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    RunPrintingAction(kPrintingPrinterSetup, [this] {
        TitledPrinter& printer = prg->Volatile->GetPrinter().printer();
        // No document is involved, so PDF output without a chosen file offers "print.pdf".
        const QString offered = OfferedOutputFile(printer, QString());
        const std::optional<platform::DialogAnswer> answer = platform::RunDialog(
            PrintingForm(host_.Window(), QStringLiteral("Printer Setup"), true, offered),
            [this, &printer, &offered] { return ShowPrintDialog(host_.Window(), printer, offered); });
        // Nothing is printed here. The file stays on the printer, and the next print offers it in
        // place of the document's name.
        if (answer && answer->button == platform::IDOK)
            ApplyOutputFile(printer, answer->fieldTexts.value(kOutputFileField));
    });
}

void PrintCommands::FilePrintOptionsSubmenuPopup()
{
    const uint32_t flags = prg->Config->PrintFlags;
    const std::pair<QAction*, uint32_t> items[] = {
        {hiddenTextItem_, prgconfigclass::kPrintFlagsHiddenText},
        {lineNumbersItem_, prgconfigclass::kPrintFlagsLineNumbers},
        {specialCharsItem_, prgconfigclass::kPrintFlagsSpecialSymbols},
    };
    for (const auto& [item, bit] : items) {
        if (item)
            item->setChecked((flags & bit) != 0);
    }
}

// Flips this one bit and leaves the other options alone; the next PreparePrintTask reads it.
void PrintCommands::FilePrintLineNumbersClick() { prg->Config->PrintFlags ^= prgconfigclass::kPrintFlagsLineNumbers; }

void PrintCommands::FilePrintHiddenTextClick() { prg->Config->PrintFlags ^= prgconfigclass::kPrintFlagsHiddenText; }

void PrintCommands::FilePrintSpecialCharsClick()
{
    prg->Config->PrintFlags ^= prgconfigclass::kPrintFlagsSpecialSymbols;
}

void PrintCommands::LMDPrintPreviewDialog1Show(QWidget* dialog)
{
    // The saved position is applied first and then corrected, since the desktop may have changed
    // since it was saved.
    RestoreFormPosition(prg->Interface->PrintPreviewFormPosition, dialog);
    KeepFormOnDesktop(dialog);
}

void PrintCommands::LMDPrintPreviewDialog1Close(QWidget* dialog)
{
    SaveFormPosition(prg->Interface->PrintPreviewFormPosition, dialog, 0);
}
