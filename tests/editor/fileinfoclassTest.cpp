/*
 * Runs the document class against real files in a temporary folder, a local HTTP server and a
 * table of fake engine functions, and compares return codes, saved bytes and recorded messages
 * with fixed expectations. A typical test makes or opens a document, changes its text or the file
 * behind it, calls one operation and then looks at both sides: the state in memory and the bytes
 * or entries on disk. The tests share the program-wide settings reached through prg, the recorders
 * for status messages and dialogs, and the global engine table, so a setting has to be in place
 * before the call that reads it. Two tests run the save in a child process, because a size limit
 * or a change of user would otherwise stick to the whole test run.
 */
#include "editor/fileinfoclass.h"

#include "editor/DocumentFiles.h"
#include "editor/DocumentTestSupport.h"
#include "editor/EngineBinding.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "foundation/FileStoreW.h"
#include "platform/CodePages.h"
#include "gui/EditDocument.h"
#include "support/EncodingManifest.h"
#include "support/LineLengthReads.h"
#include "support/LocalHttpServer.h"
#include "support/TextDecodes.h"
#include "support/WholeTextReads.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace CodePages = platform::CodePages;

namespace {


// --- Saving ---------------------------------------------------------------------------------------------

TEST_F(Documents, SavingWritesTheConfiguredLineBreaks)
{
    // The format number goes into the configuration, and the bytes are what the whole file must
    // then hold.
    struct Case {
        int32_t format;
        const char* bytes;
    };
    // Formats 1, 2 and 3 give CR LF, LF and CR. The 7 stands for a number outside these three and
    // comes out as CR LF, so an unknown setting still gives a usable file.
    const Case cases[] = {{1, "one\r\ntwo\r\n\r\nend"}, {2, "one\ntwo\n\nend"}, {3, "one\rtwo\r\rend"}, {7, "one\r\ntwo\r\n\r\nend"}};
    auto document = NewDocument();
    // The loaded text mixes the three kinds of break: LF after "one", CR LF after "two", then a
    // lone CR that ends an empty line. That makes four lines, and a save must join them with the
    // one configured break, not with the breaks they came with.
    document->EditDocument->loadText(u"one\ntwo\r\n\rend");
    for (const Case& c : cases) {
        prg->Config->SaveFileFormat = c.format;
        ASSERT_EQ(document->SaveFile(Path(File("breaks.txt")), CodePages::kUtf8, false, fileinfoclass::kSaveInPlace), 0);
        EXPECT_EQ(Read(File("breaks.txt")), c.bytes) << c.format;
    }
}

// UTF-8 goes out straight from the document's own bytes: the same bytes as
// decoding and encoding every line, whatever breaks divide the lines.
TEST_F(Documents, UnicodeTextIsSavedAsItsLinesWhateverTheBreaks)
{
    EditDocument document;
    // The text gathers cases that a direct byte copy could get wrong: U+FEFF as the first
    // character, CR followed by CR LF, a character outside the basic plane, the noncharacter
    // U+FFFF, and one line of 1,500,000 characters. The closing CR leaves an empty last line, so
    // the saved text has to end in a break.
    const QString text = QString::fromUtf16(u"\uFEFFstart\r\nb\nc\rd\r\r\n\U0001F600\uFFFF caf\u00E9\n")
                         + QString(1500000, u'x') + QStringLiteral("\r");
    ASSERT_TRUE(document.setText(text));
    for (const QString& lineBreak : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        // The expected text is built from the decoded lines, with a break before each line but the
        // first. For n lines that gives n - 1 breaks, and an empty last line shows up as a break
        // at the end.
        QString joined;
        document.forEachLine([&](int32_t line, const QString& lineText) {
            joined += (line > 0 ? lineBreak : QString()) + lineText;
        });
        for (const bool mark : {false, true}) {
            SaveDocumentText(document, QString::fromStdString(File("lines.txt")), CodePages::kUtf8, mark, lineBreak);
            // The byte order mark is put in front of the joined lines and replaces nothing in
            // them.
            EXPECT_EQ(Read(File("lines.txt")), (mark ? "\xEF\xBB\xBF" : "") + joined.toUtf8().toStdString())
                << lineBreak.size() << mark;
        }
    }
}

// After a save the disk record has to describe the file just written; otherwise the next check
// would take the program's own save for a change made by someone else.
TEST_F(Documents, SavingKeepsTheFilesPermissionsAndRecordsItsSize)
{
    auto document = Opened("kept.txt", "first");
    chmod(File("kept.txt").c_str(), 0640);
    // 70,000 ASCII characters are 70,000 bytes in UTF-8, so the size expected below equals the
    // character count. It is also more than 16 bits can hold.
    document->EditDocument->setText(std::u16string(70000, u'x'));
    ASSERT_EQ(document->SaveToOwnPath(), 0);

    struct stat status {};
    ASSERT_EQ(stat(File("kept.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(document->DiskSize, 70000u);
    EXPECT_EQ(document->ChangedOnDisk(fileinfoclass::kCompareOnly), fileinfoclass::kDiskUnchanged);
    EXPECT_FALSE(document->EditDocument->isModified());
    // The folder holds a single entry, so a helper file made during the save must be gone by now.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files_), {}), 1);

    // A document opened through a link is written to the link's target; the link stays.
    std::filesystem::create_symlink(File("kept.txt"), File("link.txt"));
    auto linked = Opened("link.txt", "");
    Write(File("kept.txt"), "through the link");
    // The result 1 stands for a reload from disk. It also brings the disk record up to date with
    // the text just written to the target.
    ASSERT_EQ(linked->Reload(), 1);
    linked->EditDocument->setText(u"saved through the link");
    ASSERT_EQ(linked->SaveToOwnPath(), 0);
    // Putting a new file in the place of the opened path would turn the link into a plain file and
    // leave kept.txt with its old text. Both are checked, the link here and the target's text
    // next.
    EXPECT_TRUE(std::filesystem::is_symlink(File("link.txt")));
    EXPECT_EQ(Read(File("kept.txt")), "saved through the link");
}

// The child half of the next test: a save under a file-size limit.
TEST(DocumentSaveChild, SaveUnderAFileSizeLimit)
{
    // The parent test passes the target path in this variable. In an ordinary run it is not set,
    // and the test skips itself instead of saving to an empty path.
    const QByteArray target = qgetenv("ZOV_SAVE_CHILD_TARGET");
    if (target.isEmpty())
        GTEST_SKIP() << "run by FailedSaveLeavesTheFileWholeAndSaysWhy";
    fileinfoclass document(nullptr);
    // 200,000 bytes are well over the 65,536 the parent allows, so the write has to fail partway
    // through.
    document.EditDocument->setText(std::u16string(200000, u'y'));
    EXPECT_EQ(document.SaveFile(StrStoreW(QString::fromLocal8Bit(target)), CodePages::kUtf8, false,
                                fileinfoclass::kSaveInPlace),
              -1);
    EXPECT_TRUE(document.EditDocument->isModified());
    // Standard output is the way back to the parent, which searches it for this line.
    std::printf("reason: %s\n", document.LastError.toQString().toUtf8().constData());
}

// The test starts its own executable again with a filter that picks the child test above, lets
// that save fail, and then checks from outside that the target still has its old bytes.
TEST_F(Documents, FailedSaveLeavesTheFileWholeAndSaysWhy)
{
    const std::string original = "the text on disk\r\n";
    Write(File("full.txt"), original);

    // The disk fills up after 64 KB: a child process under a file-size limit
    // (root may write anywhere, so a limit is the way to make a write fail).
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZOV_SAVE_CHILD_TARGET", QString::fromStdString(File("full.txt")));
    child.setProcessEnvironment(environment);
    // This runs in the child between fork and exec. The limit and an ignored signal both survive
    // exec, so they hold for the new program. Without SIG_IGN, going over the limit would end the
    // process by SIGXFSZ; with it, the write fails with the error "File too large", which the save
    // can report.
    child.setChildProcessModifier([] {
        const rlimit limit{65536, 65536};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
    });
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DocumentSaveChild.*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // A skipped child test exits with 0 as well, so the exit code alone proves little. The reason
    // line checked next shows that the save was really tried.
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("reason: The file could not be written (File too large).")) << output.toStdString();
    EXPECT_EQ(Read(File("full.txt")), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files_), {}), 1);
}

// A folder that does not let the user make files, holding a file the user may
// write: the save fails with the reason; the file is not rewritten in place,
// where a failure halfway would lose the text. Root may write anywhere, so the
// save runs in a child process that drops to an unprivileged user.
TEST_F(Documents, AFolderThatCannotBeWrittenFailsTheSave)
{
    std::filesystem::create_directory(File("locked"));
    auto document = Opened("locked/page.html", "the text on disk");
    document->EditDocument->setText(u"the new text");
    // The file itself is open to writing by everyone while its folder, at 0555, takes no new
    // entries. So the failure can come only from the folder, not from the file's own permissions.
    ASSERT_EQ(chmod(File("locked/page.html").c_str(), 0666), 0);
    ASSERT_EQ(chmod(File("locked").c_str(), 0555), 0);
    // The unprivileged user must be able to pass through the folders above; without that the save
    // would fail for a different reason than the one tested.
    for (const std::filesystem::path& folder : {root_, files_})
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);

    // The child's copy of LastError is lost when it exits, so the reason travels back through a
    // pipe.
    int reason[2];
    ASSERT_EQ(pipe(reason), 0);
    // The child gets its own copy of the document, with the edited text already in it, and can
    // save it without opening the file again.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Exit code 3 tells a failed drop of rights from a wrong save result, which gives 1.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const int result = document->SaveToOwnPath();
        const QByteArray text = document->LastError.toQString().toUtf8();
        const bool told = write(reason[1], text.constData(), size_t(text.size())) == text.size();
        // _exit leaves at once, without running destructors or the rest of the test run in the
        // child. A normal return would let the child go on with the fixture's cleanup and the
        // tests that follow.
        _exit(result == -1 && told ? 0 : 1);
    }
    // The parent has to close its own write end. While that stays open, the read below would wait
    // for ever if the child ended without writing.
    close(reason[1]);
    char buffer[256] = {};
    // One byte is held back, so the zero-filled buffer stays terminated. The message is short and
    // written in one call, so a single read gets it whole.
    const ssize_t length = read(reason[0], buffer, sizeof buffer - 1);
    close(reason[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The folder becomes writable again before the status checks, so that a failed assertion there
    // does not leave behind a folder whose contents cannot be removed.
    chmod(File("locked").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A failed read returns -1, which as a size_t would be a huge length; the max turns it into an
    // empty string.
    EXPECT_EQ(std::string(buffer, size_t(std::max<ssize_t>(length, 0))),
              "The file could not be written (Permission denied).");
    EXPECT_EQ(Read(File("locked/page.html")), "the text on disk");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File("locked")), {}), 1);
}

// An empty path gives -3 and no message, while a path whose folder does not exist gives -1 and one
// message. That is why a single message is expected after the two calls.
TEST_F(Documents, ACopyThatCannotBeWrittenIsReportedAndChangesNothing)
{
    auto document = Opened("source.txt", "text");
    document->EditDocument->setText(u"changed");
    EXPECT_EQ(document->SaveFile(StrStoreW(), CodePages::kUtf8, false, fileinfoclass::kSaveCopy), -3);
    EXPECT_EQ(document->SaveFile(Path(File("no/such/folder/copy.txt")), CodePages::kUtf8, false, fileinfoclass::kSaveCopy),
              -1);
    ASSERT_EQ(form_->messages.size(), 1u);
    EXPECT_EQ(form_->messages[0].title, u"Markvane: Save Failed");
    // The first 14 characters end with the opening quotation mark. What follows is left out of the
    // comparison, since the folder differs from run to run.
    EXPECT_EQ(QString::fromStdU16String(form_->messages[0].content).left(14), "Error saving \"");
    EXPECT_TRUE(document->EditDocument->isModified());
    EXPECT_EQ(document->SaveFile(Path(File("copy.txt")), 1252, false, fileinfoclass::kSaveCopy), 0);
    EXPECT_EQ(Read(File("copy.txt")), "changed");
    // Even a copy that succeeds leaves the document modified: its own file still lacks the new
    // text, and clearing the mark would hide that.
    EXPECT_TRUE(document->EditDocument->isModified());
}

TEST_F(Documents, LoadingAMissingFileFails)
{
    auto document = NewDocument();
    StrStoreW error;
    // The codes tell the failures apart: -3 for a missing file, -2 for no document to load into,
    // -1 for a path that is a folder. The second call has both faults and gives -2, so the null
    // document counts before the missing file.
    EXPECT_EQ(fileinfoclass::LoadDocument(Path(File("missing.txt")), document->EditDocument.get(), -1, error), -3);
    EXPECT_EQ(fileinfoclass::LoadDocument(Path(File("missing.txt")), nullptr, -1, error), -2);
    EXPECT_EQ(fileinfoclass::LoadDocument(Path(files_.string()), document->EditDocument.get(), -1, error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(document->LoadFile(Path(File("missing.txt")), fileinfoclass::kLoadFromPath), -1);
    // With no flags LoadFile does not look for the file at all and returns 0, although the path is
    // missing.
    EXPECT_EQ(document->LoadFile(Path(File("missing.txt")), 0), 0);
}

// --- The disk state -----------------------------------------------------------------------------------

TEST_F(Documents, ChangesOnDiskAreSeenBySizeTimeOrAbsence)
{
    auto document = Opened("watched.txt", "abc");
    EXPECT_EQ(document->ChangedOnDisk(fileinfoclass::kCompareOnly), fileinfoclass::kDiskUnchanged);

    // A new size with the old time stamp is a change.
    struct stat before {};
    stat(File("watched.txt").c_str(), &before);
    Write(File("watched.txt"), "abcd");
    // Writing the file also moved its time stamp. Putting the old times back leaves the size, 3
    // against 4 bytes, as the one difference to be found.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    utimensat(AT_FDCWD, File("watched.txt").c_str(), times, 0);
    EXPECT_EQ(document->ChangedOnDisk(fileinfoclass::kCompareOnly), fileinfoclass::kDiskChanged);

    std::filesystem::remove(File("watched.txt"));
    EXPECT_EQ(document->ChangedOnDisk(fileinfoclass::kCompareOnly), fileinfoclass::kDiskMissing);
    EXPECT_FALSE(document->EditDocument->isModified());
    // With this flag a missing file also marks the text as modified, since it now exists only in
    // memory, and the disk record is cleared. The same question asked again then answers
    // unchanged, so the loss is told once and not at each check.
    EXPECT_EQ(document->ChangedOnDisk(fileinfoclass::kMissingMarksModified), fileinfoclass::kDiskMissing);
    EXPECT_EQ(document->DiskTimeKnown, 0);
    EXPECT_TRUE(document->EditDocument->isModified());
    EXPECT_EQ(document->ChangedOnDisk(fileinfoclass::kMissingMarksModified), fileinfoclass::kDiskUnchanged);

    document->OnDisk = 0;
    EXPECT_EQ(document->ChangedOnDisk(fileinfoclass::kCompareOnly), fileinfoclass::kDiskUnchanged);
}

// The record holds the full size and the time to the file system's fine
// resolution: a file that grew by exactly 4 GiB, or that was written again
// within the same second with the same size, has changed.
TEST_F(Documents, ChangesBeyondFourGigabytesOrWithinTheSameSecondAreSeen)
{
    struct Case {
        const char* name;
        off_t size;        // the new size
        long nanoseconds;  // added to the old time
    };
    // The first new size is 4,294,967,299, whose low 32 bits are 3, the size of the original
    // "abc"; a size cut to 32 bits would look the same. The second case keeps size and second and
    // moves the time by 300 ns, three units of a Windows file time.
    const Case cases[] = {
        {"grown by 4 GiB", (off_t(1) << 32) + 3, 0},
        {"same size, 300 ns later", 3, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = Opened("record.txt", "abc");
        struct stat before {};
        ASSERT_EQ(stat(File("record.txt").c_str(), &before), 0);
        Write(File("record.txt"), "xyz");
        // Extending a file with truncate adds a hole, so no 4 GiB of data have to be written.
        ASSERT_EQ(truncate(File("record.txt").c_str(), c.size), 0);
        timespec later = before.st_mtim;
        // The remainder keeps the nanoseconds in their valid range and leaves the seconds alone.
        // For example 999,999,800 + 300 becomes 100, which is an earlier time but still a
        // different one within the same second.
        later.tv_nsec = (later.tv_nsec + c.nanoseconds) % 1000000000;
        // The times are set last, because both the write and the truncate change the time stamp.
        const timespec times[2] = {before.st_atim, later};
        ASSERT_EQ(utimensat(AT_FDCWD, File("record.txt").c_str(), times, 0), 0);
        EXPECT_EQ(document->ChangedOnDisk(fileinfoclass::kCompareOnly), fileinfoclass::kDiskChanged);
        // Recording it again makes it the known state.
        ASSERT_EQ(document->SetFileTime(document->Path), 0);
        EXPECT_EQ(document->DiskSize, uint64_t(c.size));
        EXPECT_EQ(document->ChangedOnDisk(fileinfoclass::kCompareOnly), fileinfoclass::kDiskUnchanged);
    }
}

TEST_F(Documents, AFileThatCannotBeOpenedClearsTheRecordWithARedStatus)
{
    auto document = Opened("gone.txt", "abc");
    // The path given here is not the document's own, yet the failure still clears the record the
    // document had for gone.txt.
    EXPECT_EQ(document->SetFileTime(Path(File("nothing.txt"))), -1);
    EXPECT_EQ(document->DiskTimeKnown, 0);
    ASSERT_FALSE(form_->messages.empty());
    EXPECT_EQ(form_->messages.back().content, u"fileinfoclass::SetFileTime() failed");
    EXPECT_EQ(form_->messages.back().flags, 0x201u);
}

TEST_F(Documents, ReloadReadsTheFileAgainInItsCodePage)
{
    // Byte E9 is é in code page 28591 but not valid UTF-8 on its own, so a reload that forgot the
    // code page would not give the text expected below.
    auto document = Opened("again.txt", "caf\xE9", 28591);
    document->EditDocument->setText(u"edited");
    Write(File("again.txt"), "th\xE9");
    EXPECT_EQ(document->Reload(), 1);
    EXPECT_EQ(document->EditDocument->text(), QStringLiteral("th\u00E9"));
    EXPECT_FALSE(document->EditDocument->isModified());
    std::filesystem::remove(File("again.txt"));
    EXPECT_EQ(document->Reload(), -1);

    auto untitled = NewDocument();
    // A document with neither a file nor a web address has nothing to reload, which counts as 0
    // and not as a failure.
    EXPECT_EQ(untitled->Reload(), 0);
}

TEST_F(Documents, AWebDocumentReloadsFromItsAddressInTheReceivedCharset)
{
    // The download folder is made below this one, so it has to be set before the reload.
    prg->Volatile->TempFolder = Path(files_.string());
    LocalHttpServer server;
    server.route("/page.html", {200, "OK", {{"Content-Type", "text/html; charset=iso-8859-1"}}, "\xE9t\xE9"});
    auto document = NewDocument();
    auto* origin = new fileinfoextraclass;
    origin->URL = StrStoreW(server.url(QStringLiteral("/page.html#part")));
    // AttachWebInfo takes the pointer by reference and sets it to null, which shows that the
    // document has taken the record over. The second pointer, origin, stays usable for looking at
    // the record but must not be deleted here.
    fileinfoextraclass* record = origin;
    document->AttachWebInfo(record, 0);
    EXPECT_EQ(record, nullptr);

    EXPECT_EQ(document->Reload(), 2);
    EXPECT_EQ(document->EditDocument->text(), QStringLiteral("\u00E9t\u00E9"));
    // The charset iso-8859-1 from the response header has become code page 28591.
    EXPECT_EQ(document->CodePage, 28591);
    EXPECT_EQ(origin->TransferFlags & fileinfoextraclass::kDone, fileinfoextraclass::kDone);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].line, "GET /page.html HTTP/1.1");   // without the fragment
    // The download went to the run's own folder in the temporary folder, and is gone.
    const std::filesystem::path downloads = prg->Volatile->DownloadFolder().toQString().toStdString();
    EXPECT_EQ(downloads.parent_path(), files_);
    EXPECT_TRUE(std::filesystem::is_empty(downloads));

    // A failed reload keeps the text and tells why.
    server.route("/page.html", {500, "Internal Server Error", {}, "oops"});
    DialogRecorder dialogs;
    // A failed web reload gives -2, where a failed disk reload gives -1. The single message
    // counted below also shows that the successful reload before it posted none.
    EXPECT_EQ(document->Reload(), -2);
    EXPECT_EQ(document->EditDocument->text(), QStringLiteral("\u00E9t\u00E9"));
    ASSERT_EQ(form_->messages.size(), 1u);
    EXPECT_EQ(form_->messages[0].title, u"Markvane: Open From The Web Failed");
    EXPECT_TRUE(std::filesystem::is_empty(downloads));
}

// --- Names -----------------------------------------------------------------------------------------------

TEST_F(Documents, NamesForEveryUse)
{
    auto onDisk = Opened("name.html", "<p>");
    auto untitled = NewDocument();
    auto web = NewDocument();
    auto* origin = new fileinfoextraclass;
    origin->URL.setString(u"http://example.test/folder/a-very-long-page-name-of-thirty.html");
    fileinfoextraclass* record = origin;
    web->AttachWebInfo(record, fileinfoclass::kKeepCodePage);

    struct Case {
        fileinfoclass* document;
        uint32_t flags;
        QString name;
    };
    const QString path = QString::fromStdString(File("name.html"));
    // The web page name has 36 characters; for use 0x10 it is cut to its last 25 behind three
    // dots, 28 in all. Flag 0x2 alone asks for a disk path, which a web document lacks, so it
    // gives "[Untitled]"; 0x0A gives the address instead. Adding 0x400 turns "[Untitled]" into an
    // empty name and leaves a real one alone.
    const Case cases[] = {
        {onDisk.get(), 0x1, "name.html"},
        {onDisk.get(), 0x2, path},
        {onDisk.get(), 0x10, "name.html"},
        {onDisk.get(), 0x800, QString::fromStdString(files_.string())},
        {untitled.get(), 0x2, "[Untitled]"},
        {untitled.get(), 0x402, ""},
        {untitled.get(), 0x10, "[Untitled]"},
        {web.get(), 0x0A, origin->URL.toQString()},
        {web.get(), 0x200, origin->URL.toQString()},
        {web.get(), 0x40A, origin->URL.toQString()},
        {web.get(), 0x2, "[Untitled]"},
        {web.get(), 0x10, "...-page-name-of-thirty.html"},
    };
    // One string serves all the calls, so a name left over from the case before would show up as a
    // wrong result.
    StrStoreW name;
    for (const Case& c : cases)
        EXPECT_EQ(c.document->GetFileName(name, c.flags).toQString(), c.name) << std::hex << c.flags;

    // The modified mark belongs to the tab caption alone.
    onDisk->EditDocument->setText(u"changed");
    EXPECT_EQ(onDisk->GetFileName(name, fileinfoclass::kNameTabCaption).toQString(), "name.html**");
    constexpr uint32_t kNoMark = fileinfoclass::kNameNoModifiedMark;
    EXPECT_EQ(onDisk->GetFileName(name, fileinfoclass::kNameTabCaption | kNoMark).toQString(), "name.html");
    EXPECT_EQ(onDisk->GetFileName(name, fileinfoclass::kNamePath | kNoMark).toQString(), path);
    // The text is still modified here and no flag suppresses the mark, yet the path comes back
    // without it.
    EXPECT_EQ(onDisk->GetFileName(name, fileinfoclass::kNamePath | fileinfoclass::kNameNoUntitled).toQString(), path);

    EXPECT_EQ(onDisk->GetQuotedName(name, fileinfoclass::kQuoteName).toQString(), "\"name.html\"");
    EXPECT_EQ(web->GetQuotedName(name, fileinfoclass::kQuoteName).toQString(),
              "\"...-page-name-of-thirty.html\" [" + origin->URL.toQString() + "]");
    EXPECT_EQ(web->GetQuotedName(name, 0).toQString(), "");
    EXPECT_TRUE(web->IsWebOnly());
    EXPECT_TRUE(web->HasSource());
    EXPECT_FALSE(untitled->HasSource());
    EXPECT_EQ(QString::fromUtf16(web->GetString(fileinfoclass::kStringWebAddress)), origin->URL.toQString());
}

TEST_F(Documents, TheEncodingIsNamedFromTheEncodingList)
{
    auto document = Opened("enc.txt", "\xEF\xBB\xBFx");
    StrStoreW name(u"Opened");
    // The suffix is added to what the string already holds, while the two calls below replace its
    // contents.
    EXPECT_EQ(document->GetEncodingName(name, fileinfoclass::kEncodingSuffix).toQString(), "Opened [Unicode (UTF-8)].");
    // This number is not in the encoding list. No name is found, so the brackets go too and the
    // full stop is all that is left.
    document->CodePage = 99999;
    EXPECT_EQ(document->GetEncodingName(name, fileinfoclass::kEncodingInBrackets | fileinfoclass::kEncodingFullStop)
                  .toQString(),
              ".");
    // The encoding of the loaded page does not follow CodePage, which was just overwritten, and
    // still gives the encoding the file was read in.
    EXPECT_EQ(document->GetEncodingName(name, fileinfoclass::kEncodingOfLoadedPage).toQString(), "Unicode (UTF-8)");
}

// The first question counts as a change and refreshes the tabs once, the second does not. Each
// SetUnmodified call below turns the state round, so each adds one more refresh and returns the
// new state.
TEST_F(Documents, ModifiedStateRefreshesTheTabsOnlyWhenItChanges)
{
    auto document = NewDocument();
    const int before = form_->tabUpdates;
    EXPECT_TRUE(document->IsUnmodified());
    EXPECT_TRUE(document->IsUnmodified());
    EXPECT_EQ(form_->tabUpdates, before + 1);
    EXPECT_FALSE(document->SetUnmodified(false));
    EXPECT_EQ(form_->tabUpdates, before + 2);
    EXPECT_TRUE(document->SetUnmodified(true));
    EXPECT_EQ(form_->tabUpdates, before + 3);
}

// --- Type and schemes ----------------------------------------------------------------------------------------

TEST_F(Documents, TypesComeFromTheNameTheMimeTypeOrTheContent)
{
    auto css = Opened("site.css", "p { color: red }");
    css->AssignScheme();
    EXPECT_EQ(css->DocType, 11);
    EXPECT_EQ(css->EditDocument->activeSyntaxSchemeName(), "CSS");
    EXPECT_EQ(css->EditDocument->activeColorSchemeName(), "default");

    auto forced = Opened("forced.css", "p {}");
    // A content type set on the document wins over the file name: the .css file is treated as type
    // 1.
    forced->ContentType = 1;
    forced->AssignScheme();
    EXPECT_EQ(forced->DocType, 1);

    auto bare = Opened("README", "text");
    bare->AssignScheme();
    EXPECT_EQ(bare->DocType, 10);
    // For a name without an extension the type comes from this setting, and the change takes
    // effect at the next AssignScheme. Type 8 carries no syntax scheme.
    prg->Config->NoExtensionFileTypeID.setString(u"TEXTFILE");
    bare->AssignScheme();
    EXPECT_EQ(bare->DocType, 8);
    EXPECT_EQ(bare->EditDocument->activeSyntaxSchemeName(), "");

    struct Mime {
        const char16_t* mimeType;
        int32_t type;
    };
    // The address ends in "x" without an extension, so the MIME type decides. Letter case does not
    // matter, and text/html is known even with a charset behind it, whereas text/css with a
    // parameter ends up as type 7.
    for (const Mime& m : {Mime{u"text/html; charset=UTF-8", 1}, Mime{u"application/xhtml+xml", 1},
                          Mime{u"TEXT/CSS", 11}, Mime{u"text/css; charset=x", 7}}) {
        auto web = NewDocument();
        auto* origin = new fileinfoextraclass;
        origin->URL.setString(u"http://example.test/x");
        origin->MimeType.setString(m.mimeType);
        fileinfoextraclass* record = origin;
        web->AttachWebInfo(record, fileinfoclass::kKeepCodePage);
        web->AssignScheme();
        EXPECT_EQ(web->DocType, m.type) << QString::fromUtf16(m.mimeType).toStdString();
    }

    struct Content {
        const char16_t* text;
        int32_t type;
    };
    // These documents have neither a name nor a MIME type, so the text itself is examined. Plain
    // words match nothing and give 7.
    for (const Content& c : {Content{u"\n<html><body>", 1}, Content{u"function go() {}", 13},
                             Content{u"@media print { }", 11}, Content{u"just words", 7}}) {
        auto untitled = NewDocument();
        untitled->EditDocument->loadText(c.text);
        EXPECT_EQ(untitled->GetDocType(fileinfoclass::kAssignWhenNoType), c.type)
            << QString::fromUtf16(c.text).toStdString();
    }
    auto unknown = NewDocument();
    unknown->EditDocument->loadText(u"words");
    // Both fields are set to different values to show which one counts: ContentType 13 is
    // returned, not DocType 7.
    unknown->ContentType = 13;
    unknown->DocType = 7;
    EXPECT_EQ(unknown->GetDocType(0), 13);
}

TEST_F(Documents, SchemesFollowTheHighlightingSwitchesAndSetTheWordSeparators)
{
    auto html = Opened("page.html", "<p>x</p>");
    html->AssignScheme();
    EXPECT_EQ(html->EditDocument->activeSyntaxSchemeName(), "HTML");
    EXPECT_EQ(html->EditDocument->wordSeparators(), QStringLiteral("{}+-*()=,;><$[]^|'\""));
    EXPECT_EQ(html->EditDocument->maxLineLengthToParse(), prg->Interface->EditorMaxLineLengthToParse);

    prg->Config->EditorFlags40 &= ~prgconfigclass::kEditorFlags40SyntaxHighlighting;
    html->AssignScheme();
    EXPECT_EQ(html->EditDocument->activeSyntaxSchemeName(), "");
    // The general switch goes back on, so that the next check depends on the type's own
    // highlighting flag alone.
    prg->Config->EditorFlags40 |= prgconfigclass::kEditorFlags40SyntaxHighlighting;
    parserclass::Find(types_, parserclass::kFindByName, 0, u"HTML")->ParserFlags &= ~parserclass::kHighlighting;
    html->AssignScheme();
    EXPECT_EQ(html->EditDocument->activeSyntaxSchemeName(), "");
    // Highlighting that is switched off is not a missing scheme, so it must not bring up the
    // scheme error.
    EXPECT_TRUE(dialogs_.dialogs().empty());
}

TEST_F(Documents, AMissingSchemeIsReportedOncePerRun)
{
    // An empty collection makes the lookup fail for both documents below, but only one dialog may
    // come of it.
    form_->master.syntaxSchemes() = SchemeCollection(SchemeCollection::Kind::Syntax);
    auto first = Opened("one.html", "<p>");
    auto second = Opened("two.html", "<p>");
    first->AssignScheme();
    second->AssignScheme();
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].caption, "Markvane: Scheme Error");
    EXPECT_TRUE(dialogs_.dialogs()[0].content.startsWith("A problem occurred assigning a color and/or syntax scheme."));
    EXPECT_TRUE(dialogs_.dialogs()[0].content.contains("\n\nMore info: "));
}

// The idle handler asks after every key: the text is read only as far as its
// first character that is not blank, and never as a whole, which would move
// Scintilla's gap from the caret to the end of the text.
TEST_F(Documents, ABlankTextIsToldWithoutReadingTheWholeText)
{
    auto document = NewDocument();
    EditDocument& text = *document->EditDocument;
    // 4,095 blanks put the next character at byte 4,095. U+3000 takes three bytes in UTF-8 and so
    // lies across byte 4,096; U+00E9 takes two and does the same. A piece decoded on its own would
    // see half a character there.
    const QString blanks(4095, u' ');
    // The words behind the NUL do not count for the rest of that line, but the line after it is
    // examined again: a blank there keeps the text blank, a "y" does not.
    const QString nulLine = QString(4090, u' ') + QChar(0) + QStringLiteral("not counted after a NUL\n");
    struct Case {
        QString text;
        bool blank;
    };
    const Case cases[] = {
        {blanks + QChar(0x3000) + QString(10000, u' '), true},   // a wide blank across the first piece's end
        {blanks + QChar(0x3000) + QString(10000, u' ') + u'x', false},
        {blanks + QChar(0xe9), false},
        {nulLine + u' ', true},
        {nulLine + u'y', false},
    };
    for (const Case& blank : cases) {
        text.loadText(blank.text);
        EXPECT_EQ(IsDocumentBlank(&text), blank.blank) << blank.text.size();
    }
    text.loadText(QStringLiteral("<p>a line of text</p>\n").repeated(50000));
    // Typing in the middle of about 1.1 million characters puts the gap there, the place from
    // which a whole read would move it.
    text.insertText(text.length() / 2, u"typed");
    // The counter also holds reads made by earlier code, so the test compares it before and after
    // and does not expect zero.
    const long reads = WholeTextReads();
    EXPECT_FALSE(IsDocumentBlank(&text));
    EXPECT_EQ(WholeTextReads(), reads);
}

TEST_F(Documents, PropertiesOfTheText)
{
    auto document = NewDocument();
    document->EditDocument->loadText(u"<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0\">\n<p>");
    EXPECT_TRUE(fileinfoclass::IsXhtml(document->EditDocument.get()));
    EXPECT_EQ(document->GetInfo(fileinfoclass::kInfoDocFlags), 1);
    // The DOCTYPE now stands in the third line, behind other text and in lower case, and the
    // document is not taken for XHTML.
    document->EditDocument->loadText(u"a\nb\n<!DOCTYPE xhtml>");
    EXPECT_EQ(document->GetInfo(fileinfoclass::kInfoDocFlags), 0);
    // No tool has run on this document, so there is no result, and the validation mode is -1.
    EXPECT_EQ(document->GetInfo(fileinfoclass::kInfoHasResult), 0);
    EXPECT_EQ(document->GetInfo(fileinfoclass::kInfoValidationMode), -1);

    EXPECT_TRUE(IsDocumentBlank(nullptr));
    document->EditDocument->loadText(u" \t\n\n  ");
    EXPECT_TRUE(IsDocumentBlank(document->EditDocument.get()));
    document->EditDocument->loadText(u" \n x");
    EXPECT_FALSE(IsDocumentBlank(document->EditDocument.get()));
    document->EditDocument->loadText(u"\u3000\u00a0\r\n\t");
    EXPECT_TRUE(IsDocumentBlank(document->EditDocument.get())) << "blanks outside ASCII are blank too";
    document->EditDocument->loadText(u" \u00e9");
    EXPECT_FALSE(IsDocumentBlank(document->EditDocument.get()));

    prg->Interface->EditorMaxLineLengthToParse = 5;
    document->EditDocument->loadText(u"abc\nabcdefgh\nab");
    bool computed = false;
    int32_t length = 0;
    int32_t line = 0;
    EXPECT_TRUE(document->HasLongLines(computed, length, line));
    EXPECT_TRUE(computed);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(line, 2);
    EXPECT_TRUE(document->HasLongLines(computed, length, line));
    EXPECT_FALSE(computed);

    // A page of short lines is told so without asking for each line's length.
    prg->Interface->EditorMaxLineLengthToParse = 2000;
    // A new document is used, so the answer kept by the one above plays no part. The 1,000 lines
    // have 12 characters each, 12,000 in all, so the total is far over the limit of 2,000 although
    // no line is.
    auto shortLines = NewDocument();
    shortLines->EditDocument->loadText(QStringLiteral("<p>caf\u00e9</p>\n").repeated(1000));
    const long reads = LineLengthReads();
    EXPECT_FALSE(shortLines->HasLongLines(computed, length, line));
    EXPECT_TRUE(computed);
    EXPECT_EQ(LineLengthReads(), reads);
}

TEST_F(Documents, ABadGetIntegerRequestIsReported)
{
    auto document = NewDocument();
    // Without a result the number of errors is -1. That is an ordinary answer and brings up no
    // dialog; the one dialog counted below belongs to the unknown selector 3.
    EXPECT_EQ(document->GetInteger(fileinfoclass::kGetErrors), -1);
    EXPECT_EQ(document->GetInteger(3), -1);   // no such selector
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].content, "Error in call to fileinfoclass::GetInteger(); bad getwhat value 3.");
    prg->Interface->Flags2V45 |= interfaceclass::kFlags2V45SortMessagesByType;
    EXPECT_EQ(document->GetInteger(fileinfoclass::kGetInitialSortState), 7);
}

// --- Engine jobs ------------------------------------------------------------------------------------------------

// A stand-in for the bound engine: what jobs were told, and a tool's output.
struct FakeEngine {
    // The table takes plain function pointers, so its lambdas cannot capture an object. The record
    // is therefore static, and the constructor empties it for each new fake.
    static inline std::vector<std::string> calls;

    FakeEngine()
    {
        calls.clear();
        EngineFunctions.ZOVSetInteger = [](int job, int id, int value) {
            calls.push_back("integer " + std::to_string(id) + "=" + std::to_string(value));
            return 0;
        };
        EngineFunctions.ZOVSetFlag = [](int, int id, unsigned mask, int on) {
            calls.push_back("flag " + std::to_string(id) + " " + std::to_string(mask) + "=" + std::to_string(on));
            return 0;
        };
        EngineFunctions.ZOVSetStringW = [](int, int id, const char16_t* text) {
            calls.push_back("string " + std::to_string(id) + "=" + QString::fromUtf16(text).toStdString());
            return 0;
        };
        // A job's output has three lines, and other numbers asked for are 5. The third line below
        // is null, which tests how a line without text is handled; the index must stay below 3.
        EngineFunctions.ZOVGetIntegerEZ = [](int, int id) { return id == zovengine::kOutputLineCount ? 3 : 5; };
        EngineFunctions.ZOVGetString2W = [](int, int, int index) -> const char16_t* {
            static const char16_t* const lines[] = {u"<P>", u"caf\u00e9", nullptr};
            return lines[index];
        };
        EngineFunctions.ZOVFreeHandle = [](int handle, int) {
            calls.push_back("free " + std::to_string(handle));
            return 0;
        };
    }
    // The table is global, so leaving it filled would let later tests call these functions.
    ~FakeEngine() { ClearEngineFunctions(); }
};

TEST_F(Documents, EngineJobsGetTheCodePageAndTheWebMetadata)
{
    // The fake is declared before the documents and so destroyed after them. A document that frees
    // its result on the way out still finds the function bound.
    FakeEngine engine;
    auto document = Opened("job.html", "\xEF\xBB\xBF<p>");
    // A handle of -1 means there is no job, and nothing at all is sent to the engine.
    document->SetupEngineJob(-1);
    EXPECT_TRUE(FakeEngine::calls.empty());
    document->SetupEngineJob(4);
    EXPECT_EQ(FakeEngine::calls, (std::vector<std::string>{"integer 5008=65001", "flag 2000 8388608=1"}));

    FakeEngine::calls.clear();
    auto* origin = new fileinfoextraclass;
    origin->Charset.setString(u"utf-8");
    origin->ContentType.setString(u"text/html; charset=utf-8");
    StrStoreW header(u"Server: test");
    origin->HeaderLines.addText(header, 0);
    fileinfoextraclass* record = origin;
    document->AttachWebInfo(record, 0);
    // The code page is set after the record is attached and differs from the record's charset. The
    // engine is told 28591 as the document's code page, and the received charset goes along
    // unchanged as a string of its own.
    document->CodePage = 28591;
    document->SetupEngineJob(4);
    EXPECT_EQ(FakeEngine::calls,
              (std::vector<std::string>{"integer 5008=28591", "flag 2000 8388608=1", "string 8006=utf-8",
                                        "string 8008=text/html; charset=utf-8", "string 8009=Server: test"}));
}

TEST_F(Documents, AToolsOutputReplacesTheTextAndTheResultGoesWithTheDocument)
{
    FakeEngine engine;
    auto document = Opened("tool.html", "<p>");
    document->CodePage = 1252;
    EXPECT_EQ(document->SetTextFromJob(9, fileinfoclass::kMarkModified), 0);
    // The two texts are joined by CR LF, and the null third line adds neither text nor a break at
    // the end.
    EXPECT_EQ(document->EditDocument->text(), QStringLiteral("<P>\r\ncaf\u00e9"));
    EXPECT_EQ(document->EditDocument->codePage(), 1252);
    EXPECT_TRUE(document->EditDocument->isModified());
    EXPECT_FALSE(document->EditDocument->canUndo());

    document->ResultHandle.Reset(12);
    // Errors and warnings are two numbers from the engine, 5 each in the fake, and the answer is
    // their sum.
    EXPECT_EQ(document->GetInteger(fileinfoclass::kGetErrorsAndWarnings), 10);
    EXPECT_TRUE(document->IsValidationCandidate());
    // Deleting the document frees its result handle exactly once. The comparison covers the whole
    // record, so a stray call made earlier would fail it too.
    document.reset();
    EXPECT_EQ(FakeEngine::calls, std::vector<std::string>{"free 12"});
}

// --- Versions ---------------------------------------------------------------------------------------------------

TEST_F(Documents, AtMostThreeOlderVersionsStayAndUndoRedoKeepsTheObjects)
{
    PointerArrayManagerW* list = prg->Volatile->Documents.get();
    // The document goes to the list as a plain pointer, so the test must not delete it. From then
    // on ownership moves between the list and the version chain.
    fileinfoclass* current = NewDocument().release();
    list->push(current);
    std::vector<fileinfoclass*> versions{current};
    for (int change = 1; change <= 4; ++change) {
        auto* next = new fileinfoclass(nullptr);
        // The new version first takes the old one as its PreviousVersion, and then the list slot
        // is given to the new one. The old pointer is still needed for finding the slot. The label
        // is stored with the older version, so "tool 4" ends up at versions[3].
        next->KeepLastMajorChange(current, (u"tool " + std::u16string(1, char16_t(u'0' + change))).c_str());
        list->setAt(next, uint32_t(list->indexOf(current)), false, false, PointerArrayManagerW::kKeepDense);
        versions.push_back(next);
        current = next;
    }
    // The fifth version cut the first.
    EXPECT_EQ(current->DocumentList, list);
    // Four changes make five objects, versions[0] to versions[4]. The current one keeps three
    // behind it, so the chain ends at versions[1]. The pointer in versions[0] must not be followed
    // any more.
    EXPECT_EQ(current->PreviousVersion.get(), versions[3]);
    EXPECT_EQ(versions[3]->PreviousVersion.get(), versions[2]);
    EXPECT_EQ(versions[2]->PreviousVersion.get(), versions[1]);
    EXPECT_EQ(versions[1]->PreviousVersion.get(), nullptr);
    EXPECT_EQ(versions[3]->ChangeLabel.toQString(), "tool 4");
    EXPECT_EQ(versions[3]->DocumentList, nullptr);

    // Undo: the older version takes the newer one's place and owns it.
    fileinfoclass* older = current->PreviousVersion.get();
    older->UndoLastMajorChange(current);
    list->setAt(older, uint32_t(list->indexOf(current)), false, false, PointerArrayManagerW::kKeepDense);
    EXPECT_EQ(older->NextVersion.get(), current);
    EXPECT_EQ(current->PreviousVersion.get(), nullptr);
    // The label has moved to the version that was undone, where a redo can find it.
    EXPECT_EQ(current->ChangeLabel.toQString(), "tool 4");
    EXPECT_EQ(older->DocumentList, list);

    // Redo gives back the same object.
    current->KeepLastMajorChange(older, nullptr);
    list->setAt(current, uint32_t(list->indexOf(older)), false, false, PointerArrayManagerW::kKeepDense);
    EXPECT_EQ(current->PreviousVersion.get(), older);
    EXPECT_EQ(older->NextVersion.get(), nullptr);
    EXPECT_EQ(older->ChangeLabel.toQString(), "tool 4");
    EXPECT_EQ(list->itemAs<fileinfoclass>(0), versions[4]);

    fileinfoclass::DeleteSnapshots(list);
    EXPECT_EQ(current->PreviousVersion.get(), nullptr);
}

TEST_F(Documents, ACopyTakesTheStateAndTheResultButNoWebOrigin)
{
    FakeEngine engine;
    auto original = Opened("orig.css", "a {}");
    original->AssignScheme();
    original->ResultHandle.Reset(7);
    auto* origin = new fileinfoextraclass;
    fileinfoextraclass* record = origin;
    original->AttachWebInfo(record, fileinfoclass::kKeepCodePage);
    // A size copied through 32 bits would arrive as 4.
    original->DiskSize = (uint64_t(1) << 32) + 4;   // the disk record goes over whole
    original->DiskTime = platform::FileTimeFromUInt64(133000000001234567ull);

    auto copy = NewDocument();
    EXPECT_EQ(copy->CopyFrom(nullptr, 0), -2);
    EXPECT_EQ(copy->CopyFrom(original.get(), fileinfoclass::kCopyNoDocumentList), 0);
    EXPECT_EQ(copy->Path.toQString(), original->Path.toQString());
    EXPECT_EQ(copy->DocType, 11);
    EXPECT_EQ(copy->DiskSize, original->DiskSize);
    EXPECT_EQ(platform::FileTimeToUInt64(copy->DiskTime), 133000000001234567ull);
    EXPECT_EQ(copy->DiskTimeKnown, 1);
    EXPECT_EQ(copy->EditDocument->activeSyntaxSchemeName(), "CSS");
    // The result handle moves to the copy and the original is left with -1, so two documents never
    // free the same result. The empty call record at the end confirms that nothing was freed
    // during the copy.
    EXPECT_EQ(copy->ResultHandle.get(), 7);
    EXPECT_EQ(original->ResultHandle.get(), -1);
    EXPECT_EQ(copy->DocumentList, nullptr);
    // The record was attached to the original just before, so it is the copying that takes it away
    // from there.
    EXPECT_EQ(original->WebOrigin, nullptr);
    EXPECT_TRUE(FakeEngine::calls.empty());
}

} // namespace
