// The code page a document gets when it is opened: the same whichever way it
// comes in, its own declaration honoured where the bytes bear it out.

#include "mainform/MainFormTestSupport.h"

#include "editor/AddNewFileTabParmClass.h"
#include "gui/EditDocument.h"
#include "platform/CodePages.h"
#include "support/FileDialogRecorder.h"
#include "support/QtPrinters.h"

#include <QLabel>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace CodePages = platform::CodePages;

FileDialogRecorder::Chooser Choose(const QString& file, int32_t codePage)
{
    // Both values are captured by copy, because the chooser is called after this function has
    // returned. The answer starts as a cancelled one, which fills in the fields not set here, and
    // carries a code page only if the dialog offers the choice.
    return [file, codePage](const platform::FileDialogDescription& description) {
        platform::FileDialogAnswer answer = platform::CancelledFileAnswer(description);
        answer.accepted = true;
        answer.files = QStringList{file};
        if (description.chooseEncoding)
            answer.codePage = codePage;
        return answer;
    };
}

struct Way {
    const char* name;
    // Each way gets the window and a path and must have the document open when it returns, since
    // the test looks for it straight afterwards.
    std::function<void(TZOVQEForm&, const QString&)> open;
};

const Way kWays[] = {
    {"command-line",
     [](TZOVQEForm&, const QString& path) {
         // The path is queued in quotes as a command and opened only when the queue is processed.
         prg->Volatile->AddCommand(StrStoreW(QLatin1Char('"') + path + QLatin1Char('"')).getString(), 0);
         prg->Volatile->ProcessCommands();
     }},
    {"open-dialog",
     [](TZOVQEForm& window, const QString& path) {
         // The recorder answers the dialog while it is in scope, so it must be made before the
         // trigger and last until the action has finished.
         FileDialogRecorder dialogs(Choose(path, -1));
         window.FileOpen->trigger();
     }},
    {"encoding-dialog-autodetect",
     [](TZOVQEForm& window, const QString& path) {
         FileDialogRecorder dialogs(Choose(path, -1));
         window.Documents().OpenFileDialog(nullptr, TZOVQEForm::kOpenWithEncoding, -1, nullptr);
     }},
    {"default-block",   // the selection's file; the block a drop gives
     [](TZOVQEForm& window, const QString& path) {
         AddNewFileTabParmClass parameters(StrStoreW(path).getString(), 0);
         window.Documents().AddNewFileTab(&parameters);
     }},
};

class DocumentCodePageTest : public MainWindowTest {
protected:
    QString Write(const std::string& folder, const char* name, const std::string& bytes)
    {
        // Each way writes into its own folder, so a page of the same name is a new path every time
        // and not a document that is already open.
        const std::filesystem::path path = root_ / folder / name;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the bytes exactly as given, which the detection depends on. The
        // temporary stream closes at the end of the statement, so the file is complete before
        // anything opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return QString::fromStdString(path.string());
    }

    // The path must match exactly, and null means that the page was not opened under it.
    fileinfoclass* Opened(const QString& path)
    {
        const PointerArrayManagerW& documents = *State().Documents;
        for (uint32_t index = 0; index < documents.getCount(); ++index) {
            auto* document = documents.itemAs<fileinfoclass>(index);
            if (document->Path.toQString() == path)
                return document;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(DocumentCodePageTest, EveryWayOfOpeningGivesAPageTheSameCodePage)
{
    // This code page can differ between machines, so it and its description are looked up instead
    // of being written into the table.
    const int32_t ansi = CodePages::Resolve(0);
    const QString ansiName = QString::fromStdU16String(CodePages::Description(ansi));
    struct Page {
        const char* name;
        std::string bytes;
        int32_t codePage;
        QString description;
        QString text;   // a piece of the text as it must read
    };
    // The length is given because the text contains zero bytes, and without it the string would
    // end after three. It is 2 bytes of mark and 11 characters of 2 bytes each, 24 in all.
    const std::string utf16(
        "\xFF\xFE<\0p\0>\0c\0a\0f\0\xE9\0<\0/\0p\0>\0", 24);
    // A lone E9 byte is not valid UTF-8, so the page that declares UTF-8 but contains one falls
    // back to the ANSI page, while the pair C3 A9 is recognised without a declaration. The ANSI
    // pages give no text to look for, because how E9 reads depends on the machine.
    const Page pages[] = {
        {"ascii-declared-utf8.html", "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"></head><p>plain</p>",
         CodePages::kUtf8, QStringLiteral("Unicode (UTF-8)"), QStringLiteral("plain")},
        {"declared-latin1.html",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"></head>caf\xE9",
         28591, QStringLiteral("Western European (ISO)"), QStringLiteral("caf\u00E9")},
        {"undeclared-utf8.html", "<p>caf\xC3\xA9</p>", CodePages::kUtf8, QStringLiteral("Unicode (UTF-8)"),
         QStringLiteral("caf\u00E9")},
        {"undeclared-ansi.html", "<p>caf\xE9</p>", ansi, ansiName, QString()},
        {"declared-utf8-but-not.html", "<meta charset=\"utf-8\"><p>caf\xE9</p>", ansi, ansiName, QString()},
        {"utf16-mark.html", utf16, CodePages::kUtf16LE, QStringLiteral("Unicode"), QStringLiteral("caf\u00E9")},
        {"xml-declared.html", "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<p>\x9A</p>", 1250,
         QStringLiteral("Central European (Windows)"), QStringLiteral("\u0161")},
    };

    TZOVQEForm& window = Open();
    RunIdleCalls(1);
    // The 28 documents are opened in one window and stay open, so each result must also hold with
    // the earlier pages still there.
    for (const Way& way : kWays) {
        for (const Page& page : pages) {
            SCOPED_TRACE(std::string(way.name) + " " + page.name);
            const QString path = Write(way.name, page.name, page.bytes);
            way.open(window, path);
            fileinfoclass* document = Opened(path);
            // The checks below use the document, so a page that did not open ends the test here.
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(document->CodePage, page.codePage);
            EXPECT_EQ(window.StatusTextStatusBarLabel->text(), QStringLiteral("Opened \"%1\" [%2].")
                                                                    .arg(QString::fromLatin1(page.name),
                                                                         page.description));
            if (!page.text.isEmpty()) {
                EXPECT_TRUE(document->EditDocument->text().contains(page.text));
            }
            // Decoding the bytes into the editor must not count as an edit.
            EXPECT_FALSE(document->EditDocument->isModified());
        }
    }
}
