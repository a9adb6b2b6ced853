// The print task: the pages of a view's text on the printer with the header
// and footer lines, the print options on a hidden view, the failures it
// reports, and the preview's pages.

#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/PrintTask.h"
#include "gui/PrinterSettings.h"
#include "platform/Exception.h"
#include "support/PdfText.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Lines "line 1 text" to "line <count> text".
QString NumberedLines(int count)
{
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines << QStringLiteral("line %1 text").arg(line);
    return lines.join(QStringLiteral("\r\n"));
}

class PrintTaskTest : public testing::Test {
protected:
    PrintTaskTest()
    {
        // 130 lines fill more than one page, which the page count tests need.
        document_.loadText(NumberedLines(130));
        view_.setEditDocument(&document_);
        // The document name is the title that the footer repeats, so the footer test has to expect
        // this same string.
        printer_.printer().setDocName(QStringLiteral("/docs/page.html - Markvane Zaru"));
    }

    // Prints the view to a PDF file of the folder and returns its text.
    QString PrintToPdf(const QString& name = QStringLiteral("out.pdf"))
    {
        const QString file = folder_.filePath(name);
        // The one printer serves each call, so the file is set again before printing. A second
        // call with the same name replaces the earlier PDF. Options on the task must be set before
        // this call, since Prepare and Print both run inside it.
        printer_.printer().setOutputFileName(file);
        task_.Prepare(view_);
        task_.Print();
        task_.Release();
        return PdfText(file);
    }

    // The order of these members matters. They are destroyed from the last to the first: the task
    // goes while its printer, the view and the document still exist, the view goes before its
    // document, and the folder with the PDF files goes last.
    QTemporaryDir folder_;
    EditDocument document_;
    EditView view_;
    PrinterSettings printer_;
    PrintTask task_{printer_};
};

} // namespace

TEST(TitledPrinterTemplates, PlaceholdersAreFilledInAndATitleIsPrintedAsItStands)
{
    struct Case {
        const char* text;
        const char* title;
        const char* expanded;
    };
    // Page 2 of 7 is used throughout. The second row shows that the case of a placeholder does not
    // matter, the third that "[Page]" inside a title stays as it is and does not become 2.
    const Case cases[] = {
        {"Page [Page] of [PagesCount] - [Title]", "/a/b.html - Markvane Zaru",
         "Page 2 of 7 - /a/b.html - Markvane Zaru"},
        {"[page]/[pagescount]", "x", "2/7"},
        {"[Title]", "odd [Page] name", "odd [Page] name"},
        {"", "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitledPrinter::ExpandTemplate(QString::fromUtf8(c.text), 2, 7, QString::fromUtf8(c.title)),
                  QString::fromUtf8(c.expanded));
}

TEST_F(PrintTaskTest, PrintsEveryLineWithTheFooterNamingPageCountAndTitle)
{
    const QString text = PrintToPdf();
    ASSERT_FALSE(text.isEmpty());
    // The count is read after printing, when it is known how many pages the text took. It is
    // compared with the PDF's own count and then used as the total in each footer.
    const int pages = printer_.printer().pageCount();
    EXPECT_GT(pages, 1);
    EXPECT_EQ(PdfPageCount(text), pages);
    for (const char* line : {"line 1 text", "line 64 text", "line 130 text"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
    const QString footer = QStringLiteral("Page %1 of %2 - /docs/page.html - Markvane Zaru");
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text.contains(footer.arg(page).arg(pages))) << page;
}

TEST_F(PrintTaskTest, TheOptionsShowOnPaperWithoutTouchingTheUsersView)
{
    // A tab width of 3 is set so that the check below can tell the user's setting from one that
    // printing left behind.
    view_.setTabAndIndentWidths(3, 0);
    struct Case {
        bool lineNumbers;
        bool specialChars;
    };
    // Each option is on in one row and off in the others, so both its presence and its absence on
    // paper are checked.
    const Case cases[] = {{false, false}, {true, false}, {false, true}};
    // With the multiline option "^" matches at the start of every line of the PDF's text, and
    // "\s*" allows for padding before a number. Without line numbers the line starts with "line",
    // so the pattern finds nothing.
    const QRegularExpression numbered(QStringLiteral("^\\s*64\\s+line 64 text"), QRegularExpression::MultilineOption);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lineNumbers << c.specialChars);
        task_.printLineNumbers = c.lineNumbers;
        task_.printSpecialChars = c.specialChars;
        const QString text = PrintToPdf();
        EXPECT_EQ(text.contains(numbered), c.lineNumbers);
        // Scintilla draws a line end as its name in a box.
        EXPECT_EQ(text.contains(QStringLiteral("line 64 textCRLF")), c.specialChars);
        EXPECT_EQ(view_.marginWidth(0), 0);
        EXPECT_FALSE(view_.eolVisibility());
        EXPECT_EQ(view_.whitespaceVisibility(), QsciScintilla::WsInvisible);
        EXPECT_EQ(view_.tabWidth(), 3);
        // One attached view means that the hidden view used for printing has left the document
        // after Release; only the user's view remains.
        EXPECT_EQ(document_.attachedViews().size(), 1u);
    }
}

TEST_F(PrintTaskTest, AFileThatCannotBeWrittenOrNoPrinterAtAllIsReported)
{
    task_.Prepare(view_);
    printer_.printer().setOutputFileName(folder_.filePath(QStringLiteral("missing/out.pdf")));
    try {
        // A failed Print leaves the task prepared: the second attempt below calls Print again
        // without another Prepare.
        task_.Print();
        ADD_FAILURE() << "printed into a missing folder";
    } catch (const Exception& error) {
        EXPECT_TRUE(QString::fromStdU16String(error.Message()).contains(QStringLiteral("missing/out.pdf")));
    }
    // No installed printer and no file: there is nowhere to print to.
    printer_.printer().setOutputFormat(QPrinter::PdfFormat);
    printer_.printer().setOutputFileName(QString());
    // Clearing the file name makes Qt go back to native output where it has a printer. Only if the
    // format is still PDF is there no printer, and then Print must fail; elsewhere this part is
    // skipped, so the test sends nothing to a real printer.
    if (printer_.printer().outputFormat() == QPrinter::PdfFormat) {
        try {
            task_.Print();
            ADD_FAILURE() << "printed to nothing";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), std::u16string(PrintTask::kNoDefaultPrinter));
        }
    }
}

TEST_F(PrintTaskTest, ThePreviewPaintsEveryPageAndWritesNothing)
{
    const QString file = folder_.filePath(QStringLiteral("never.pdf"));
    // The printer is given a file name so that the missing file at the end proves that the preview
    // wrote nothing.
    printer_.printer().setOutputFileName(file);
    task_.Prepare(view_);
    QPrintPreviewWidget preview(&printer_.printer());
    int painted = 0;
    // One signal asks for the whole document, not for one page, so a single call is enough for
    // several pages. It is sent while updatePreview runs, which is why the counter can be checked
    // right after it.
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter*) {
        ++painted;
        EXPECT_TRUE(task_.PaintPreview());
    });
    preview.updatePreview();
    EXPECT_GE(painted, 1);
    EXPECT_GT(preview.pageCount(), 1);
    EXPECT_EQ(preview.pageCount(), printer_.printer().pageCount());
    EXPECT_FALSE(QFile::exists(file));
}
