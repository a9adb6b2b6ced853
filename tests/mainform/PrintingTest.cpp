// Printing from the main window: the print title of each kind of view, a
// print to a PDF file through the print dialog with the line-number option,
// the options' check marks, the preview that prints nothing, commands that
// do nothing away from an editor view, and the error box shown once.

#include "mainform/MainFormTestSupport.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "gui/PrintTask.h"
#include "gui/PrinterSettings.h"
#include "mainform/MessageListView.h"
#include "support/PdfText.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QDockWidget>
#include <QMenu>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {

// Answers the printing forms with OK and the output file, everything else with its default.
DialogRecorder::Chooser PrintTo(const QString& file)
{
    // The file name is captured by value, so the chooser can be used after the caller's string is
    // gone. Boxes that are not forms keep the default from UnchosenAnswer.
    return [file](const platform::DialogDescription& description) {
        platform::DialogAnswer answer = platform::UnchosenAnswer(description);
        if (description.kind == platform::DialogKind::Form) {
            answer.button = platform::IDOK;
            if (!description.fields.empty())
                answer.fieldTexts = {file};
        }
        return answer;
    };
}

// Runs the real print commands, mostly into PDF files whose text is read back. The commands act on
// the view that has the focus, so WithPage ends by giving it to the page's view, and a test that
// wants another view moves it there.
class PrintingTest : public MainWindowTest {
protected:
    // The started window with a page open and its view focused. The page's
    // name holds letter pairs a font may print as one ligature glyph, as the
    // random name of the test's folder sometimes does.
    TZOVQEForm& WithPage(const char* text)
    {
        TZOVQEForm& window = Open();
        // Readings go 10000, 20000, 30000 and so on, so two of them are far apart without any real
        // waiting. The source is set before the idle call that finishes start-up, so start-up
        // already runs on it.
        window.SetTickSource([tick = uint32_t(0)]() mutable { return tick += 10000; });
        RunIdleCalls(1);
        path_ = QString::fromStdString((root_ / "fluffy-file.html").string());
        // Binary mode keeps the "\r\n" line ends of the text as given, also where text mode would
        // convert them.
        std::ofstream(path_.toStdString(), std::ios::binary) << text;
        AddNewFileTabParmClass parameters(StrStoreW(path_).getString(), 0, -1);
        EXPECT_EQ(window.Documents().AddNewFileTab(&parameters), TZOVQEForm::kOpenDone);
        // A widget has the keyboard focus only while its window is active, so the test waits for
        // that before it sets the focus.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        window.CurrentEditView->setFocus();
        return window;
    }
    // Builds the name without creating anything, so a test can check afterwards whether a print
    // made the file.
    QString OutputFile(const char* name) const { return QString::fromStdString((root_ / name).string()); }

    QString path_;
};

} // namespace

TEST_F(PrintingTest, TheTitleNamesTheDocumentOfEachKindOfView)
{
    TZOVQEForm& window = WithPage("<p>x</p>");
    fileinfoclass* document = window.GetCurrentFileInfo();
    ASSERT_NE(document, nullptr);
    const QString suffix = QStringLiteral(" - Markvane Zaru");
    EXPECT_EQ(window.Printing().PrintTitle(window.CurrentEditView).toQString(), path_ + suffix);
    EXPECT_EQ(window.Printing().PrintTitle(window.LMDResultsMessageEdit).toQString(),
              QStringLiteral("Message from ") + path_ + suffix);
    // A view whose document belongs to no open file gets the program name alone, without the
    // separator. The document is declared first so that it outlives the view that points to it.
    EditDocument loose;
    EditView other;
    other.setEditDocument(&loose);
    EXPECT_EQ(window.Printing().PrintTitle(&other).toQString(), QStringLiteral("Markvane Zaru"));

    document->WebOrigin = std::make_unique<fileinfoextraclass>();
    document->WebOrigin->URL = StrStoreW(u"http://example.test/a/page.html");
    // With a web origin and no copy on disk, the URL takes the place of the path, although Path is
    // still set.
    document->OnDisk = false;
    EXPECT_EQ(window.Printing().PrintTitle(window.CurrentEditView).toQString(),
              QStringLiteral("http://example.test/a/page.html") + suffix);
    document->WebOrigin.reset();
    // With the origin gone and the path empty as well, no name is left to show.
    document->Path = StrStoreW();
    EXPECT_EQ(window.Printing().PrintTitle(window.CurrentEditView).toQString(), QStringLiteral("[Untitled]") + suffix);
}

TEST_F(PrintingTest, PrintsToAPdfFileWithTheTitleAndLineNumbersWhenAsked)
{
    TZOVQEForm& window = WithPage("<p>alpha line</p>\r\n<p>second line</p>\r\n<p>third line</p>");
    // Cleared first, so the first print has no numbers whatever the option's default is.
    prg->Config->PrintFlags &= ~prgconfigclass::kPrintFlagsLineNumbers;
    const QString plain = OutputFile("plain.pdf");
    {
        DialogRecorder dialogs(PrintTo(plain));
        window.FilePrint->trigger();
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Print"));
    }
    const QString text = PdfText(plain);
    for (const char* line : {"<p>alpha line</p>", "<p>second line</p>", "<p>third line</p>"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1 - ") + path_ + QStringLiteral(" - Markvane Zaru")));
    // With MultilineOption, ^ matches at the start of each line: "  2  <p>second line</p>"
    // matches, the bare "<p>second line</p>" does not. The same pattern serves both prints.
    const QRegularExpression numbered(QStringLiteral("^\\s*2\\s+<p>second line</p>"),
                                      QRegularExpression::MultilineOption);
    EXPECT_FALSE(text.contains(numbered));

    // The option's check mark follows the toggle at the next opening, and the next print has numbers.
    emit window.FilePrintOptionsSubmenu->aboutToShow();
    EXPECT_FALSE(window.FilePrintLineNumbers->isChecked());
    window.FilePrintLineNumbers->trigger();
    emit window.FilePrintOptionsSubmenu->aboutToShow();
    EXPECT_TRUE(window.FilePrintLineNumbers->isChecked());
    EXPECT_TRUE(prg->Config->PrintFlags & prgconfigclass::kPrintFlagsLineNumbers);
    const QString numberedFile = OutputFile("numbered.pdf");
    {
        DialogRecorder dialogs(PrintTo(numberedFile));
        window.Printing().FilePrintClick(window.FilePrintBtn);
    }
    EXPECT_TRUE(PdfText(numberedFile).contains(numbered));
}

TEST_F(PrintingTest, TheMessageWindowPrintsItsOwnTextUnderTheCurrentDocumentsName)
{
    TZOVQEForm& window = WithPage("<p>page text</p>");
    window.LMDResultsMessageEdit->setText(QStringLiteral("Line 1: an unclosed element\r\n---"));
    // The message view has to be visible before it can take the focus, which decides what gets
    // printed.
    window.MessagePanelSPX->show();
    window.LMDResultsMessageEdit->setFocus();
    ASSERT_EQ(window.focusWidget(), static_cast<QWidget*>(window.LMDResultsMessageEdit));
    const QString file = OutputFile("message.pdf");
    DialogRecorder dialogs(PrintTo(file));
    window.GenericMemoPopupPrint->trigger();
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Line 1: an unclosed element")));
    EXPECT_FALSE(text.contains(QStringLiteral("page text")));
    EXPECT_TRUE(text.contains(QStringLiteral("Message from ") + path_ + QStringLiteral(" - Markvane Zaru")));
}

TEST_F(PrintingTest, PageAndPrinterSetupKeepTheirChoicesInThePrinterAndThePreviewItsPlace)
{
    TZOVQEForm& window = WithPage("x");
    const QString file = OutputFile("chosen.pdf");
    // A reference to the program's live printer, so the checks below see what the setup dialogs
    // stored in it.
    QPrinter& printer = prg->Volatile->GetPrinter().printer();
    {
        // Cancel comes first, while the output name is still empty, so a name left behind by the
        // cancelled dialog would show.
        DialogRecorder dialogs(Buttons({platform::IDCANCEL}));
        window.Printing().FilePrinterSetupClick(window.FilePrinterSetup);
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Printer Setup"));
        EXPECT_TRUE(printer.outputFileName().isEmpty());
    }
    {
        DialogRecorder dialogs(PrintTo(file));
        window.FilePrinterSetup->trigger();
        window.FilePageSetup->trigger();
        ASSERT_EQ(dialogs.dialogs().size(), 2u);
        EXPECT_EQ(dialogs.dialogs()[1].caption, QStringLiteral("Page Setup"));
    }
    EXPECT_EQ(printer.outputFileName(), file);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    // Both dialogs were answered with OK, but choosing a file in the setup writes nothing yet.
    EXPECT_FALSE(QFile::exists(file));

    // The fifth and sixth numbers are the size, 500 by 400, which the show handler applies. After
    // the resize the close handler must store 520 and 410.
    prg->Interface->PrintPreviewFormPosition = StrStoreExW(u"1,5,40,30,500,400,0,");
    QWidget preview(&window, Qt::Dialog);
    window.Printing().LMDPrintPreviewDialog1Show(&preview);
    EXPECT_EQ(preview.size(), QSize(500, 400));
    preview.resize(520, 410);
    window.Printing().LMDPrintPreviewDialog1Close(&preview);
    EXPECT_TRUE(prg->Interface->PrintPreviewFormPosition.toQString().contains(QStringLiteral(",520,410,")));
}

TEST_F(PrintingTest, TheOptionCheckMarksFollowThePrintFlags)
{
    TZOVQEForm& window = WithPage("x");
    struct Case {
        QAction* TZOVQEForm::*item;
        uint32_t bit;
    };
    const Case cases[] = {
        {&TZOVQEForm::FilePrintHiddenText, prgconfigclass::kPrintFlagsHiddenText},
        {&TZOVQEForm::FilePrintLineNumbers, prgconfigclass::kPrintFlagsLineNumbers},
        {&TZOVQEForm::FilePrintSpecialChars, prgconfigclass::kPrintFlagsSpecialSymbols},
    };
    for (const Case& c : cases) {
        QAction* item = window.*c.item;
        // Read again in each round, because the earlier rounds have already changed the word.
        const uint32_t before = prg->Config->PrintFlags;
        emit window.FilePrintOptionsSubmenu->aboutToShow();
        EXPECT_EQ(item->isChecked(), (before & c.bit) != 0) << item->text().toStdString();
        item->trigger();
        // The exclusive or expects this bit flipped, from either state, and the other bits
        // unchanged.
        EXPECT_EQ(prg->Config->PrintFlags, before ^ c.bit);
        emit window.FilePrintOptionsSubmenu->aboutToShow();
        EXPECT_EQ(item->isChecked(), (before & c.bit) == 0);
    }
}

TEST_F(PrintingTest, ThePreviewClosesWithoutPrintingAndNothingHappensAwayFromAnEditorView)
{
    TZOVQEForm& window = WithPage("<p>x</p>");
    const QString file = OutputFile("preview.pdf");
    // The preview answered with previewButton, the print form with the file.
    const auto previewThen = [&](int previewButton) {
        // The returned lambda owns copies of file, previewButton and inner, so it can be used
        // after previewThen has returned.
        return [file, previewButton, inner = PrintTo(file)](const platform::DialogDescription& description) {
            // The inner chooser answers first, and then the preview's button alone is changed.
            // With IDCANCEL the preview closes; with IDOK the print dialog follows and gets its
            // file name from inner.
            platform::DialogAnswer answer = inner(description);
            if (description.caption == QStringLiteral("Print Preview"))
                answer.button = previewButton;
            return answer;
        };
    };
    {
        DialogRecorder dialogs(previewThen(platform::IDCANCEL));
        window.TBItem10->trigger();
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Print Preview"));
    }
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(prg->Volatile->GetPrintTask().IsPrepared());
    {
        // The preview's own print button goes on to the print dialog.
        DialogRecorder dialogs(previewThen(platform::IDOK));
        window.Printing().FilePrintPreviewClick(window.FilePrintPreview);
        ASSERT_EQ(dialogs.dialogs().size(), 2u);
        EXPECT_EQ(dialogs.dialogs()[1].caption, QStringLiteral("Print"));
    }
    EXPECT_TRUE(PdfText(file).contains(QStringLiteral("<p>x</p>")));
    // Removed so that the last check can tell whether the commands below wrote it again.
    QFile::remove(file);

    // The list shows once a validation has filled it.
    window.ToolsValidate->trigger();
    window.ResultsListView->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(window.focusWidget(), static_cast<QWidget*>(window.ResultsListView));
    // This recorder would answer OK with a file name, so a command that did go on would show up
    // both as a dialog and as a file.
    DialogRecorder dialogs(PrintTo(file));
    window.Printing().FilePrintClick(window.FilePrint);
    window.Printing().FilePrintPreviewClick(window.FilePrintPreview);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PrintingTest, APrintingErrorIsShownOnceInItsBox)
{
    TZOVQEForm& window = WithPage("<p>x</p>");
    struct Case {
        QString file;
        QString error;    // the text after "Error: "
        QString footer;
    };
    const QString missing = OutputFile("missing/out.pdf");
    // The first case fails on its folder: nothing here creates "missing" under the test's folder,
    // so the file can't be opened for writing.
    const Case cases[] = {
        {missing, QStringLiteral("Can't write the file \"%1\".").arg(missing), QString()},
        // With no printer installed, a print without a file has nowhere to go.
        {QString(), QString::fromUtf16(PrintTask::kNoDefaultPrinter),
         QStringLiteral("Please make sure that at least one printer has been added (installed) and that a default "
                        "printer has been set.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        if (c.file.isEmpty() && !QPrinterInfo::availablePrinterNames().isEmpty())
            continue;   // a printer is installed: the pages would go to it
        DialogRecorder dialogs(PrintTo(c.file));
        window.CurrentEditView->setFocus();   // the box before gave it to the window
        window.Printing().FilePrintClick(window.FilePrint);
        // The print form is the first dialog and the error box the second; a third would mean that
        // the error was shown twice.
        ASSERT_EQ(dialogs.dialogs().size(), 2u);
        const platform::DialogDescription& box = dialogs.dialogs()[1];
        EXPECT_EQ(box.caption, QStringLiteral("Markvane: Printing Error"));
        EXPECT_EQ(box.instruction, QStringLiteral("A printing error occurred."));
        EXPECT_EQ(box.content,
                  QStringLiteral("An error occurred while trying to print the document.\n\nError: ") + c.error);
        EXPECT_EQ(box.icon, platform::MB_ICONERROR);
        // Empty for the missing folder; the case without a printer adds its advice here.
        EXPECT_EQ(box.footer, c.footer);
    }
}
