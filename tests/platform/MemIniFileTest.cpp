/*
 * Checks TMemIniFile against real files in a temporary folder: how text is parsed and decoded, how
 * numbers are read, what UpdateFile writes, and what is left on disk when a save fails or is
 * killed. The usual test writes raw bytes, lets the constructor load them, works on the object in
 * memory and compares the bytes after UpdateFile. Cases that need a full disk, an unprivileged
 * user or a sudden death run in a forked child, which reports through its exit status or a pipe,
 * so the test program itself keeps its limits, its user and its life.
 */
#include "platform/MemIniFile.h"

#include "platform/AtomicFile.h"
#include "platform/CodePages.h"
#include "support/SaveTemporaries.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes the bytes as they are, with no line-end translation. A failed ASSERT leaves only this
// helper, so the calling test goes on.
void WriteBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// A file that cannot be opened gives a marker text, so that it does not compare equal to an empty
// file.
std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

// Permission bits only, without the file type. stat follows links; if it fails, the zeroed
// structure gives mode 0.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

class MemIniFileTest : public testing::Test {
protected:
    QString PathOf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // New for each test, as googletest builds one fixture object per test, and removed with it.
    QTemporaryDir dir_;
};

} // namespace

TEST_F(MemIniFileTest, ParsesSectionsAndValuesLikeTheClassLibrary)
{
    const QString path = PathOf("parse.ini");
    // Line ends are mixed: CRLF, LF and, after =unnamed, a lone CR. [MAIN] reopens [Main], and as
    // the [Broken line opens nothing, y=2 lands in Main as well.
    WriteBytes(path, "orphan=before any section\r\n"
                     "[Main]\r\n"
                     "  Name = Value with = sign  \r\n"
                     "; a comment=ignored\r\n"
                     "\r\n"
                     "line without equals sign\n"
                     "Empty=\n"
                     "=unnamed\r"
                     "name=second value of a repeated name\n"
                     "[ other ]\n"
                     "x=1\n"
                     "[MAIN]\n"
                     "Later=merged into the first section\n"
                     "[Broken\n"
                     "y=2\n");
    TMemIniFile ini(path);
    // A null value means the name must not exist and the default comes back. That differs from
    // Empty, which exists and returns its empty text.
    struct Case { const char* section; const char* name; const char* value; };
    const Case cases[] = {
        {"main", "NAME", "Value with = sign"}, // trimmed, split at the first "=", any case
        {"Main", "Empty", ""},
        {"Main", "", "unnamed"},               // a lone CR ends a line too
        {"Main", "Later", "merged into the first section"},
        {" other ", "x", "1"},                 // section names keep their blanks
        {"Main", "[Broken", nullptr},          // not a section line: "[Broken" has no "="
        {"Main", "y", "2"},
        {"Main", "orphan", nullptr},
        {"Main", "line without equals sign", nullptr},
        {"Main", "; a comment", nullptr},
    };
    for (const Case& c : cases) {
        const QString section = QString::fromLatin1(c.section), name = QString::fromLatin1(c.name);
        SCOPED_TRACE(std::string(c.section) + "/" + c.name);
        EXPECT_EQ(ini.ValueExists(section, name), c.value != nullptr);
        EXPECT_EQ(ini.ReadString(section, name, QStringLiteral("dflt")),
                  c.value ? QString::fromLatin1(c.value) : QStringLiteral("dflt"));
    }
    // Names come in file order under their first spelling. The second name= line adds no entry and
    // leaves the first value in place.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("MAIN")),
              QStringList({"Name", "Empty", "", "Later", "y"}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("main")),
              QStringList({"Name=Value with = sign", "Empty=", "=unnamed", "Later=merged into the first section", "y=2"}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("main")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("other")));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("nothing")).isEmpty());
}

TEST_F(MemIniFileTest, ReadsByteOrderMarksUtf8AndTheAnsiCodePage)
{
    const std::u16string text = u"[S]\nv=caf\u00E9 \u4E2D\n";
    std::string utf8, utf16le, utf16be;
    platform::CodePages::Encode(text.data(), text.size(), platform::CodePages::kUtf8, utf8);
    platform::CodePages::Encode(text.data(), text.size(), platform::CodePages::kUtf16LE, utf16le);
    platform::CodePages::Encode(text.data(), text.size(), platform::CodePages::kUtf16BE, utf16be);
    const std::string ansiBytes = "[S]\nv=caf\xE9\n"; // not valid UTF-8
    std::u16string ansiValue, overlongValue;
    // The expected text is computed with the code page the reader should use, so the test does not
    // depend on which one kAnsi stands for.
    platform::CodePages::Decode("caf\xE9", 4, platform::CodePages::kAnsi, ansiValue);
    platform::CodePages::Decode("\xC0\xAF", 2, platform::CodePages::kAnsi, overlongValue);

    struct Case { const char* label; std::string bytes; std::u16string value; };
    // E9 opens a three-byte UTF-8 sequence but a line feed follows, and C0 AF is a two-byte form
    // of a slash, which UTF-8 forbids. Either one makes the file be read in the ANSI code page.
    const Case cases[] = {
        {"utf-8 without mark", utf8, u"caf\u00E9 \u4E2D"},
        {"utf-8 with mark", "\xEF\xBB\xBF" + utf8, u"caf\u00E9 \u4E2D"},
        {"utf-16le with mark", "\xFF\xFE" + utf16le, u"caf\u00E9 \u4E2D"},
        {"utf-16be with mark", "\xFE\xFF" + utf16be, u"caf\u00E9 \u4E2D"},
        {"ansi", ansiBytes, ansiValue},
        {"overlong utf-8 is not utf-8", "[S]\nv=\xC0\xAF\n", overlongValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = PathOf("enc.ini");
        WriteBytes(path, c.bytes);
        TMemIniFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("V"), QString()).toStdU16String(), c.value);
    }
}

// UTF-8 has no valid form for a lone surrogate, so a file with one is saved as UTF-16: in the byte
// order it had, or little-endian when it is new.
TEST_F(MemIniFileTest, LoneSurrogatesSurviveASave)
{
    using platform::CodePages::kUtf16BE;
    using platform::CodePages::kUtf16LE;
    // A high and a low surrogate without their partners in a section name, a
    // value name and a value; the pair in "ok" is a whole character.
    const QString section = QStringLiteral("HCU_S") + QChar(0xD800);
    const QString name = QString(QChar(0xDC00)) + QStringLiteral("n");
    // The x keeps the two halves apart; side by side they would form a valid pair and prove
    // nothing about lone ones.
    const QString value = QStringLiteral("v") + QChar(0xDBFF) + QStringLiteral("x") + QChar(0xDFFF);
    // Written in the layout UpdateFile produces, with an empty line after the section, so loading
    // and saving must give back the same bytes.
    const std::u16string text = u"[" + section.toStdU16String() + u"]\n" + name.toStdU16String() + u"=" +
                                value.toStdU16String() + u"\nok=\U0001F600\n\n";
    const auto utf16 = [&](int32_t codePage, const char* mark) {
        std::string bytes;
        platform::CodePages::Encode(text.data(), text.size(), codePage, bytes);
        return mark + bytes;
    };
    // An empty before stands for no file at all; the values are then set by calls instead of being
    // loaded.
    struct Case { const char* label; std::string before; std::string after; };
    const Case cases[] = {
        {"utf-16le file", utf16(kUtf16LE, "\xFF\xFE"), utf16(kUtf16LE, "\xFF\xFE")},
        {"utf-16be file keeps its byte order", utf16(kUtf16BE, "\xFE\xFF"), utf16(kUtf16BE, "\xFE\xFF")},
        {"new file", "", utf16(kUtf16LE, "\xFF\xFE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = PathOf("lone.ini");
        // The cases share one path, so the file of the previous case has to go first.
        QFile::remove(path);
        if (!c.before.empty())
            WriteBytes(path, c.before);
        {
            TMemIniFile ini(path);
            if (c.before.empty()) {
                ini.WriteString(section, name, value);
                ini.WriteString(section, QStringLiteral("ok"), QString::fromStdU16String(u"\U0001F600"));
            }
            ini.UpdateFile();
        }
        EXPECT_EQ(ReadBytes(path), c.after);
        TMemIniFile reloaded(path);
        EXPECT_EQ(reloaded.ReadString(section, name, QString()), value);
        EXPECT_EQ(reloaded.ReadSection(section), QStringList({name, QStringLiteral("ok")}));
    }

    // Without lone surrogates a UTF-16 file is written as UTF-8, as always.
    const QString path = PathOf("plain16.ini");
    const std::u16string plain = u"[S]\nv=caf\u00E9 \U0001F600\n\n";
    std::string bytes;
    platform::CodePages::Encode(plain.data(), plain.size(), kUtf16LE, bytes);
    WriteBytes(path, "\xFF\xFE" + bytes);
    // No value is changed, yet the save rewrites the file, here in another encoding and without a
    // mark.
    TMemIniFile(path).UpdateFile();
    EXPECT_EQ(ReadBytes(path), "[S]\nv=caf\xC3\xA9 \xF0\x9F\x98\x80\n\n");
}

TEST_F(MemIniFileTest, IntegersAndBooleans)
{
    const QString path = PathOf("numbers.ini");
    struct Case { const char* text; int32_t value; };
    // Hexadecimal may fill 32 bits, so $FFFFFFFF reads as -1, while $100000000 needs a 33rd bit
    // and is refused. Decimal stops at the signed range, so 2147483648 is refused too. 99 is the
    // default passed below and marks the refused texts.
    const Case cases[] = {
        {"12", 12},           {"-5", -5},           {"+7", 7},
        {"$FF", 255},         {"0x1f", 31},         {"-$10", -16},
        {"$FFFFFFFF", -1},    {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 99},   {"$100000000", 99},   {"abc", 99},
        {"12a", 99},          {"0x", 99},           {"$", 99},
        {"-", 99},            {"1 2", 99},          {"", 99},
    };
    std::string file = "[N]\n";
    // Row i is stored under the name v followed by i, so the first line is v0=12.
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "v" + std::to_string(i) + "=" + cases[i].text + "\n";
    WriteBytes(path, file);
    TMemIniFile ini(path);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString name = QStringLiteral("v%1").arg(i);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("N"), name, 99), cases[i].value) << cases[i].text;
        // Refused texts expect true here, the default passed, which fits because their 99 is not
        // zero.
        EXPECT_EQ(ini.ReadBool(QStringLiteral("N"), name, true), cases[i].value != 0) << cases[i].text;
    }
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("N"), QStringLiteral("missing"), -3), -3);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("missing"), false));

    ini.WriteBool(QStringLiteral("N"), QStringLiteral("b"), true);
    ini.WriteInteger(QStringLiteral("N"), QStringLiteral("i"), -42);
    EXPECT_EQ(ini.ReadString(QStringLiteral("N"), QStringLiteral("b"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("N"), QStringLiteral("i"), QString()), QStringLiteral("-42"));
}

TEST_F(MemIniFileTest, WritesKeepOrderAndFirstSpellingAndRoundTrip)
{
    const QString path = PathOf("order.ini");
    WriteBytes(path, "[B]\nz=1\n[A]\nKeep=old\n");
    {
        TMemIniFile ini(path);
        // Finds [A] and Keep in any case and changes the value only; the file's own spelling
        // stays.
        ini.WriteString(QStringLiteral("a"), QStringLiteral("KEEP"), QStringLiteral("new"));
        ini.WriteString(QStringLiteral("A"), QStringLiteral("added"), QStringLiteral("\u00FCml\u00E4ut"));
        ini.WriteString(QStringLiteral("C"), QStringLiteral("x"), QString());
        // A new name joins the end of its own section, so y follows z in [B] although [C] has been
        // added since.
        ini.WriteString(QStringLiteral("b"), QStringLiteral("y"), QStringLiteral("2"));
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadBytes(path), "[B]\nz=1\ny=2\n\n[A]\nKeep=new\nadded=\xC3\xBCml\xC3\xA4ut\n\n[C]\nx=\n\n");

    TMemIniFile ini(path);
    // Names are matched in any case here too, and deleting what is not there does nothing.
    ini.DeleteKey(QStringLiteral("b"), QStringLiteral("Z"));
    ini.DeleteKey(QStringLiteral("b"), QStringLiteral("never there"));
    ini.EraseSection(QStringLiteral("a"));
    ini.EraseSection(QStringLiteral("never there"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("B")), QStringList({"y"}));
    // An empty stored value counts as present, so the default d is not returned.
    EXPECT_EQ(ini.ReadString(QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("d")), QString());
    // Erasing gave up the old place in the order: the section made anew comes last, after [C].
    ini.WriteString(QStringLiteral("A"), QStringLiteral("again"), QStringLiteral("1"));
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(path), "[B]\ny=2\n\n[C]\nx=\n\n[A]\nagain=1\n\n");
}

// A break inside a text would be read back as the start of a new line, and so as another value or
// section. CR and LF both count, as either ends a line at load.
TEST_F(MemIniFileTest, RefusesLineBreaksWithoutChangingAnything)
{
    TMemIniFile ini(PathOf("breaks.ini"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("v"), QStringLiteral("old"));
    const QString texts[] = {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("\r\n")};
    for (const QString& bad : texts) {
        EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("v"), bad), Exception);
        EXPECT_THROW(ini.WriteString(QStringLiteral("S"), bad, QStringLiteral("x")), Exception);
        EXPECT_THROW(ini.WriteString(bad, QStringLiteral("v"), QStringLiteral("x")), Exception);
    }
    // A throw that came after a partial change would show here as an extra name or a lost old
    // value.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("S")), QStringList({"v=old"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("S")).size(), 1);
}

// The constructor itself refuses these paths, so that changes are not taken in first and lost at
// the save.
TEST_F(MemIniFileTest, FilesThatCannotBeSavedAreRefusedAtLoad)
{
    const QString missing = PathOf("missing.ini");
    TMemIniFile fresh(missing); // a missing file is an empty object...
    EXPECT_FALSE(fresh.SectionExists(QStringLiteral("x")));
    fresh.WriteString(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b"));
    fresh.UpdateFile(); // ...and the first save creates it
    EXPECT_EQ(ReadBytes(missing), "[x]\na=b\n\n");

    const QString readOnly = PathOf("readonly.ini");
    WriteBytes(readOnly, "[x]\na=b\n");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    EXPECT_THROW(TMemIniFile{readOnly}, Exception); // also for root: no write bit at all

    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ini")));
    EXPECT_THROW(TMemIniFile{PathOf("folder.ini")}, Exception);
    EXPECT_THROW(TMemIniFile{QString()}, Exception);
}

TEST_F(MemIniFileTest, SaveKeepsPermissionsAndLinksAndLeavesNoTemporaries)
{
    const QString real = PathOf("real.ini");
    const QString link = PathOf("link.ini");
    WriteBytes(real, "[x]\na=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    // The target is relative and resolves from the link's own folder.
    ASSERT_EQ(::symlink("real.ini", QFile::encodeName(link).constData()), 0);
    // A temporary file left by a process that no longer runs, and one of a live process.
    pid_t dead = fork();
    // _exit skips the exit handlers and unflushed buffers copied from the parent.
    if (dead == 0)
        _exit(0);
    // Until it is waited for, an ended child stays as a zombie and its process number still counts
    // as in use.
    waitpid(dead, nullptr, 0);
    // Asks AtomicFile for the name a given process would use, built from the real file and not
    // from the link.
    const auto temporary = [&](pid_t writer) {
        return QFile::decodeName(
            QByteArray::fromStdString(platform::AtomicFile::TemporaryPath(QFile::encodeName(real).toStdString(), writer, 0)));
    };
    // Of these two only the dead writer's file may be cleared; process 1 runs as long as the
    // system does, so its file must survive.
    WriteBytes(temporary(dead), "partial");
    WriteBytes(temporary(1), "init is alive");

    TMemIniFile ini(link);
    ini.WriteString(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("2"));
    ini.UpdateFile();

    EXPECT_EQ(ReadBytes(real), "[x]\na=2\n\n");
    EXPECT_EQ(ModeOf(real), mode_t(0640));
    struct stat st {};
    // lstat looks at the link itself, which a save that renamed a new file over it would have
    // turned into a plain file.
    ASSERT_EQ(::lstat(QFile::encodeName(link).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name),
              QStringList({QFileInfo(temporary(1)).fileName(), "link.ini", "real.ini"}));
}

TEST_F(MemIniFileTest, FailedSaveThrowsAndKeepsTheOldFile)
{
    const QString path = PathOf("kept.ini");
    WriteBytes(path, "[x]\na=old\n");
    TMemIniFile ini(path);
    ini.WriteString(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("new"));
    // The disk is full: a file-size limit in a child, which holds for root too.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The new text takes 11 bytes, so a limit of 4 makes the writing fail. It holds in the
        // child only.
        const rlimit limit{4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        // By default this signal ends the process; ignored, the write fails with EFBIG instead,
        // which the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        try {
            ini.UpdateFile();
        } catch (const Exception& error) {
            // Exit status 0 is the expected error, 2 an error with another text and 1 a save that
            // did not throw.
            _exit(QString::fromStdU16String(error.Message()).endsWith(QStringLiteral(": File too large")) ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(path), "[x]\na=old\n");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.ini"}));

    const QString gone = PathOf("sub/gone.ini");
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sub")));
    // The file may be missing at load while its folder is there; the folder goes afterwards, so it
    // is the save that has to fail.
    TMemIniFile orphan(gone);
    ASSERT_TRUE(QDir(dir_.path()).rmdir(QStringLiteral("sub")));
    EXPECT_THROW(orphan.UpdateFile(), Exception);
}

// A folder the user may not write into, holding a file the user may write:
// the only way to save is in place. Root may write anywhere, so a child
// process drops to an unprivileged user for this case.
TEST_F(MemIniFileTest, SavesInPlaceWhenOnlyTheFileIsWritable)
{
    const QString folder = PathOf("locked");
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("locked")));
    const QString path = folder + QStringLiteral("/settings.ini");
    // The old text is longer than the new one, so writing in place without shortening the file
    // would leave a tail of it.
    WriteBytes(path, "[x]\na=1\nlong=a value that is longer than the new file\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // QTemporaryDir makes its folder for the owner alone, and the unprivileged child must be able
    // to pass through it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Group first: once the user is changed, the process may no longer change its group.
        // Status 3 sets this failure apart from 2, a load or save that threw.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        try {
            TMemIniFile ini(path);
            ini.DeleteKey(QStringLiteral("x"), QStringLiteral("long"));
            ini.WriteString(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("2"));
            ini.UpdateFile();
        } catch (const Exception&) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The folder's mode is put back before these checks, since a failed ASSERT returns at once and
    // the folder could then not be emptied without root.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(path), "[x]\na=2\n\n");
    EXPECT_EQ(ModeOf(path), mode_t(0666));
}

// --- A save killed at any moment ---------------------------------------------

namespace {

// Few values with long texts: a file of about 160 kB whose writing takes a
// while, and little work per value for the saver and the checks.
constexpr int kCrashValues = 16;
// Spreads the 16 values four to a section.
constexpr int kCrashSections = 4;

// Built on the first call and kept. The parent makes that call before it forks, so the children
// inherit the list and spend no time on it. Text 0 is -0-, then ten thousand times a, then a
// hyphen.
const QStringList& CrashPaddings()
{
    static const QStringList paddings = [] {
        QStringList list;
        for (int i = 0; i < kCrashValues; ++i)
            list.append(QStringLiteral("-%1-").arg(i) + QString(10000, QChar(u'a' + i % 26)) + u'-');
        return list;
    }();
    return paddings;
}

// Value 5 goes to Data1, since 5 % 4 is 1.
QString CrashSection(int i) { return QStringLiteral("Data") + QString::number(i % kCrashSections); }
QString CrashName(int i) { return QStringLiteral("V") + QString::number(i); }
// The generation at both ends, so a value cut short is noticed.
QString CrashValue(int generation, int i)
{
    // Generation 12 of value 3 reads 12-3-, then ten thousand times d, then -12.
    const QString number = QString::number(generation);
    return number + CrashPaddings()[i] + number;
}

// Replaces the number and all 16 values together, so that ConsistentGeneration can tell a file
// that mixes two generations from a whole one.
void WriteGeneration(TMemIniFile& ini, int generation)
{
    ini.WriteInteger(QStringLiteral("Meta"), QStringLiteral("Generation"), generation);
    for (int i = 0; i < kCrashValues; ++i)
        ini.WriteString(CrashSection(i), CrashName(i), CrashValue(generation, i));
}

// Runs in the child; never returns. The loaded file comes from the parent, so
// the child starts saving at once. It writes "r" on readyFd after its first
// complete save and "s" as each later save begins, so the parent can aim its
// kill at a save however busy the machine is.
[[noreturn]] void SaveForever(TMemIniFile& ini, int generation, int readyFd)
{
    try {
        for (bool first = true;; first = false) {
            // Counting starts one above the generation loaded, so each finished save raises the
            // number in the file.
            WriteGeneration(ini, ++generation);
            // Sent when the values are already set in memory, so that only the save itself is left
            // to do. Status 3 means the pipe failed, 2 that an Exception was thrown.
            if (!first && write(readyFd, "s", 1) != 1)
                _exit(3);
            ini.UpdateFile();
            if (first && write(readyFd, "r", 1) != 1)
                _exit(3);
        }
    } catch (const Exception&) {
        _exit(2);
    }
}

// The generation the file holds when every value belongs to it, else -1.
int ConsistentGeneration(const TMemIniFile& ini)
{
    const int generation = ini.ReadInteger(QStringLiteral("Meta"), QStringLiteral("Generation"), -1);
    int count = 0;
    // The count catches extra names as well as missing ones; the loop after it then compares each
    // value in full.
    for (int s = 0; s < kCrashSections; ++s)
        count += int(ini.ReadSection(CrashSection(s)).size());
    if (count != kCrashValues)
        return -1;
    for (int i = 0; i < kCrashValues; ++i)
        if (ini.ReadString(CrashSection(i), CrashName(i), QString()) != CrashValue(generation, i))
            return -1;
    return generation;
}

} // namespace

TEST_F(MemIniFileTest, SaverKilledAtRandomMomentsLeavesOldOrNewFile)
{
    const QString path = PathOf("crash.ini");
    {
        TMemIniFile ini(path);
        WriteGeneration(ini, 0);
        ini.UpdateFile();
    }
    // The kill is aimed at a later save: a random moment after its temporary
    // file appears, so it falls while the file is written or just after.
    const unsigned seed = std::random_device()();
    // A failure prints the seed, so the same pauses can be drawn again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pauseMicroseconds(0, 2500);
    // Loaded before the fork, so the child inherits the parsed object. Each later round starts
    // from what the last killed saver left.
    auto loaded = std::make_unique<TMemIniFile>(path);
    int lastGeneration = 0;
    int killedWhileSaving = 0; // rounds whose saver held a temporary file just before the kill
    const std::string folder = QFile::encodeName(dir_.path()).toStdString();
    constexpr int kKills = 200;
    // Waits up to 20 seconds for one byte. The answer is false on a timeout, on another byte, or
    // when the child has ended and closed its side.
    const auto readSignal = [](int fd, char expected) {
        pollfd readyPoll{fd, POLLIN, 0};
        char signal = 0;
        return poll(&readyPoll, 1, 20000) == 1 && read(fd, &signal, 1) == 1 && signal == expected;
    };
    for (int kills = 0; kills < kKills; ++kills) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            SaveForever(*loaded, lastGeneration, ready[1]);
        // With the parent's copy closed, a child that dies leaves the pipe without a writer, and
        // the read ends at once instead of waiting out the timeout.
        close(ready[1]);
        // The r proves that one new generation is on disk, the s that the next save is starting.
        const bool saved = readSignal(ready[0], 'r') && readSignal(ready[0], 's');
        if (saved) {
            QElapsedTimer waited;
            waited.start();
            // A short sleep between looks: a spinning parent took a core from
            // the saver and from the tests that run beside this one.
            while (!HoldsTemporaryIn(child, folder) && waited.elapsed() < 500)
                usleep(100);
            usleep(useconds_t(pauseMicroseconds(random)));
        }
        killedWhileSaving += HoldsTemporaryIn(child, folder);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ready[0]); // only now: a closed pipe would end the child by SIGPIPE
        // Checked only after the child is killed and waited for, so a failed ASSERT leaves no
        // saver running.
        ASSERT_TRUE(saved) << "after kill " << kills;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;

        loaded = std::make_unique<TMemIniFile>(path);
        const int generation = ConsistentGeneration(*loaded);
        // Greater, not equal: the child finished at least one save before its r. The file must
        // hold that generation or a later one, whole in either case.
        ASSERT_GT(generation, lastGeneration) << "after kill " << kills;
        lastGeneration = generation;
    }
    // Enough kills must land inside a save, or the test proves little.
    EXPECT_GT(killedWhileSaving, kKills / 10);
    std::printf("%d of %d savers were killed while saving\n", killedWhileSaving, kKills);

    // The next save clears the temporary files the killed savers left.
    loaded->UpdateFile();
    // Each saver was waited for, so its process number is no longer in use and its temporary file
    // counts as abandoned.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"crash.ini"}));
}
