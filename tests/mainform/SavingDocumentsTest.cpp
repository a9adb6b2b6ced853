// Saving documents from the main window: Save, Save As with its questions,
// Save with Encoding, Save Copy/Backup, Save All, and what a failed write
// leaves behind.

#include "mainform/MainFormTestSupport.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "foundation/StringArrayStoreW.h"
#include "platform/CodePages.h"
#include "gui/EditDocument.h"
#include "support/FileDialogRecorder.h"

#include <QAction>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

namespace {

using Parameters = AddNewFileTabParmClass;

// Runs the main window against real files in a scratch folder. A test starts the window, puts
// bytes on disk, opens or creates a document and saves it through the same entry points the window
// uses. File dialogs and message boxes are answered by recorders, so a test prepares the answers
// before the save and afterwards compares the questions, the bytes on disk, the document's fields
// and the status text. The recorders are scoped objects, which is why many tests put each save in
// its own block.
class SavingDocumentsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // files_ is built from root_, which belongs to the base fixture, so the base set-up has to
        // run first.
        MainWindowTest::SetUp();
        files_ = root_ / "files";
        std::filesystem::create_directories(files_);
    }

    // The window after its start-up, every coloured status text shown at once.
    TZOVQEForm& Started()
    {
        TZOVQEForm& window = Open();
        // Each reading of the clock moves it on by 3000: the first returns 103000, the second
        // 106000. No test has to wait for real time to pass.
        window.SetTickSource([this] { return now_ += 3000; });
        RunIdleCalls(1);
        // Most tests set text with CRLF breaks but expect LF in the file, which shows that the
        // breaks come from this setting and not from the text. A test that needs others sets them
        // itself.
        prg->Config->SaveFileFormat = prgconfigclass::kLineBreaksLf;
        prg->Config->DefaultFileExtension.setString(u"html");
        return window;
    }

    // Writes exactly these bytes and returns the full path. An existing file is replaced, so a
    // second call with the same name plays the part of another program changing the file.
    QString File(const std::string& name, const std::string& bytes = "<p>old</p>\r\n")
    {
        // Binary mode keeps the "\r\n" and NUL bytes as given. The stream is a temporary that
        // closes at the end of this statement, so the content is on disk before the path is handed
        // out.
        std::ofstream(files_ / name, std::ios::binary) << bytes;
        return Path(name);
    }
    // An empty name gives the folder with a trailing separator, and the tests write
    // Path("").chopped(1) to get the folder without it.
    QString Path(const std::string& name) const { return QString::fromStdString((files_ / name).string()); }
    // A file that cannot be opened reads as an empty string, just like an empty file. Where
    // absence matters, a test has to ask the file system instead.
    std::string Bytes(const std::string& name) const
    {
        std::ifstream in(files_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The file opened in a tab, its text then changed.
    fileinfoclass* OpenEdited(const QString& path, const char16_t* text = u"caf\u00e9\r\nline", int32_t codePage = -1)
    {
        fileinfoclass* document = nullptr;
        // With the default code page of -1 the tests see the encoding follow the file, by its
        // byte-order mark or its declared character set. Passing 1252 opens the file in that set.
        Parameters parameters(StrStoreW(path).getString(), Parameters::kNoTypeQuestion, codePage);
        // The new document comes back through this pointer to a local variable, so the parameters
        // must not be used after this function returns.
        parameters.OutDocument = &document;
        window_->Documents().AddNewFileTab(&parameters);
        // A null text leaves the document as loaded and unmodified, which the Save All test relies
        // on. Any other text replaces the content and marks it as changed.
        if (document && text)
            document->EditDocument->setText(text);
        return document;
    }
    fileinfoclass* NewEdited(const char16_t* text)
    {
        // No path is given, so the result is an untitled document and its first save has to ask
        // for a name. With a null text it also stays unmodified.
        fileinfoclass* document = nullptr;
        Parameters parameters;
        parameters.OutDocument = &document;
        window_->Documents().AddNewFileTab(&parameters);
        if (text)
            document->EditDocument->setText(text);
        return document;
    }

    // Flags of 0 mean a plain save; others can be joined, as in kSaveCopyBackup |
    // kSaveWithEncoding. The result tells done, cancelled and failed apart, which the tests check
    // along with the bytes.
    int Save(fileinfoclass* document, int flags) { return window_->Documents().SaveFileTab(nullptr, document, flags, nullptr); }
    QString Status() const { return window_->StatusTextStatusBarLabel->text(); }
    // The tab is looked up by its document and not by position, so the result holds whichever tab
    // is current. A changed document shows two asterisks after its name, as in "page.html**".
    QString TabText(const fileinfoclass* document) const
    {
        const int index = FindTabIndexOfDocument(window_->LMDTabControl1, document);
        return window_->LMDTabControl1->tabText(index);
    }

    std::filesystem::path files_;
    uint32_t now_ = 100000;
};

// Answers the file dialogs with the paths in turn (each with the code page
// and signature when the dialog chooses an encoding), then cancels.
FileDialogRecorder::Chooser ChooseInTurn(QStringList paths, int32_t codePage = -1, bool signature = false)
{
    // The position in the list lives in the closure and moves on with each dialog, hence the
    // mutable lambda. With two paths, the first two dialogs are accepted and a third is cancelled,
    // so a save that keeps asking comes to an end.
    return [paths = std::move(paths), codePage, signature, next = qsizetype(0)](
               const platform::FileDialogDescription& description) mutable {
        // Starting from the cancelled answer means that running out of paths needs no further
        // handling; acceptance is filled in only when a path is left.
        platform::FileDialogAnswer answer = platform::CancelledFileAnswer(description);
        if (next >= paths.size())
            return answer;
        answer.accepted = true;
        answer.files = {paths[next++]};
        // A dialog that offers no encoding leaves these two fields of the answer untouched, so a
        // code page passed for it has no effect.
        if (description.chooseEncoding) {
            answer.codePage = codePage;
            answer.signature = signature;
        }
        return answer;
    };
}

} // namespace

TEST_F(SavingDocumentsTest, SaveWritesTheDocumentInItsEncodingWithTheConfiguredLineBreaks)
{
    TZOVQEForm& window = Started();
    // The three leading bytes are the UTF-8 byte-order mark. Every save below has to write them
    // again, as the document keeps the signature it was loaded with.
    fileinfoclass* document = OpenEdited(File("page.html", "\xEF\xBB\xBF<p>old</p>\r\n"));
    ASSERT_NE(document, nullptr);
    const struct {
        // The last row expects a configured value of 9, which is given no name here, to produce
        // CRLF like the first row.
        int32_t format;
        std::string lineBreak;
    } cases[] = {{prgconfigclass::kLineBreaksCrLf, "\r\n"},
                 {prgconfigclass::kLineBreaksLf, "\n"},
                 {prgconfigclass::kLineBreaksCr, "\r"},
                 {9, "\r\n"}};
    for (const auto& c : cases) {
        prg->Config->SaveFileFormat = c.format;
        // Setting the same CRLF text again makes the document modified for each round, so only the
        // configured format can account for the difference between the files.
        document->EditDocument->setText(u"caf\u00e9\r\nline");
        FileDialogRecorder fileDialogs;
        window.FileSave->trigger();
        EXPECT_TRUE(fileDialogs.dialogs().empty());
        // The literal is split after \xBF because c, a and f are hexadecimal digits: written
        // together, the escape would swallow the letters of "caf". The same split appears in other
        // expected bytes below.
        EXPECT_EQ(Bytes("page.html"), "\xEF\xBB\xBF" "caf\xC3\xA9" + c.lineBreak + "line") << c.format;
    }
    EXPECT_FALSE(document->EditDocument->isModified());
    EXPECT_EQ(TabText(document), QStringLiteral("page.html"));
    EXPECT_EQ(Status(), QStringLiteral("Saved \"page.html\" [Unicode (UTF-8)]."));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Markvane Zaru v11.02 - ") + Path("page.html"));
}

TEST_F(SavingDocumentsTest, SaveOfAnUntitledDocumentAsksANameInTheRememberedFolder)
{
    TZOVQEForm& window = Started();
    // The remembered folder is stored without a trailing separator, and the dialog has to open in
    // exactly that folder.
    prg->Interface->LastSaveFileFolder = StrStoreW(Path("").chopped(1));
    fileinfoclass* document = window.GetCurrentFileInfo();
    document->EditDocument->setText(u"draft");
    // The chosen name has no extension, so the configured html is added and the file becomes
    // fresh.html. No message box may appear, since that file does not exist yet.
    FileDialogRecorder fileDialogs(ChooseInTurn({Path("fresh")}));
    DialogRecorder dialogs;
    window.FileSave->trigger();

    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    const platform::FileDialogDescription& description = fileDialogs.dialogs().front();
    EXPECT_EQ(description.kind, platform::FileDialogKind::Save);
    EXPECT_EQ(description.caption, QStringLiteral("Save As"));
    EXPECT_EQ(description.folder, Path("").chopped(1));
    EXPECT_TRUE(description.fileName.isEmpty());
    EXPECT_FALSE(description.chooseEncoding);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(document->Path.toQString(), Path("fresh.html"));
    EXPECT_TRUE(document->OnDisk);
    // Once it has a file, the document must no longer carry the flag that marks it as replaceable.
    EXPECT_FALSE(document->State & fileinfoclass::StateReplaceable);
    EXPECT_EQ(Bytes("fresh.html"), "draft");
    EXPECT_EQ(TabText(document), QStringLiteral("fresh.html"));
    // Entry 0 is the newest of the recent files, so a successful Save As puts the new path at the
    // front.
    EXPECT_EQ(prg->Interface->Reopen.getEntry(0)->getText().toQString(), Path("fresh.html"));
}

TEST_F(SavingDocumentsTest, ANameWithoutExtensionGetsTheDefaultOneUnlessThatFileExists)
{
    Started();
    // This file has no extension and already exists, so the third case keeps the name "plain" and
    // meets the overwrite question. For "dotted." the final dot is not doubled: the result is
    // dotted.html.
    File("plain");
    const struct {
        std::string chosen;
        std::string written;
        size_t questions;   // the overwrite question for a file that exists
    } cases[] = {{"fresh", "fresh.html", 0}, {"dotted.", "dotted.html", 0}, {"plain", "plain", 1}};
    for (const auto& c : cases) {
        fileinfoclass* document = NewEdited(u"text");
        FileDialogRecorder fileDialogs(ChooseInTurn({Path(c.chosen)}));
        // A Yes is prepared for every case but used only by the third; the count of questions
        // shows that the first two never asked.
        DialogRecorder dialogs(Buttons({platform::IDYES}));
        EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveDone) << c.chosen;
        EXPECT_EQ(document->Path.toQString(), Path(c.written)) << c.chosen;
        EXPECT_EQ(Bytes(c.written), "text") << c.chosen;
        EXPECT_EQ(dialogs.dialogs().size(), c.questions) << c.chosen;
    }
}

TEST_F(SavingDocumentsTest, ANameThatAnotherOpenDocumentHasIsRefused)
{
    Started();
    // Opened without a change, only so that its name is taken by an open document.
    fileinfoclass* a = OpenEdited(File("a.html"), nullptr);
    fileinfoclass* b = OpenEdited(File("b.html"));
    {
        // OK goes back to the dialog, Cancel ends the save.
        FileDialogRecorder fileDialogs(ChooseInTurn({Path("a.html"), Path("sub/../a.html")}));
        // The first refusal is answered with OK, which brings the file dialog back. The second
        // path leads to the same file through "sub/..", although no folder sub exists, and must be
        // refused as well. Cancel then ends the save, which gives two file dialogs and two boxes.
        DialogRecorder dialogs(Buttons({platform::IDOK, platform::IDCANCEL}));
        EXPECT_EQ(Save(b, TZOVQEForm::kSaveAs), TZOVQEForm::kSaveCancelled);
        EXPECT_EQ(fileDialogs.dialogs().size(), 2u);
        ASSERT_EQ(dialogs.dialogs().size(), 2u);
        const platform::DialogDescription& refusal = dialogs.dialogs().front();
        EXPECT_EQ(refusal.caption, QStringLiteral("Markvane: Cannot Save"));
        EXPECT_EQ(refusal.instruction, QStringLiteral("Can't save document."));
        EXPECT_EQ(refusal.content, QStringLiteral("Cannot save as \"") + Path("a.html") +
                                       QStringLiteral("\" because that document is open in the editor."));
        EXPECT_TRUE(refusal.HasButton(platform::IDCANCEL));
        EXPECT_EQ(Status(), QStringLiteral("Save cancelled."));
        EXPECT_EQ(b->Path.toQString(), Path("b.html"));
        // The refused target keeps its old bytes, so the check for open documents has to come
        // before anything is written.
        EXPECT_EQ(Bytes("a.html"), "<p>old</p>\r\n");
    }
    {
        // A copy may not go over the document's own file.
        FileDialogRecorder fileDialogs(ChooseInTurn({Path("b.html")}));
        DialogRecorder dialogs(Buttons({platform::IDCANCEL}));
        EXPECT_EQ(Save(b, TZOVQEForm::kSaveCopyBackup), TZOVQEForm::kSaveCancelled);
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        EXPECT_TRUE(dialogs.dialogs().front().content.startsWith(QStringLiteral("Cannot save copy/backup as \"")));
    }
    // Letter case makes another file here: no refusal, and nothing to overwrite.
    FileDialogRecorder fileDialogs(ChooseInTurn({Path("A.html")}));
    DialogRecorder dialogs;
    // This needs a file system that tells letter case apart. There A.html does not exist yet, so
    // the save creates it beside a.html and leaves the other document alone.
    EXPECT_EQ(Save(b, TZOVQEForm::kSaveAs), TZOVQEForm::kSaveDone);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(b->Path.toQString(), Path("A.html"));
    EXPECT_EQ(a->Path.toQString(), Path("a.html"));
    EXPECT_EQ(Bytes("a.html"), "<p>old</p>\r\n");
}

TEST_F(SavingDocumentsTest, AnExistingFileIsOverwrittenOnlyAfterTheQuestionUnlessItIsTheDocumentsOwn)
{
    Started();
    File("other.html", "other");
    fileinfoclass* document = OpenEdited(File("page.html"), u"new");
    {
        // The same path is offered twice because No leads back to the file dialog and does not end
        // the save. The second round is answered with Yes.
        FileDialogRecorder fileDialogs(ChooseInTurn({Path("other.html"), Path("other.html")}));
        DialogRecorder dialogs(Buttons({platform::IDNO, platform::IDYES}));
        EXPECT_EQ(Save(document, TZOVQEForm::kSaveAs), TZOVQEForm::kSaveDone);
        EXPECT_EQ(fileDialogs.dialogs().size(), 2u);
        ASSERT_EQ(dialogs.dialogs().size(), 2u);
        const platform::DialogDescription& question = dialogs.dialogs().front();
        EXPECT_EQ(question.caption, QStringLiteral("Markvane: Document Already Exists"));
        EXPECT_EQ(question.instruction, QStringLiteral("Overwrite document?"));
        EXPECT_EQ(question.content,
                  QStringLiteral("Document \"") + Path("other.html") + QStringLiteral("\" already exists. Overwrite?"));
        EXPECT_EQ(question.footer, QStringLiteral("If overwritten, then the contents of the overwritten file will be lost."));
        EXPECT_TRUE(question.HasButton(platform::IDCANCEL));
        EXPECT_EQ(Bytes("other.html"), "new");
        EXPECT_EQ(document->Path.toQString(), Path("other.html"));
    }
    {
        // Under its own name: no question.
        document->EditDocument->setText(u"again");
        FileDialogRecorder fileDialogs(ChooseInTurn({Path("other.html")}));
        DialogRecorder dialogs;
        EXPECT_EQ(Save(document, TZOVQEForm::kSaveAs), TZOVQEForm::kSaveDone);
        EXPECT_TRUE(dialogs.dialogs().empty());
        EXPECT_EQ(Bytes("other.html"), "again");
    }
    // A name that differs from its own by letter case is another file: asked, and Cancel keeps it.
    FileDialogRecorder fileDialogs(ChooseInTurn({Path("Other.html")}));
    // The file appears only after the recorder is set up, which is early enough: the chooser runs
    // during the save, and the file is there when its name is checked.
    File("Other.html", "capital");
    DialogRecorder dialogs(Buttons({platform::IDCANCEL}));
    EXPECT_EQ(Save(document, TZOVQEForm::kSaveAs), TZOVQEForm::kSaveCancelled);
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
    EXPECT_EQ(Bytes("Other.html"), "capital");
}

// Without a remembered folder, the encoding dialog of an untitled document
// shows the home folder, and a bare name typed there is saved in it.
TEST_F(SavingDocumentsTest, AnUntitledDocumentWithoutARememberedFolderIsOfferedTheHomeFolder)
{
    TZOVQEForm& window = Started();
    prg->Interface->LastSaveFileFolder = StrStoreW(u"");
    const QByteArray home = qgetenv("HOME");
    // The home folder is replaced only for the duration of the save, so that the test neither
    // depends on nor writes to the real one.
    qputenv("HOME", Path("").chopped(1).toLocal8Bit());
    fileinfoclass* document = window.GetCurrentFileInfo();
    document->EditDocument->setText(u"draft");
    FileDialogRecorder fileDialogs(ChooseInTurn({Path("note.txt")}));
    DialogRecorder dialogs;
    EXPECT_EQ(Save(document, TZOVQEForm::kSaveWithEncoding), TZOVQEForm::kSaveDone);
    // Restored before the next ASSERT, which returns from the test at once when it fails and would
    // otherwise leave the changed variable to later tests.
    qputenv("HOME", home);
    ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(fileDialogs.dialogs().front().folder, Path("").chopped(1));
    // With no name to suggest, the dialog's file name holds the home folder itself, the same text
    // as its folder field.
    EXPECT_EQ(fileDialogs.dialogs().front().fileName, Path("").chopped(1));
    EXPECT_EQ(Bytes("note.txt"), "draft");
}

TEST_F(SavingDocumentsTest, SaveAllSkipsUnmodifiedFilesAndAsksANameForEveryUntitledDocument)
{
    TZOVQEForm& window = Started();
    OpenEdited(File("kept.html"), nullptr);
    fileinfoclass* untitled = NewEdited(u"fresh text");
    // Opened last, so this is the current tab when Save All starts.
    fileinfoclass* current = OpenEdited(File("current.html"), nullptr);
    {
        // One path is enough, because only the untitled document may open a dialog. The name has
        // no extension, so the text lands in named.html.
        FileDialogRecorder fileDialogs(ChooseInTurn({Path("named")}));
        window.Documents().FileSaveAllClick();
        EXPECT_EQ(fileDialogs.dialogs().size(), 1u);
        EXPECT_EQ(Bytes("kept.html"), "<p>old</p>\r\n");   // not written again with LF breaks
        EXPECT_EQ(Bytes("named.html"), "fresh text");
        EXPECT_EQ(untitled->Path.toQString(), Path("named.html"));
        // Saving the untitled document from another tab must not leave the window on that tab.
        EXPECT_EQ(window.GetCurrentFileInfo(), current);
    }
    // An untitled document is asked for even when nothing was typed into it.
    NewEdited(nullptr);
    // No path is prepared, so the dialog is cancelled. The earlier untitled document has a name by
    // now, which leaves only the new one to be asked about.
    FileDialogRecorder fileDialogs;
    EXPECT_EQ(window.Documents().SaveALLFiles(), 1);
    EXPECT_EQ(fileDialogs.dialogs().size(), 1u);
    EXPECT_EQ(Status(), QStringLiteral("Save cancelled."));
}

TEST_F(SavingDocumentsTest, AFileChangedOnDiskIsOverwrittenOnlyWhenTheUserSaysSave)
{
    Started();
    fileinfoclass* document = OpenEdited(File("page.html"), u"mine");
    // Writes over the file behind the document's back, which makes the next save find other
    // content than it loaded.
    File("page.html", "changed by another program");
    {
        // The first custom button stands for Save and the one after it for Don't Save. There is no
        // Cancel button, so refusing is the only other way out.
        DialogRecorder dialogs(Buttons({platform::kFirstCustomButton + 1}));
        EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveCancelled);
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        const platform::DialogDescription& question = dialogs.dialogs().front();
        EXPECT_EQ(question.caption, QStringLiteral("Markvane: Overwrite Changes?"));
        EXPECT_EQ(question.instruction, QStringLiteral("Overwrite changes on disk?"));
        EXPECT_EQ(question.content, QStringLiteral("\"page.html\" has changed on disk. Are you sure that you want to save "
                                                   "this file and overwrite the changes on disk?"));
        EXPECT_TRUE(question.HasButton(platform::kFirstCustomButton));
        EXPECT_FALSE(question.HasButton(platform::IDCANCEL));
        EXPECT_EQ(Bytes("page.html"), "changed by another program");
        EXPECT_TRUE(document->EditDocument->isModified());
        // Don't Save ends the save like any other cancel.
        EXPECT_EQ(Status(), QStringLiteral("Save cancelled."));
    }
    DialogRecorder dialogs(Buttons({platform::kFirstCustomButton}));
    EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveDone);
    EXPECT_EQ(Bytes("page.html"), "mine");
    // What was just written is not a change on disk.
    EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveDone);
    // Still one box after two saves: a successful write has to refresh what the document remembers
    // of the file, or its own output would look like a change by someone else.
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
}

TEST_F(SavingDocumentsTest, SavingOverBytesThatAreNoCharactersAsksFirst)
{
    Started();
    // The length is passed because the text holds NUL bytes. After the mark, the little-endian
    // units are 0061, D800 and 0062, and D800 is half of a pair whose other half never follows.
    const std::string original("\xFF\xFE" "a\0\x00\xD8" "b\0", 8);   // a surrogate without its partner
    fileinfoclass* document = OpenEdited(File("wide.txt", original), nullptr);
    ASSERT_NE(document, nullptr);
    // Inserting keeps the unreadable unit in the document. Setting a whole new text, as other
    // tests do, would remove what this question is about.
    ASSERT_TRUE(document->EditDocument->insertText(0, u"x"));
    {
        // Only the first box has a prepared answer. The box of the Save As below is left
        // unanswered and must end as cancelled too.
        DialogRecorder dialogs(Buttons({platform::kFirstCustomButton + 1}));
        EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveCancelled);
        // Save As onto its own name asks the same.
        FileDialogRecorder fileDialogs(ChooseInTurn({Path("wide.txt")}));
        EXPECT_EQ(Save(document, TZOVQEForm::kSaveAs), TZOVQEForm::kSaveCancelled);
        ASSERT_EQ(dialogs.dialogs().size(), 2u);
        const platform::DialogDescription& question = dialogs.dialogs().front();
        EXPECT_EQ(question.caption, QStringLiteral("Markvane: Replace Unreadable Bytes?"));
        EXPECT_EQ(question.instruction, QStringLiteral("Replace unreadable bytes?"));
        EXPECT_TRUE(question.content.startsWith(
            QStringLiteral("\"wide.txt\" holds bytes that are not characters of its encoding [Unicode].")))
            << question.content.toStdString();
        EXPECT_TRUE(question.HasButton(platform::kFirstCustomButton));
        EXPECT_FALSE(question.HasButton(platform::IDCANCEL));
        // Enter changes nothing on disk.
        EXPECT_EQ(question.defaultButton, platform::kFirstCustomButton + 1);
        EXPECT_EQ(Bytes("wide.txt"), original);
        EXPECT_TRUE(document->EditDocument->isModified());
    }
    DialogRecorder dialogs(Buttons({platform::kFirstCustomButton}));
    EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveDone);
    // The lone D800 is written as U+FFFD, the bytes FD FF. With the inserted x that makes the mark
    // and four units of two bytes, ten in all.
    EXPECT_EQ(Bytes("wide.txt"), std::string("\xFF\xFE" "x\0a\0\xFD\xFF" "b\0", 10));
    // What is written now reads back as it shows: the next save asks nothing.
    document->EditDocument->insertText(0, u"y");
    EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveDone);
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
}

// A character the encoding cannot hold is never written as "?": every way of
// saving asks first, naming the first such character and its line, and
// offers UTF-8; Cancel, the default, writes nothing.
TEST_F(SavingDocumentsTest, ACharacterTheEncodingCannotHoldIsNeverWrittenWithoutAsking)
{
    TZOVQEForm& window = Started();
    const std::string original = "/* old */\r\np { content: \"caf\xE9\" }\r\n";
    fileinfoclass* document =
        OpenEdited(File("style.css", original), u"/* old */\r\np {}\r\n/* arrow \u2192 caf\u00E9 \u2713 */", 1252);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->CodePage, 1252);
    const struct {
        const char* way;
        // Save As puts the new name into the question, while Save Copy keeps the document's own
        // name although it would write copy.css.
        const char* name;   // the question names the file the save writes
        // Each entry makes its save and checks the result that belongs to it; the loop then checks
        // the question and the untouched state that all of them share.
        std::function<void()> save;
    } ways[] = {
        {"Save", "style.css", [&] { EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveCancelled); }},
        {"Save All", "style.css", [&] { EXPECT_EQ(window.Documents().SaveALLFiles(), 1); }},
        {"Save As", "other.css",
         [&] {
             FileDialogRecorder fileDialogs(ChooseInTurn({Path("other.css")}));
             EXPECT_EQ(Save(document, TZOVQEForm::kSaveAs), TZOVQEForm::kSaveCancelled);
         }},
        {"Save Copy", "style.css",
         [&] {
             FileDialogRecorder fileDialogs(ChooseInTurn({Path("copy.css")}));
             EXPECT_EQ(Save(document, TZOVQEForm::kSaveCopyBackup), TZOVQEForm::kSaveCancelled);
         }},
        {"Close", "style.css",
         [&] {
             // A cancelled save also has to cancel the closing, because the checks in the loop and
             // the saves after it still use this document.
             EXPECT_EQ(window.Documents().CloseFileTab(nullptr, document, TZOVQEForm::kCloseSaveWithoutAsking),
                       TZOVQEForm::kCloseCancelled);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // No answer is prepared, so the box takes its default, and the default has to be the
        // choice that writes nothing.
        DialogRecorder dialogs(Buttons({}));
        way.save();
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        const platform::DialogDescription& question = dialogs.dialogs().front();
        EXPECT_EQ(question.caption, QStringLiteral("Markvane: Save as UTF-8?"));
        EXPECT_EQ(question.instruction, QStringLiteral("Save as UTF-8?"));
        EXPECT_EQ(question.content, QLatin1Char('"') + QLatin1String(way.name) +
                                        QStringLiteral("\" holds characters that its encoding [Western European "
                                                       "(Windows)] cannot hold, the first \"\u2192\" (U+2192) on line "
                                                       "3. Saved in that encoding, they would become question marks."));
        EXPECT_TRUE(question.HasButton(platform::kFirstCustomButton));
        EXPECT_EQ(question.defaultButton, platform::IDCANCEL);
        EXPECT_EQ(Bytes("style.css"), original);
        EXPECT_FALSE(std::filesystem::exists(files_ / "other.css"));
        EXPECT_FALSE(std::filesystem::exists(files_ / "copy.css"));
        EXPECT_TRUE(document->EditDocument->isModified());
        EXPECT_EQ(document->CodePage, 1252);
        // The encoding fields and the path are compared after every way of saving, since an
        // abandoned attempt must not leave the document half changed to the new name or encoding.
        EXPECT_EQ(document->LoadedCodePage, 1252);
        EXPECT_EQ(document->Path.toQString(), Path("style.css"));
        EXPECT_EQ(Status(), QStringLiteral("Save cancelled."));
    }
    // Save as UTF-8: the document takes the encoding, and the next save asks nothing.
    DialogRecorder dialogs(Buttons({platform::kFirstCustomButton}));
    EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveDone);
    // The arrow, the accented letter and the check mark take three, two and three bytes in UTF-8.
    // No mark is written, because this text declares no character set that would contradict it.
    EXPECT_EQ(Bytes("style.css"), "/* old */\np {}\n/* arrow \xE2\x86\x92 caf\xC3\xA9 \xE2\x9C\x93 */");
    EXPECT_EQ(document->CodePage, platform::CodePages::kUtf8);
    EXPECT_EQ(document->UsesBOM, 0);
    EXPECT_EQ(Status(), QStringLiteral("Saved \"style.css\" [Unicode (UTF-8)]."));
    // Reopened from the recent files, it is read as it is now written.
    ASSERT_GE(prg->Interface->Reopen.getCount(), 1u);
    EXPECT_EQ(prg->Interface->Reopen.getEntry(0)->getText().toQString(), Path("style.css"));
    // The code page is stored with the recent-files entry. UTF-8 without a mark cannot be told by
    // a signature, so the entry has to carry the new encoding and not the earlier 1252.
    EXPECT_EQ(prg->Interface->Reopen.getNumber(0, 0), platform::CodePages::kUtf8);
    // Another arrow that 1252 cannot hold: if the document had kept its old encoding, this save
    // would ask again and the count below would be two.
    document->EditDocument->insertText(0, u"\u2190");
    EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveDone);
    EXPECT_EQ(dialogs.dialogs().size(), 1u);
}

// A text that names its own character set keeps being read in the set it is
// written in: saved as UTF-8, it carries the byte-order mark, which goes before
// the declaration for this editor and for browsers.
TEST_F(SavingDocumentsTest, SavedAsUtf8ADocumentThatDeclaresAnotherSetGetsAMark)
{
    Started();
    const std::string original = "@charset \"windows-1252\";\np { content: \"caf\xE9\" }";
    fileinfoclass* document = OpenEdited(File("declared.css", original), nullptr);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->CodePage, 1252);   // as declared
    // Added at the end so that the @charset line stays in place; the arrow is what forces the
    // change to UTF-8.
    ASSERT_TRUE(document->EditDocument->insertText(document->EditDocument->length(), u"\u2192"));
    DialogRecorder dialogs(Buttons({platform::kFirstCustomButton}));
    EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveDone);
    EXPECT_EQ(Bytes("declared.css"),
              "\xEF\xBB\xBF@charset \"windows-1252\";\np { content: \"caf\xC3\xA9\" }\xE2\x86\x92");
    // The same bytes under a name not opened before, so the encoding has to be told from the
    // content: the mark must win over the declaration that still says windows-1252.
    fileinfoclass* again = OpenEdited(File("again.css", Bytes("declared.css")), nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->CodePage, platform::CodePages::kUtf8);
}

TEST_F(SavingDocumentsTest, SaveWithEncodingWritesTheChosenEncodingAndTheDocumentKeepsIt)
{
    TZOVQEForm& window = Started();
    // Save with Shift held down chooses the encoding as well.
    const struct {
        // For 1200 the text becomes UTF-16 with a mark: two bytes plus six characters of two
        // bytes, counting the LF, gives 14. For 1252 the accented letter is the single byte E9 and
        // no mark is written.
        int32_t codePage;
        bool signature;
        QAction* command;
        std::string bytes;
    } cases[] = {{1200, true, window.FileSave, std::string("\xFF\xFE" "c\0a\0f\0\xE9\0\n\0x\0", 14)},
                 {1252, false, window.FileSaveWithEncoding, "caf\xE9\nx"}};
    fileinfoclass* document = OpenEdited(File("page.html"), nullptr);
    // Creates the native window. Before that, windowHandle() can return null, and the key events
    // below need a window to go to.
    window.winId();
    for (const auto& c : cases) {
        document->EditDocument->setText(u"caf\u00e9\r\nx");
        FileDialogRecorder fileDialogs(ChooseInTurn({Path("page.html")}, c.codePage, c.signature));
        DialogRecorder dialogs;
        const bool shift = c.command == window.FileSave;
        if (shift)
            QTest::keyPress(window.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
        c.command->trigger();
        // Shift has to come up again before the next case, which tests the separate command
        // without any key held.
        if (shift)
            QTest::keyRelease(window.windowHandle(), Qt::Key_Shift);
        ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
        const platform::FileDialogDescription& description = fileDialogs.dialogs().front();
        EXPECT_EQ(description.caption, QStringLiteral("Save File with Encoding"));
        EXPECT_TRUE(description.chooseEncoding);
        EXPECT_EQ(description.fileName, Path("page.html"));
        // The chosen path is the document's own file, so the overwrite question must not appear.
        EXPECT_TRUE(dialogs.dialogs().empty());
        EXPECT_EQ(Bytes("page.html"), c.bytes) << c.codePage;
        EXPECT_EQ(document->CodePage, c.codePage);
        EXPECT_EQ(document->UsesBOM != 0, c.signature);
    }
    EXPECT_EQ(Status(), QStringLiteral("Saved \"page.html\" [Western European (Windows)]."));
}

TEST_F(SavingDocumentsTest, ACopyIsWrittenInTheSecondEncodingAndTheDocumentStaysAsItWas)
{
    TZOVQEForm& window = Started();
    fileinfoclass* document = OpenEdited(File("page.html", "\xEF\xBB\xBF<p>old</p>"), u"caf\u00e9");
    // The mark in the file decides this value. It is checked first because the copy below is
    // expected to change it.
    ASSERT_EQ(document->LoadedCodePage, 65001);
    const int32_t codePage = document->CodePage;
    {
        FileDialogRecorder fileDialogs(ChooseInTurn({Path("copy.txt")}, 1252));
        EXPECT_EQ(Save(document, TZOVQEForm::kSaveCopyBackup | TZOVQEForm::kSaveWithEncoding), TZOVQEForm::kSaveDone);
        ASSERT_EQ(fileDialogs.dialogs().size(), 1u);
        EXPECT_EQ(fileDialogs.dialogs().front().caption, QStringLiteral("Save Copy/Backup with Encoding"));
        EXPECT_EQ(Bytes("copy.txt"), "caf\xE9");
        EXPECT_EQ(Status(), QStringLiteral("Saved copy to \"") + Path("copy.txt") +
                                QStringLiteral("\" [Western European (Windows)]."));
        EXPECT_EQ(document->Path.toQString(), Path("page.html"));
        EXPECT_EQ(document->CodePage, codePage);
        // The copy's encoding goes into LoadedCodePage, while CodePage keeps the value it had
        // before the copy. Code that reads one of the two must not take the other for it.
        EXPECT_EQ(document->LoadedCodePage, 1252);
        EXPECT_TRUE(document->EditDocument->isModified());
        EXPECT_EQ(Bytes("page.html"), "\xEF\xBB\xBF<p>old</p>");
    }
    // A copy that cannot be written: one report, the writer's box with its reason.
    std::filesystem::create_directories(files_ / "folder.txt");
    FileDialogRecorder fileDialogs(ChooseInTurn({Path("folder.txt")}));
    // A folder bears the chosen name, so the name counts as existing and the overwrite question
    // comes first, answered with Yes. The write then fails and the second box reports it.
    DialogRecorder dialogs(Buttons({platform::IDYES, platform::IDOK}));
    window.FileSaveCopy->trigger();
    ASSERT_EQ(dialogs.dialogs().size(), 2u);
    EXPECT_EQ(fileDialogs.dialogs().front().caption, QStringLiteral("Save Copy/Backup As"));
    EXPECT_EQ(dialogs.dialogs()[1].caption, QStringLiteral("Markvane: Save Failed"));
    EXPECT_TRUE(dialogs.dialogs()[1].content.contains(QStringLiteral("\n\nMore info: ")));
    // The path of the last copy that succeeded is kept; the failed folder.txt must not replace it.
    EXPECT_EQ(document->SaveCopyPath.toQString(), Path("copy.txt"));
    EXPECT_TRUE(document->EditDocument->isModified());
}

TEST_F(SavingDocumentsTest, AFailedWriteSaysWhyAndTheDocumentKeepsItsNameAndChanges)
{
    Started();
    fileinfoclass* document = OpenEdited(File("page.html"), u"precious");
    // A folder with the target's name makes the write fail without any change to access rights.
    std::filesystem::create_directories(files_ / "folder.html");
    {
        FileDialogRecorder fileDialogs(ChooseInTurn({Path("folder.html")}));
        DialogRecorder dialogs(Buttons({platform::IDYES, platform::IDOK}));
        EXPECT_EQ(Save(document, TZOVQEForm::kSaveAs), TZOVQEForm::kSaveFailed);
        ASSERT_EQ(dialogs.dialogs().size(), 2u);
        const platform::DialogDescription& error = dialogs.dialogs()[1];
        EXPECT_EQ(error.caption, QStringLiteral("Markvane: Error"));
        EXPECT_EQ(error.instruction, QStringLiteral("Can't save document."));
        EXPECT_TRUE(error.content.startsWith(QStringLiteral("Error saving \"folder.html\".\n\nMore info: ")));
        // Being longer than the fixed part proves that a reason follows "More info: ", without
        // tying the test to the system's wording.
        EXPECT_GT(error.content.size(), QStringLiteral("Error saving \"folder.html\".\n\nMore info: ").size());
        EXPECT_EQ(error.footer, QStringLiteral("Check the path, filename, and disk access rights (is the file "
                                               "read-only?, is it in use by another process?)."));
        EXPECT_EQ(document->Path.toQString(), Path("page.html"));
        EXPECT_TRUE(document->OnDisk);
        EXPECT_TRUE(document->EditDocument->isModified());
        EXPECT_EQ(TabText(document), QStringLiteral("page.html**"));
        // A path that was never written must not turn up among the recent files.
        EXPECT_FALSE(prg->Interface->Reopen.findString(StrStoreW(Path("folder.html")), StringArrayStoreW::FindCaseSensitive));
    }
    // The old file is still the document's: a plain save writes it without a question about changes on disk.
    DialogRecorder dialogs;
    // The failed Save As must leave the document's memory of page.html intact; otherwise this
    // plain save would ask about changes on disk.
    EXPECT_EQ(Save(document, 0), TZOVQEForm::kSaveDone);
    EXPECT_TRUE(dialogs.dialogs().empty());
    EXPECT_EQ(Bytes("page.html"), "precious");

    // The document's own file cannot be written: the box, and the document stays modified.
    document->EditDocument->setText(u"more");
    // The file goes first, because a folder cannot be created where a regular file of that name
    // stands.
    std::filesystem::remove(files_ / "page.html");
    std::filesystem::create_directories(files_ / "page.html");
    DialogRecorder errors;
    // The path has changed on disk since the last save, so the flag is needed to skip that
    // question. The one box left is then the report of the failed write.
    EXPECT_EQ(Save(document, TZOVQEForm::kSaveNoDiskQuestion), TZOVQEForm::kSaveFailed);
    ASSERT_EQ(errors.dialogs().size(), 1u);
    EXPECT_TRUE(errors.dialogs().front().content.startsWith(QStringLiteral("Error saving \"page.html\".")));
    EXPECT_TRUE(document->EditDocument->isModified());
}
