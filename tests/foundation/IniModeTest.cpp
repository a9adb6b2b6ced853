/*
 * Drives OlmRegistryExW in INI mode, where keys become sections of a text file. A store loads the
 * file, an open picks the current section, and reads, writes and deletes act on the loaded object.
 * CloseAll saves what changed and drops that object, so the tests compare the file's text only
 * after closing, and the next open or key deletion loads the file again. Which error boxes were
 * already shown is process-wide state, so it is reset before each test.
 */
#include "foundation/OlmRegistryExW.h"
#include "foundation/SettingsKeys.h"

#include "platform/PathStyle.h"
#include "platform/RegistryTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Has no leading backslash; the section name copies the key text as it is, so the spelling here
// decides the section expected in the file texts below.
const QString kKey = QStringLiteral("Software\\Test");

class IniModeTest : public RegistryFolders {
protected:
    // The base class runs first also because root_ is used below. The shown-error bits outlive any
    // store, so a box shown in an earlier test would otherwise suppress the one a later test
    // expects.
    void SetUp() override
    {
        RegistryFolders::SetUp(); // a stray registry access must not reach the real one
        OlmRegistryExW::ResetIniErrorsShownForTests();
        iniPath_ = root_ / "zovoptions.ini";
        iniName_ = StrStoreW(QString::fromStdString(iniPath_.string()));
    }

    // A store in INI mode, its file loaded and no key open.
    std::unique_ptr<OlmRegistryExW> IniStore()
    {
        // The true only selects INI mode; SetIniFile then names the file and loads it. A test that
        // needs starting content must write the file before calling this. The check is an EXPECT
        // because a fatal ASSERT cannot be used in a function that returns a value.
        auto store = std::make_unique<OlmRegistryExW>(true);
        EXPECT_TRUE(store->SetIniFile(true, &iniName_));
        return store;
    }

    // Reads the disk, not the store, so changes show up here only after a CloseAll that saved
    // them.
    std::string IniText() const { return ReadText(iniPath_); }

    // Makes the saves of the INI file fail: the disk is full.
    void BlockSaving() { full_ = std::make_unique<FileSizeLimit>(0); }
    void AllowSaving() { full_.reset(); }

    // Null while saving is allowed. Being a member, it also ends with the fixture, so a test that
    // fails halfway does not leave the limit on for the next one.
    std::unique_ptr<FileSizeLimit> full_;
    std::filesystem::path iniPath_;
    StrStoreW iniName_;
    // Collects the message boxes of one test, so tests can count them and check text, caption and
    // style.
    MessageBoxRecorder boxes_;
};

// Builds the expected box text: "Cannot update " and a file f.ini give: Cannot update "f.ini".
std::u16string BoxText(const char16_t* before, const StrStoreW& file)
{
    return before + std::u16string(u"\"") + file.toQString().toStdU16String() + u"\".";
}

} // namespace

TEST_F(IniModeTest, KeysBecomeSectionsOfTheirRoot)
{
    auto store = IniStore();
    struct Case { HKEY root; QString key; QString section; };
    // The section is a root prefix, HCU_ or HLM_, followed by the key unchanged. A leading
    // backslash is kept, so "Software\Test" and "\Software\Test" are two different sections, and
    // an empty key gives the bare prefix.
    const Case cases[] = {
        {HKEY_CURRENT_USER, kKey, QStringLiteral("HCU_Software\\Test")},
        {HKEY_CURRENT_USER, QStringLiteral("\\Software\\Test"), QStringLiteral("HCU_\\Software\\Test")},
        {HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Wow6432Node"), QStringLiteral("HLM_SOFTWARE\\Wow6432Node")},
        {HKEY_CURRENT_USER, QString(), QStringLiteral("HCU_")},
    };
    for (const Case& c : cases) {
        store->SetRootKey(c.root);
        // Nothing has been written to the file yet, so this open and the read-only one below
        // succeed for sections that do not exist.
        EXPECT_TRUE(store->OpenKeyEx(c.key, false));
        EXPECT_EQ(store->CurrentSection(), c.section);
        EXPECT_TRUE(store->OpenKeyReadOnlyEx(c.key));
        EXPECT_EQ(store->CurrentSection(), c.section);
        EXPECT_EQ(store->Flags() & OlmRegistryExW::kFallbackKey, 0u); // no default profile in a file
    }
    // These roots have no section prefix. Opening reports that with an exception, while deleting a
    // key under them just returns false.
    for (HKEY root : {HKEY_USERS, HKEY_CLASSES_ROOT}) {
        store->SetRootKey(root);
        try {
            store->OpenKeyEx(kKey, true);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"OlmRegistryExW::OpenKeyIni(): bad RootKey");
        }
        EXPECT_FALSE(store->DeleteKeyEx(kKey));
    }

    // After closing, a stray write lands in a section of its own.
    store->SetRootKey(HKEY_CURRENT_USER);
    store->OpenKeyEx(kKey, true);
    store->CloseKeyEx();
    EXPECT_TRUE(store->WriteIntegerEx(QStringLiteral("Stray"), 1));
    EXPECT_TRUE(store->CloseAll());
    // The section of kKey was opened but received no value, so it does not appear in the file at
    // all.
    EXPECT_EQ(IniText(), "[Section_Error]\nStray=1\n\n");
}

TEST_F(IniModeTest, EveryFormButTheOpensNeedsAnOpenFile)
{
    auto store = IniStore();
    // Closing drops the loaded object but keeps the mode. That is the state the table below needs:
    // INI mode on, no file loaded.
    EXPECT_TRUE(store->CloseAll());
    EXPECT_FALSE(store->HasIniObject());
    EXPECT_TRUE(store->IsIniMode());

    using Call = std::function<void(OlmRegistryExW&)>;
    // The lambdas below capture this buffer and the text by reference, so both must outlive the
    // table. The size 8 passed to ReadStringEx is this array's length.
    char16_t buffer[8] = u"x";
    StrStoreW text(u"x");
    // Each overload throws its own number, so the message proves which one was reached. The three
    // WriteStringEx rows differ only in the type of the value: QString, StrStoreW and a plain
    // character pointer.
    const std::pair<const char16_t*, Call> cases[] = {
        {u"2011061705: ini is NULL", [](OlmRegistryExW& s) { s.DeleteKeyIfEmpty(kKey); }},
        {u"2011061706: ini is NULL", [](OlmRegistryExW& s) { bool v = true; s.ReadBoolEx(QStringLiteral("v"), v); }},
        {u"2011061709: ini is NULL", [](OlmRegistryExW& s) { int32_t v = 0; s.ReadIntegerEx(QStringLiteral("v"), v, 0); }},
        {u"2011061710: ini is NULL", [](OlmRegistryExW& s) { uint32_t v = 0; s.ReadIntegerEx(QStringLiteral("v"), v, 0); }},
        {u"2011061711: ini is NULL", [&](OlmRegistryExW& s) { s.ReadStringEx(QStringLiteral("v"), buffer, 8, 0); }},
        {u"2011061712: ini is NULL", [&](OlmRegistryExW& s) { s.ReadStringEx(QStringLiteral("v"), text, 0); }},
        {u"2011061300: ini is NULL", [](OlmRegistryExW& s) { s.ValueExistsEx(QStringLiteral("v")); }},
        {u"2011061716: ini is NULL", [](OlmRegistryExW& s) { s.WriteIntegerEx(QStringLiteral("v"), 1); }},
        {u"2011061717: ini is NULL", [](OlmRegistryExW& s) { s.WriteStringEx(QStringLiteral("v"), QStringLiteral("x"), 0); }},
        {u"2011061718: ini is NULL", [&](OlmRegistryExW& s) { s.WriteStringEx(QStringLiteral("v"), text, 0); }},
        {u"2011061720: ini is NULL", [](OlmRegistryExW& s) { s.WriteStringEx(QStringLiteral("v"), u"x", 0); }},
    };
    for (const auto& [message, call] : cases) {
        try {
            call(*store);
            ADD_FAILURE() << "no exception for " << QString::fromUtf16(message).toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
            EXPECT_EQ(std::u16string(e.ClassName()), u"Exception");
        }
    }
    // Unlike the calls in the table, deleting a value without a loaded file returns false instead
    // of throwing.
    EXPECT_FALSE(store->DeleteValueEx(QStringLiteral("v")));

    // The opens load the file again.
    EXPECT_TRUE(store->DeleteKeyEx(kKey));
    EXPECT_TRUE(store->HasIniObject());
    EXPECT_TRUE(store->CloseAll());
    EXPECT_TRUE(store->OpenKeyEx(kKey, false));
    EXPECT_TRUE(store->HasIniObject());
    EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(IniModeTest, TypedReadsWriteBackWithoutAFallback)
{
    // Written before IniStore() because that call loads the file. "$1F" is hexadecimal: 1 * 16 +
    // 15 gives the 31 expected below.
    WriteText(iniPath_, "[HCU_Software\\Test]\nYes=1\nNo=0\nWord=abc\nNumber=$1F\nText=present\nEmpty=\n");
    auto store = IniStore();
    ASSERT_TRUE(store->OpenKeyEx(kKey, true));

    enum Kind { Bool, Integer, String };
    // The entry is what the caller's variable holds before the read and serves as the default;
    // writes tells whether the read must add the value to the store. Flag bit 1 asks for a missing
    // value to be written back, and bit 2 exempts an empty default from that: "NewEmpty" is
    // written with flags 1 but not with 3.
    struct Case { Kind kind; const char* name; uint32_t flags; const char* entry; const char* expected; bool writes; };
    const Case cases[] = {
        {Bool, "Yes", 0, "0", "1", false},
        {Bool, "No", 0, "1", "0", false},
        {Bool, "Word", 0, "1", "1", false},          // not a number: the entry value
        {Bool, "NewBool", 0, "1", "1", true},        // always written back
        {Integer, "Number", 0, "5", "31", false},
        {Integer, "Word", 0, "5", "0", false},       // not a number reads as 0 here
        {Integer, "NewInt", 0, "5", "5", false},
        {Integer, "NewInt", 1, "5", "5", true},
        {String, "Text", 1, "d", "present", false},
        {String, "Empty", 3, "d", "", false},
        {String, "NewText", 0, "d", "d", false},
        {String, "NewText", 1, "d", "d", true},
        {String, "NewEmpty", 3, "", "", false},
        {String, "NewEmpty", 1, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
        const QString name = QString::fromLatin1(c.name);
        // Nothing is closed between the rows, so the counter carries over from earlier ones and
        // only its growth during this read is compared.
        const uint32_t before = store->UnsavedWrites();
        std::string result;
        if (c.kind == Bool) {
            bool value = std::string(c.entry) == "1";
            EXPECT_TRUE(store->ReadBoolEx(name, value));
            result = value ? "1" : "0";
        } else if (c.kind == Integer) {
            int32_t value = std::stoi(c.entry);
            EXPECT_TRUE(store->ReadIntegerEx(name, value, c.flags));
            result = std::to_string(value);
        } else {
            StrStoreW value(QString::fromLatin1(c.entry));
            EXPECT_TRUE(store->ReadStringEx(name, value, c.flags));
            result = value.toQString().toStdString();
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(store->UnsavedWrites() - before, c.writes ? 1u : 0u);
        // Names beginning with "New" are not in the file, so they exist afterwards only if the
        // read wrote them.
        EXPECT_EQ(store->ValueExistsEx(name), c.writes || !name.startsWith(u"New"));
        // Removes the written value so that each "New" name is missing again, whatever order the
        // rows are in.
        if (c.writes)
            store->DeleteValueEx(name);
    }
}

TEST_F(IniModeTest, FileIsWrittenOnlyWhenSomethingChanged)
{
    // The comment line and the lack of blank lines do not survive a save, as the text after the
    // first deletion shows. Finding this exact text again therefore proves that the file was not
    // rewritten.
    const std::string original = "; kept while nothing changes\n[HCU_Software\\Test]\nA=1\nB=2\n[HCU_Other]\nC=3\n";
    WriteText(iniPath_, original);
    auto store = IniStore();
    ASSERT_TRUE(store->OpenKeyEx(kKey, false));
    int32_t value = 0;
    // "A" exists, so there is no default to write back and the store stays unchanged despite the
    // flag.
    store->ReadIntegerEx(QStringLiteral("A"), value, OlmRegistryExW::kWriteBack);
    EXPECT_TRUE(store->CloseAll());
    EXPECT_EQ(IniText(), original);

    ASSERT_TRUE(store->OpenKeyEx(kKey, false));
    EXPECT_TRUE(store->DeleteValueEx(QStringLiteral("A")));
    // Deleting a value that does not exist counts as success too.
    EXPECT_TRUE(store->DeleteValueEx(QStringLiteral("never there")));
    EXPECT_TRUE(store->CloseAll());
    // The save drops the comment and puts a blank line after each section.
    EXPECT_EQ(IniText(), "[HCU_Software\\Test]\nB=2\n\n[HCU_Other]\nC=3\n\n");

    // No open is needed first: the deletion loads the file itself and, under the current root,
    // maps "Other" to the section HCU_Other.
    EXPECT_TRUE(store->DeleteKeyEx(QStringLiteral("Other")));
    EXPECT_TRUE(store->CloseAll());
    EXPECT_EQ(IniText(), "[HCU_Software\\Test]\nB=2\n\n");

    store->SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(store->OpenKeyEx(QStringLiteral("Empty"), true));
    // Writing a value and deleting it again leaves the section HLM_Empty without values, which is
    // the case DeleteKeyIfEmpty has to remove.
    EXPECT_TRUE(store->WriteStringEx(QStringLiteral("x"), QStringLiteral("1"), 0));
    EXPECT_TRUE(store->DeleteValueEx(QStringLiteral("x")));
    store->DeleteKeyIfEmpty(QStringLiteral("Empty"));
    store->SetRootKey(HKEY_CURRENT_USER);
    // This section still holds B, so it must stay. The call nevertheless leaves no key selected:
    // the current section is Section_Error afterwards, and a caller must open a key again before
    // writing.
    store->DeleteKeyIfEmpty(kKey);
    EXPECT_EQ(store->CurrentSection(), QStringLiteral("Section_Error"));
    EXPECT_TRUE(store->CloseAll());
    EXPECT_EQ(IniText(), "[HCU_Software\\Test]\nB=2\n\n");
}

TEST_F(IniModeTest, TheFileIsKeptFromOtherUsersWhenNewOrHoldingPasswords)
{
    struct Case {
        const char* what;
        std::optional<mode_t> before; // none: there is no file yet
        const char16_t* key;
        const char16_t* name;
        const char16_t* value;
        mode_t after;
    };
    // Two things restrict the file to its owner: being created by the save, whatever it holds, and
    // receiving a password that is not empty. Otherwise an existing file keeps its mode, so 0664
    // becomes 0600 with a proxy password, but 0644 stays 0644 when that password is empty.
    const Case cases[] = {
        {"a new file", std::nullopt, u"Software\\Test", u"A", u"1", 0600},
        {"an old file without passwords keeps its mode", 0644, u"Software\\Test", u"A", u"1", 0644},
        {"a web password", 0644, kOpenFromWebPasswordsKey, u"Item0", u"secret", 0600},
        {"the proxy password", 0664, kValidatorKey, u"ProxyPassword", u"secret", 0600},
        {"an empty proxy password", 0644, kValidatorKey, u"ProxyPassword", u"", 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts without a file; the one left by the previous row would bring its own
        // mode along.
        std::filesystem::remove(iniPath_);
        if (c.before) {
            WriteText(iniPath_, "");
            // The mode is set explicitly because the one given at creation depends on the
            // process's umask.
            ASSERT_EQ(::chmod(iniPath_.c_str(), *c.before), 0);
        }
        auto store = IniStore();
        ASSERT_TRUE(store->OpenKeyEx(QString::fromUtf16(c.key), true));
        EXPECT_TRUE(store->WriteStringEx(QString::fromUtf16(c.name), QString::fromUtf16(c.value), 0));
        EXPECT_TRUE(store->CloseAll());
        struct stat status;
        ASSERT_EQ(::stat(iniPath_.c_str(), &status), 0);
        // The mask cuts off the file type bits of st_mode and leaves the permission bits,
        // including set-id and sticky.
        EXPECT_EQ(status.st_mode & 07777, c.after);
    }
}

// The file holds one entry per line, so a line break inside a value would end the entry early and
// turn the rest into a line of its own. A lone CR, a lone LF and the pair are all refused, through
// each of the three overloads.
TEST_F(IniModeTest, LineBreaksAreRefusedInTheFileButKeptInTheRegistry)
{
    auto store = IniStore();
    ASSERT_TRUE(store->OpenKeyEx(kKey, true));
    ASSERT_TRUE(store->WriteStringEx(QStringLiteral("v"), QStringLiteral("old"), 0));
    // Taken after the accepted write; the refused ones must not raise it, and "old" must remain
    // the stored value.
    const uint32_t writes = store->UnsavedWrites();
    StrStoreW stored(u"two\nlines");
    EXPECT_FALSE(store->WriteStringEx(QStringLiteral("v"), QStringLiteral("a\r\nb"), 0));
    EXPECT_FALSE(store->WriteStringEx(QStringLiteral("v"), stored, 0));
    EXPECT_FALSE(store->WriteStringEx(QStringLiteral("v"), u"cr\r", 0));
    StrStoreW fallback(u"de\nfault");
    // Its write-back is refused too.
    EXPECT_FALSE(store->ReadStringEx(QStringLiteral("w"), fallback, OlmRegistryExW::kWriteBack));
    EXPECT_EQ(store->UnsavedWrites(), writes);
    EXPECT_TRUE(store->CloseAll());
    EXPECT_EQ(IniText(), "[HCU_Software\\Test]\nv=old\n\n");

    // Switching INI mode off needs no file name, whereas switching it on with a null name throws.
    // From here on the same calls go to the test registry, which keeps the line break.
    EXPECT_TRUE(store->SetIniFile(false, nullptr));
    EXPECT_FALSE(store->IsIniMode());
    ASSERT_TRUE(store->OpenKeyEx(kKey, true));
    EXPECT_TRUE(store->WriteStringEx(QStringLiteral("v"), stored, 0));
    StrStoreW back;
    EXPECT_TRUE(store->ReadStringEx(QStringLiteral("v"), back, 0));
    EXPECT_EQ(back.toQString(), QStringLiteral("two\nlines"));
    EXPECT_TRUE(store->CloseAll());
}

TEST_F(IniModeTest, ErrorBoxesShowOnceUntilASuccessfulSave)
{
    auto store = IniStore();
    struct Box { int kind; const char16_t* before; const char16_t* caption; };
    const Box kinds[] = {
        {OlmRegistryExW::kIniCannotUpdate, u"Cannot update ", u"Error - Cannot Update INI File"},
        {OlmRegistryExW::kIniCannotCreate, u"Cannot create needed object for ", u"Error - Cannot Create Object"},
        {OlmRegistryExW::kIniCannotRead, u"An exception occurred trying to read from ",
         u"Error - Cannot Read from Object"},
    };
    // The second round must add nothing, so six calls yield three boxes.
    for (int round = 0; round < 2; ++round)
        for (const Box& box : kinds)
            store->ShowIniErrorOnce(box.kind);
    store->ShowIniErrorOnce(0);   // no such kind
    store->ShowIniErrorOnce(4);
    ASSERT_EQ(boxes_.boxes().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes_.boxes()[i].text, BoxText(kinds[i].before, iniName_));
        EXPECT_EQ(boxes_.boxes()[i].caption, kinds[i].caption);
        EXPECT_EQ(boxes_.boxes()[i].style, platform::MB_ICONERROR);
    }
    // One bit per kind: 1 + 2 + 4 = 7. The unknown kinds 0 and 4 set none.
    EXPECT_EQ(OlmRegistryExW::IniErrorsShown(), 7u);

    // The bits belong to the process, not to one store.
    OlmRegistryExW other(false);
    other.ShowIniErrorOnce(OlmRegistryExW::kIniCannotUpdate);
    EXPECT_EQ(boxes_.boxes().size(), 3u);

    // A successful save clears them.
    ASSERT_TRUE(store->OpenKeyEx(kKey, true));
    // A close without changes does not write the file, so a value has to be stored to get a real
    // save.
    store->WriteIntegerEx(QStringLiteral("v"), 1);
    EXPECT_TRUE(store->CloseAll());
    EXPECT_EQ(OlmRegistryExW::IniErrorsShown(), 0u);
}

TEST_F(IniModeTest, FailedSavesReportOnceAndDropTheChanges)
{
    auto store = IniStore();
    // Reopens the key every time because CloseAll drops the loaded object whether the save
    // succeeds or not. The returned value is the result of the save.
    const auto saveOne = [&](const char* value) {
        EXPECT_TRUE(store->OpenKeyEx(kKey, true));
        EXPECT_TRUE(store->WriteStringEx(QStringLiteral("v"), QString::fromLatin1(value), 0));
        return store->CloseAll();
    };
    BlockSaving();
    EXPECT_FALSE(saveOne("lost"));
    // A failed save is not retried later: the pending change is forgotten together with the
    // object, and the next open starts from what is on disk.
    EXPECT_EQ(store->UnsavedWrites(), 0u);
    EXPECT_FALSE(store->HasIniObject());
    EXPECT_FALSE(saveOne("lost again"));
    // Both saves failed, but the second found the bit of this error already set and stayed silent.
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, BoxText(u"Cannot update ", iniName_));
    EXPECT_EQ(boxes_.boxes()[0].caption, u"Error - Cannot Update INI File");

    AllowSaving();
    // Apart from writing the file, this success clears the bit, so the next failure shows a box
    // again and the total becomes 2.
    EXPECT_TRUE(saveOne("saved"));
    EXPECT_EQ(IniText(), "[HCU_Software\\Test]\nv=saved\n\n");
    BlockSaving();
    EXPECT_FALSE(saveOne("lost at last"));
    EXPECT_EQ(boxes_.boxes().size(), 2u);
    AllowSaving();
    // The failed save left the previous content whole rather than an empty or half-written file.
    EXPECT_EQ(IniText(), "[HCU_Software\\Test]\nv=saved\n\n");
}

TEST_F(IniModeTest, FileThatCannotBeLoadedLeavesIniMode)
{
    OlmRegistryExW store(true);
    const StrStoreW empty;
    // The cast gives both list elements the same pointer type, without which the braced list would
    // not compile.
    for (const StrStoreW* name : {static_cast<const StrStoreW*>(nullptr), &empty}) {
        try {
            store.SetIniFile(true, name);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"filename is NULL or empty");
        }
    }

    auto ini = IniStore();
    // Drops the object loaded by IniStore(), so the next open has to go back to the disk and meets
    // the folder.
    EXPECT_TRUE(ini->CloseAll());
    std::filesystem::remove(iniPath_);
    std::filesystem::create_directories(iniPath_); // a folder cannot be loaded
    EXPECT_FALSE(ini->OpenKeyEx(kKey, true));      // five attempts, then the box
    // Giving up on the file also ends INI mode for this store, so a false result from an open can
    // mean that the mode has changed.
    EXPECT_FALSE(ini->IsIniMode());
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, BoxText(u"Cannot create needed object for ", iniName_));
    EXPECT_EQ(boxes_.boxes()[0].caption, u"Error - Cannot Create Object");
    EXPECT_EQ(boxes_.boxes()[0].style, platform::MB_ICONERROR);
}

// --- Placeholders ---------------------------------------------------------------------------

TEST_F(IniModeTest, PathPlaceholdersFollowThePathStyle)
{
    // The store gets drive and folder as its texts. The path is what the caller writes, stored is
    // its form in the file, and readBack is that form expanded again, which may differ from the
    // path in letter case.
    struct Case { platform::PathStyle style; const char16_t* drive; const char16_t* folder; const char16_t* path;
                  const char16_t* stored; const char16_t* readBack; };
    using platform::PathStyle;
    // The folder is tried before the drive: "c:\PROG\docs\a.htm" matches "C:\Prog\" without regard
    // to case and becomes "**:\docs\a.htm", while "C:\Other\b.htm" matches only the drive and
    // becomes "*:\Other\b.htm". Posix style compares case exactly, so "/opt/app/" is not the
    // folder "/opt/App/". An empty drive text matches every path and merely puts "*:" in front,
    // which also lets a path that itself begins with "*:" survive the round trip.
    const Case cases[] = {
        {PathStyle::Windows, u"C:", u"C:\\Prog\\", u"c:\\PROG\\docs\\a.htm", u"**:\\docs\\a.htm", u"C:\\Prog\\docs\\a.htm"},
        {PathStyle::Windows, u"C:", u"C:\\Prog\\", u"C:\\Other\\b.htm", u"*:\\Other\\b.htm", u"C:\\Other\\b.htm"},
        {PathStyle::Windows, u"C:", u"C:\\Prog\\", u"D:\\x.htm", u"D:\\x.htm", u"D:\\x.htm"},
        {PathStyle::Windows, u"", u"\\\\srv\\Prog\\", u"\\\\SRV\\prog\\a", u"**:\\a", u"\\\\srv\\Prog\\a"},
        {PathStyle::Windows, u"", u"\\\\srv\\Prog\\", u"C:\\x.htm", u"*:C:\\x.htm", u"C:\\x.htm"},
        // The folder token is "**:\" on every system; without drives every other path goes behind "*:".
        {PathStyle::Posix, u"", u"/opt/App/", u"/opt/App/docs/a.htm", u"**:\\docs/a.htm", u"/opt/App/docs/a.htm"},
        {PathStyle::Posix, u"", u"/opt/App/", u"/opt/app/docs/a.htm", u"*:/opt/app/docs/a.htm", u"/opt/app/docs/a.htm"},
        {PathStyle::Posix, u"", u"/opt/App/", u"/home/u/x.htm", u"*:/home/u/x.htm", u"/home/u/x.htm"},
        {PathStyle::Posix, u"", u"/opt/App/", u"*:odd", u"*:*:odd", u"*:odd"},
        {PathStyle::Posix, u"", u"/opt/App/", u"", u"*:", u""},
    };
    auto store = IniStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.path).toStdString());
        platform::ScopedPathStyle style(c.style);
        store->SetDriveText(StrStoreW(c.drive));
        store->SetFolderText(StrStoreW(c.folder));
        // The old text must disappear, since the flags do not ask for appending. The call returns
        // its target.
        StrStoreW made(u"old");
        EXPECT_EQ(&store->MakePathPlaceholders(made, StrStoreW(c.path), 0), &made);
        EXPECT_EQ(made.toQString(), QString::fromUtf16(c.stored));
        StrStoreW expanded(c.stored);
        // The result tells whether a token was replaced. In this table every stored form beginning
        // with an asterisk holds one.
        EXPECT_EQ(store->ExpandPathPlaceholders(expanded), std::u16string_view(c.stored).starts_with(u"*"));
        EXPECT_EQ(expanded.toQString(), QString::fromUtf16(c.readBack));

        // Through the file: written in placeholder form with flag 4, read back expanded.
        ASSERT_TRUE(store->OpenKeyEx(kKey, true));
        EXPECT_TRUE(store->WriteStringEx(QStringLiteral("Path"), c.path, OlmRegistryExW::kPathPlaceholders));
        StrStoreW raw, read;
        // Without the flag the text comes back unexpanded, which shows what the file really holds.
        EXPECT_TRUE(store->ReadStringEx(QStringLiteral("Path"), raw, 0));
        EXPECT_TRUE(store->ReadStringEx(QStringLiteral("Path"), read, OlmRegistryExW::kPathPlaceholders));
        EXPECT_EQ(raw.toQString(), QString::fromUtf16(c.stored));
        EXPECT_EQ(read.toQString(), QString::fromUtf16(c.readBack));
        StrStoreW defaulted(c.path);
        // The write-back too.
        const uint32_t readFlags = OlmRegistryExW::kWriteBack | OlmRegistryExW::kPathPlaceholders;
        EXPECT_TRUE(store->ReadStringEx(QStringLiteral("Missing"), defaulted, readFlags));
        EXPECT_TRUE(store->ReadStringEx(QStringLiteral("Missing"), raw, 0));
        EXPECT_EQ(raw.toQString(), QString::fromUtf16(c.stored));
        // The next row needs this value to be missing again, or it would read this row's path
        // instead of writing its own default.
        EXPECT_TRUE(store->DeleteValueEx(QStringLiteral("Missing")));
    }
}

TEST_F(IniModeTest, PlaceholderEdgeCases)
{
    platform::ScopedPathStyle style(platform::PathStyle::Posix);
    auto store = IniStore();
    store->SetFolderText(StrStoreW(u"/opt/App/"));

    // "*:" with no drive text drops the token. Files of earlier versions hold
    // "**:/" for the folder and other paths without a token: both read as before.
    struct Expand { const char16_t* stored; bool replaced; const char16_t* path; };
    // The folder token needs a separator of either kind after "**:", so "**:a" stays as it is, and
    // so does a lone asterisk. An unreplaced text must come back unchanged.
    const Expand expands[] = {
        {u"*:/home/u/x", true, u"/home/u/x"},
        {u"**:\\a", true, u"/opt/App/a"},
        {u"**:/a", true, u"/opt/App/a"},
        {u"/home/u/x", false, u"/home/u/x"},
        {u"**:a", false, u"**:a"},
        {u"*", false, u"*"},
        {u"", false, u""},
    };
    for (const Expand& e : expands) {
        StrStoreW path(e.stored);
        EXPECT_EQ(store->ExpandPathPlaceholders(path), e.replaced);
        EXPECT_EQ(path.toQString(), QString::fromUtf16(e.path));
    }

    // Appending, and a target that is the source.
    StrStoreW target(u"list:");
    store->MakePathPlaceholders(target, StrStoreW(u"/opt/App/a"), OlmRegistryExW::kAppend);
    EXPECT_EQ(target.toQString(), QStringLiteral("list:**:\\a"));
    StrStoreW same(u"/opt/App/b");
    // Source and target are the same object, so the source must not be cleared before it has been
    // read.
    store->MakePathPlaceholders(same, same, 0);
    EXPECT_EQ(same.toQString(), QStringLiteral("**:\\b"));

    // An empty folder text matches nothing (only the empty drive text matches).
    store->SetFolderText(StrStoreW());
    // The target still holds the appended list, which flags 0 replace. If the empty folder text
    // counted as a prefix, every path would get the folder token.
    store->MakePathPlaceholders(target, StrStoreW(u"/x"), 0);
    EXPECT_EQ(target.toQString(), QStringLiteral("*:/x"));

    // Outside INI mode nothing is replaced.
    OlmRegistryExW registry(false);
    // The folder text is set here as well, so INI mode being off is the only thing that can
    // prevent the replacement. Making placeholders then is a plain copy.
    registry.SetFolderText(StrStoreW(u"/opt/App/"));
    StrStoreW path(u"**:/a");
    EXPECT_FALSE(registry.ExpandPathPlaceholders(path));
    EXPECT_EQ(path.toQString(), QStringLiteral("**:/a"));
    registry.MakePathPlaceholders(path, StrStoreW(u"/opt/App/a"), 0);
    EXPECT_EQ(path.toQString(), QStringLiteral("/opt/App/a"));
}
