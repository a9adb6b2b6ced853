/*
 * Drives a registry store that reads the current user's key, can fall back to the default profile,
 * keeps the caller's own value when neither helps, and may copy the outcome into the user's key.
 * The fixture seeds both hives before each test. The table tests read one value per row, close the
 * store and then inspect the user's key through a separate TRegistry, so the returned value and
 * the side effect are both checked. Later tests cover short buffers, missing and read-only keys,
 * deletion and a failing save. The last two turn to free functions that take a root key and a
 * subkey path.
 */
#include "foundation/OlmRegistryExW.h"

#include "platform/RegistryTestSupport.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>

#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The same path is used in the user's hive and in the default profile, which is what lets a read
// fall from one to the other.
const QString kTestKey = QStringLiteral("Software\\Test");

// The current user's hive is seeded through the registry class; the default
// profile, which the program may never write, through its file.
const char kDefaultProfile[] = "REGHIVE 1\n"
                               "[Software\\Test]\n"
                               "\"DefBool\"=dword:00000001\n"
                               "\"DefInt\"=dword:0000002a\n"
                               "\"DefText\"=\"from default\"\n"
                               "\"DefIntText\"=\"0x10\"\n"
                               "\"DefBad\"=\"abc\"\n"
                               "\"DefEmpty\"=\"\"\n"
                               "\"UserInt\"=dword:00000063\n";

// How the current user's key holds a value: "" when absent, else "dword:N" or "sz:text".
std::string UserValue(const QString& name, const QString& key = kTestKey)
{
    // Uses its own read-only TRegistry rather than the store under test, so the check cannot
    // create a key or write a value. A missing key and a missing value both give "".
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name))
        return "";
    switch (registry.GetDataType(name)) {
    // Integers are printed as signed, so a stored 4294967295 shows as "dword:-1" in the tables
    // below.
    case rdInteger: return "dword:" + std::to_string(registry.ReadInteger(name));
    case rdString: return "sz:" + registry.ReadString(name).toStdString();
    default: return "other";
    }
}

// Gives each test the same user key and default profile. The names tell where a value lives: those
// starting with User are in the user's key, those starting with Def only in the profile, and
// "Missing" is in neither. UserInt is in both, as 7 for the user and 0x63, which is 99, in the
// profile, so the number read shows which one was used.
class OlmRegistryExWTest : public RegistryFolders {
protected:
    // Each case starts from the seeded user key.
    static void ForgetWrittenValue(const QString& name)
    {
        // SetUp runs once per test, not per table row. Seeded values must therefore survive for
        // later rows, while a copy written by one row must go, or a later row for "DefInt" or
        // "Missing" would find it in the user's key.
        if (name.startsWith(u"User"))
            return;
        TRegistry user;
        user.OpenKey(kTestKey, false);
        user.DeleteValue(name);
    }

    void SetUp() override
    {
        RegistryFolders::SetUp();
        // The profile is put in place as a file before Restart(), so the registry calls that
        // follow meet it as written here.
        WriteText(DefaultUserHive(), kDefaultProfile);
        Restart();
        TRegistry user;
        // A fatal failure in SetUp keeps the test body from running, so no test works on a key
        // that was not seeded.
        ASSERT_TRUE(user.OpenKey(kTestKey, true));
        user.WriteBool(QStringLiteral("UserBool"), false);
        user.WriteInteger(QStringLiteral("UserInt"), 7);
        user.WriteInteger(QStringLiteral("UserNeg"), -1);
        user.WriteString(QStringLiteral("UserText"), QStringLiteral("mine"));
        user.WriteString(QStringLiteral("UserIntText"), QStringLiteral("12"));
        user.WriteString(QStringLiteral("UserBad"), QStringLiteral("abc"));
        const uint8_t blob[] = {1, 2, 3};
        user.WriteBinaryData(QStringLiteral("UserBlob"), blob, 3);
    }
};

} // namespace

TEST_F(OlmRegistryExWTest, BooleansFallBackAndAreAlwaysCopiedToTheUser)
{
    // entry is what the variable holds before the read and serves as the default; stored is what
    // the user's key must hold after the close, in the form UserValue returns.
    struct Case { bool fallback; const char* name; bool entry; bool expected; std::string stored; };
    const Case cases[] = {
        {true, "UserBool", true, false, "dword:0"},   // the user's value; nothing written
        {true, "DefBool", false, true, "dword:1"},    // from the default profile, copied
        {true, "Missing", true, true, "dword:1"},     // missing everywhere: the default is written
        {false, "DefBool", false, false, "dword:0"},  // no fallback: the default is written
        {true, "UserIntText", false, true, "sz:12"},  // text converted as a number
        {true, "UserBad", true, true, "sz:abc"},      // not a number: the entry value stays
        {true, "UserBlob", true, true, "other"},      // wrong type: the entry value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OlmRegistryExW store(c.fallback);
        ASSERT_TRUE(store.OpenKeyEx(kTestKey, true));
        bool value = c.entry;
        // The read returns true in all these rows, even for a missing value or one of the wrong
        // type, so only the variable and the stored value tell what happened.
        EXPECT_TRUE(store.ReadBoolEx(QString::fromLatin1(c.name), value));
        EXPECT_EQ(value, c.expected);
        EXPECT_TRUE(store.CloseAll());
        EXPECT_EQ(UserValue(QString::fromLatin1(c.name)), c.stored);
        ForgetWrittenValue(QString::fromLatin1(c.name));
    }
}

TEST_F(OlmRegistryExWTest, IntegersAndStringsFollowTheirWriteBackFlags)
{
    enum Kind { Integer, Unsigned, String };
    // Entry and expected values are texts so that one table can serve all three kinds; each branch
    // below converts them to its own type.
    struct Case { Kind kind; const char* name; uint32_t flags; const char* entry; const char* expected; std::string stored; };
    // The flags are bits that add up: 3 is the write-back with empty results left out, and 5 is
    // the write-back with the bit that has no effect here. Number texts may be decimal or
    // hexadecimal, so "12" reads as 12 and "0x10" as 16. UserNeg shows that -1 and 4294967295 are
    // the same 32 bits, read as signed or unsigned.
    const Case cases[] = {
        {Integer, "UserInt", 1, "5", "7", "dword:7"},            // the user's value wins over the profile's
        {Integer, "DefInt", 0, "5", "42", ""},                   // flag 0 writes nothing
        {Integer, "DefInt", 1, "5", "42", "dword:42"},           // flag 1 copies the profile's value
        {Integer, "Missing", 0, "5", "5", ""},
        {Integer, "Missing", 1, "5", "5", "dword:5"},            // or the default
        {Integer, "UserIntText", 0, "5", "12", "sz:12"},
        {Integer, "UserBad", 1, "5", "5", "sz:abc"},
        {Integer, "UserBlob", 1, "5", "5", "other"},
        {Integer, "DefIntText", 1, "5", "16", "dword:16"},
        {Integer, "DefBad", 1, "5", "5", "dword:5"},             // found but unreadable: the default is copied
        {Unsigned, "UserNeg", 0, "0", "4294967295", "dword:-1"},
        {Unsigned, "Missing", 1, "4294967295", "4294967295", "dword:-1"},
        {String, "UserText", 1, "d", "mine", "sz:mine"},
        {String, "DefText", 0, "d", "from default", ""},
        {String, "DefText", 1, "d", "from default", "sz:from default"},
        {String, "Missing", 1, "", "", "sz:"},
        {String, "Missing", 3, "", "", ""},                      // flag 2: an empty result is not written
        {String, "Missing", 3, "d", "d", "sz:d"},
        {String, "DefEmpty", 3, "d", "", ""},
        {String, "Missing", 5, "/opt/x", "/opt/x", "sz:/opt/x"}, // flag 4 means nothing to the registry
        {String, "UserInt", 1, "d", "d", "dword:7"},             // wrong type: the default stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
        OlmRegistryExW store(true);
        ASSERT_TRUE(store.OpenKeyEx(kTestKey, true));
        const QString name = QString::fromLatin1(c.name);
        std::string result;
        if (c.kind == Integer) {
            int32_t value = std::stoi(c.entry);
            EXPECT_TRUE(store.ReadIntegerEx(name, value, c.flags));
            result = std::to_string(value);
        } else if (c.kind == Unsigned) {
            // The entry 4294967295 does not fit a signed int, and std::stoi would throw on it, so
            // this branch needs std::stoul.
            uint32_t value = uint32_t(std::stoul(c.entry));
            EXPECT_TRUE(store.ReadIntegerEx(name, value, c.flags));
            result = std::to_string(value);
        } else {
            StrStoreW value(QString::fromLatin1(c.entry));
            EXPECT_TRUE(store.ReadStringEx(name, value, c.flags));
            result = value.toQString().toStdString();
        }
        EXPECT_EQ(result, c.expected);
        // The store is closed before the user's key is inspected, so the check sees the state that
        // remains after the whole round.
        EXPECT_TRUE(store.CloseAll());
        // For a value the user already has, this also proves that reading does not rewrite it: the
        // text "12" stays a text although it was read as a number.
        EXPECT_EQ(UserValue(name), c.stored);
        ForgetWrittenValue(name);
    }
}

TEST_F(OlmRegistryExWTest, StringBufferIsCutAndTerminated)
{
    OlmRegistryExW store(true);
    ASSERT_TRUE(store.OpenKeyEx(kTestKey, true));
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'x');
    // The size counts the terminator, so 5 leaves room for four units of "from default" and the
    // NUL. The unit after them must keep its mark.
    EXPECT_TRUE(store.ReadStringEx(QStringLiteral("DefText"), buffer, 5, 0));
    EXPECT_EQ(std::u16string(buffer), u"from");
    EXPECT_EQ(buffer[5], u'x');

    // Five units copy "dflt" together with its NUL. The buffer's content on entry is the default,
    // and a missing value leaves it as it is.
    std::copy_n(u"dflt", 5, buffer);
    EXPECT_TRUE(store.ReadStringEx(QStringLiteral("Missing"), buffer, 8, 0));
    EXPECT_EQ(std::u16string(buffer), u"dflt");

    // A size of 1 has room for the terminator alone. The read still succeeds and gives an empty
    // text.
    EXPECT_TRUE(store.ReadStringEx(QStringLiteral("UserText"), buffer, 1, 0));
    EXPECT_EQ(buffer[0], u'\0');

    // No room at all: nothing is read or written, before or after the buffer.
    for (int chars : {0, -1, INT32_MIN}) {
        std::fill(std::begin(buffer), std::end(buffer), u'x');
        // Starting in the middle leaves four marked units on either side, so a write made with a
        // zero or negative count would show up in the comparison, even in front of the pointer.
        EXPECT_FALSE(store.ReadStringEx(QStringLiteral("UserText"), buffer + 4, chars, OlmRegistryExW::kWriteBack));
        EXPECT_EQ(std::u16string(buffer, 8), u"xxxxxxxx");
    }
    EXPECT_FALSE(store.ReadStringEx(QStringLiteral("UserText"), nullptr, 8, 0));
}

TEST_F(OlmRegistryExWTest, MissingKeyOpensAndReadsStillFallBack)
{
    // The path works with or without a leading backslash: both forms must reach the profile's key
    // as well as the user's.
    for (const QString& key : {QStringLiteral("Software\\Test"), QStringLiteral("\\Software\\Test")}) {
        SCOPED_TRACE(key.toStdString());
        OlmRegistryExW store(true);
        store.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(store.OpenKeyEx(key, false));
        EXPECT_EQ(store.Flags() & OlmRegistryExW::kFallbackKey, OlmRegistryExW::kFallbackKey);
        int32_t value = 0;
        // DefInt exists only in the profile, so 42 can have come from nowhere else.
        EXPECT_TRUE(store.ReadIntegerEx(QStringLiteral("DefInt"), value, 0));
        EXPECT_EQ(value, 42);
    }

    // A user key that does not exist: the open still succeeds; reads come from
    // the profile, but a string write-back has no key to go to.
    OlmRegistryExW store(true);
    EXPECT_TRUE(store.OpenKeyEx(QStringLiteral("Software\\Test\\Nothing"), false));
    bool flag = false;
    EXPECT_TRUE(store.ReadBoolEx(QStringLiteral("DefBool"), flag));
    StrStoreW text(u"d");
    // The string read passes on the failed write-back as false and leaves the caller's text alone,
    // while the boolean read above returns true on the same missing key.
    EXPECT_FALSE(store.ReadStringEx(QStringLiteral("DefText"), text, OlmRegistryExW::kWriteBack));
    EXPECT_EQ(text.toQString(), QStringLiteral("d"));
    EXPECT_TRUE(store.CloseAll());
    TRegistry check;
    // Neither the open with false nor the attempted write-back may have created the key.
    EXPECT_FALSE(check.KeyExists(QStringLiteral("Software\\Test\\Nothing")));

    // Without the fallback, or away from the current user, the profile is not consulted.
    OlmRegistryExW plain(false);
    plain.OpenKeyEx(QStringLiteral("Software\\Test\\Nothing"), false);
    int32_t number = 5;
    EXPECT_TRUE(plain.ReadIntegerEx(QStringLiteral("DefInt"), number, 0));
    EXPECT_EQ(number, 5);
    EXPECT_EQ(plain.Flags() & OlmRegistryExW::kFallbackKey, 0u);

    OlmRegistryExW machine(true);
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    machine.OpenKeyEx(kTestKey, false);
    // The fallback belongs to the open, not to the object. The same store has it off under the
    // machine root, on again after reopening under the current user, and off once more after a
    // read-only open, although it was constructed with the fallback allowed.
    EXPECT_EQ(machine.Flags() & OlmRegistryExW::kFallbackKey, 0u);
    machine.SetRootKey(HKEY_CURRENT_USER);
    machine.OpenKeyEx(kTestKey, false);
    EXPECT_NE(machine.Flags() & OlmRegistryExW::kFallbackKey, 0u);
    EXPECT_TRUE(machine.OpenKeyReadOnlyEx(kTestKey));
    EXPECT_EQ(machine.Flags() & OlmRegistryExW::kFallbackKey, 0u);
}

TEST_F(OlmRegistryExWTest, ResetSwitchesTheFallbackAndReadOnlyOpensDoNotStickToTheStore)
{
    OlmRegistryExW store(false);
    EXPECT_EQ(store.Flags(), 0u);
    store.Reset(true, true);
    // kFallbackOn says only that the fallback is allowed. kFallbackKey is a separate bit, set when
    // an open really finds a profile key to fall back to.
    EXPECT_EQ(store.Flags(), OlmRegistryExW::kFallbackOn);
    store.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(store.OpenKeyReadOnlyEx(kTestKey));
    EXPECT_FALSE(store.WriteIntegerEx(QStringLiteral("Written"), 1)); // a read-only key
    store.Reset(false, true);
    EXPECT_EQ(store.Flags(), 0u);
    // The same store object must be able to write after a reset and a full open. If the read-only
    // mode of the earlier open stuck to it, the next write would fail.
    ASSERT_TRUE(store.OpenKeyEx(kTestKey, true));
    EXPECT_TRUE(store.WriteIntegerEx(QStringLiteral("Written"), 1));
    EXPECT_TRUE(store.CloseAll());
    EXPECT_EQ(UserValue(QStringLiteral("Written")), "dword:1");
}

TEST_F(OlmRegistryExWTest, DeletingKeysAndValues)
{
    TRegistry seed;
    ASSERT_TRUE(seed.OpenKey(QStringLiteral("Software\\Test\\Empty"), true));
    // seed already has a key open, and a path without the leading backslash would be taken as
    // relative to it. The backslash makes the path start at the root again.
    ASSERT_TRUE(seed.OpenKey(QStringLiteral("\\Software\\Test\\Full"), true));
    seed.WriteString(QStringLiteral("v"), QStringLiteral("x"));
    ASSERT_TRUE(seed.OpenKey(QStringLiteral("\\Software\\Test\\Parent\\Child"), true));
    seed.WriteString(QStringLiteral("v"), QStringLiteral("x"));
    seed.CloseKey();

    OlmRegistryExW store(true);
    // Of the four keys only Empty may go: Full has a value, Never does not exist and must do no
    // harm, and Parent has a subkey.
    store.DeleteKeyIfEmpty(QStringLiteral("Software\\Test\\Empty"));
    store.DeleteKeyIfEmpty(QStringLiteral("Software\\Test\\Full"));
    store.DeleteKeyIfEmpty(QStringLiteral("Software\\Test\\Never"));
    // Without values of its own, but its subkey's would go with it.
    store.DeleteKeyIfEmpty(QStringLiteral("Software\\Test\\Parent"));
    EXPECT_TRUE(store.CloseAll());
    EXPECT_FALSE(seed.KeyExists(QStringLiteral("Software\\Test\\Empty")));
    EXPECT_TRUE(seed.KeyExists(QStringLiteral("Software\\Test\\Full")));
    EXPECT_TRUE(seed.KeyExists(QStringLiteral("Software\\Test\\Parent\\Child")));

    ASSERT_TRUE(store.OpenKeyEx(kTestKey, false));
    // Deleting something that is not there counts as success, for a value here and for a key
    // below, so callers need not test for existence first.
    EXPECT_TRUE(store.DeleteValueEx(QStringLiteral("never stored")));
    EXPECT_TRUE(store.DeleteValueEx(QStringLiteral("UserText")));
    EXPECT_FALSE(store.ValueExistsEx(QStringLiteral("UserText")));
    EXPECT_TRUE(store.ValueExistsEx(QStringLiteral("UserInt")));
    EXPECT_TRUE(store.DeleteKeyEx(QStringLiteral("Software\\Test\\Full"))); // from the root, not the open key
    EXPECT_TRUE(store.DeleteKeyEx(QStringLiteral("Software\\Test\\Never")));
    EXPECT_TRUE(store.CloseAll());
    EXPECT_FALSE(seed.KeyExists(QStringLiteral("Software\\Test\\Full")));
    EXPECT_EQ(UserValue(QStringLiteral("UserText")), "");
}

TEST_F(OlmRegistryExWTest, ReadOnlyHiveMakesWritesFailButNotReads)
{
    // The hive gets its content before it is made read-only, so the reads at the end have a value
    // to find.
    WriteText(MachineHive(), "REGHIVE 1\n[Software\\Test]\n\"Present\"=\"machine\"\n");
    ForceReadOnly("HKLM");
    OlmRegistryExW store(true);
    store.SetRootKey(HKEY_LOCAL_MACHINE);
    // The full-access open is refused, yet reported as done.
    EXPECT_TRUE(store.OpenKeyEx(kTestKey, true));
    StrStoreW text(u"d");
    // Two reads of the same missing value differ only in the write-back flag. The first is false
    // because its write is refused, the second true, so a missing value alone is no failure.
    EXPECT_FALSE(store.ReadStringEx(QStringLiteral("Missing"), text, OlmRegistryExW::kWriteBack));
    EXPECT_TRUE(store.ReadStringEx(QStringLiteral("Missing"), text, 0));
    int32_t number = 3;
    // Its write-back result is not used.
    EXPECT_TRUE(store.ReadIntegerEx(QStringLiteral("Missing"), number, OlmRegistryExW::kWriteBack));
    bool flag = true;
    // This read takes no flags and tries to store the default by itself. That write is refused
    // here too, yet the result stays true.
    EXPECT_TRUE(store.ReadBoolEx(QStringLiteral("Missing"), flag));
    EXPECT_FALSE(store.WriteStringEx(QStringLiteral("New"), QStringLiteral("x"), 0));
    EXPECT_FALSE(store.WriteIntegerEx(QStringLiteral("New"), 1));
    EXPECT_FALSE(store.WriteBoolEx(QStringLiteral("New"), true));
    EXPECT_TRUE(store.CloseAll());

    // A read-only open works on the locked hive and gives access to the value stored there, where
    // the full-access open got no key.
    ASSERT_TRUE(store.OpenKeyReadOnlyEx(kTestKey));
    StrStoreW present(u"d");
    EXPECT_TRUE(store.ReadStringEx(QStringLiteral("Present"), present, 0));
    EXPECT_EQ(present.toQString(), QStringLiteral("machine"));
    EXPECT_TRUE(store.CloseAll());
}

TEST_F(OlmRegistryExWTest, CloseAllReportsAHiveThatCannotBeWritten)
{
    OlmRegistryExW store(false);
    ASSERT_TRUE(store.OpenKeyEx(kTestKey, true));
    // The write is reported as done although nothing has been saved yet. A full disk shows only in
    // the result of CloseAll, so a caller who needs to know must look at that.
    EXPECT_TRUE(store.WriteStringEx(QStringLiteral("Saved"), QStringLiteral("later"), 0));
    {
        // The limit lasts until the end of this block, so the next close can write again.
        const FileSizeLimit full(0); // the disk is full
        EXPECT_FALSE(store.CloseAll());
    }

    // The change is kept and the next close writes it.
    EXPECT_TRUE(store.CloseAll());
    // The restart comes before the check so that it sees what reached the file, not what was still
    // held in memory.
    Restart();
    EXPECT_EQ(UserValue(QStringLiteral("Saved")), "sz:later");
}

// --- Plain helpers ----------------------------------------------------------------------

TEST_F(OlmRegistryExWTest, PlainHelpersWriteReadAndCreate)
{
    const char16_t* key = u"Software\\Classes\\.htm";
    // The empty name stands for the key's default value. The key does not exist yet, so the write
    // has to create it along with its parents.
    EXPECT_TRUE(WriteRegistryString(u"", u"htmlfile", HKEY_CURRENT_USER, key));
    HKEY opened = nullptr;
    // Opened through the raw calls to see the stored bytes themselves, which the helper functions
    // would already have turned into text.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened), ERROR_SUCCESS);
    EXPECT_EQ(QueryRaw(opened, u""), (RawValue{REG_SZ, Bytes(u"htmlfile")})); // stored with its NUL
    // Data without a terminator, of odd length too, still reads as a whole text.
    RegCloseKey(opened);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &opened), ERROR_SUCCESS);
    ASSERT_EQ(SetRaw(opened, u"bare", REG_SZ, Bytes(u"abc", false)), ERROR_SUCCESS);
    // Gives five bytes: two for a, two for b and a single one for c. The missing high half has to
    // be taken as zero for the text to read "abc".
    std::vector<uint8_t> odd = Bytes(u"ab", false);
    odd.push_back('c');
    ASSERT_EQ(SetRaw(opened, u"odd", REG_SZ, odd), ERROR_SUCCESS);
    RegCloseKey(opened);

    struct Case { const char16_t* name; bool create; const char16_t* subKey; std::optional<std::u16string> text; };
    // The order matters: "missing" is first read without create and must give nothing, and only
    // then with create, which leaves the value in the key.
    const Case cases[] = {
        {u"", false, key, u"htmlfile"},
        {u"bare", false, key, u"abc"},
        {u"odd", false, key, u"abc"},                          // the odd byte is the low half of a unit
        {u"missing", false, key, std::nullopt},
        {u"missing", true, key, u"the default"},               // written, then read back
        {u"", true, u"Software\\Classes\\new", u"the default"}, // key and value created
        {u"", false, u"Software\\Classes\\none", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + (c.create ? " create" : ""));
        const std::unique_ptr<char16_t[]> buffer =
            ReadRegistryValue(c.name, u"the default", HKEY_CURRENT_USER, c.subKey, c.create);
        ASSERT_EQ(buffer != nullptr, c.text.has_value());
        if (buffer) {
            EXPECT_EQ(std::u16string(buffer.get()), *c.text);
        }
    }

    StrStoreW value(u"keep");
    EXPECT_FALSE(ReadRegistryString(u"nothing", value, false, HKEY_CURRENT_USER, key));
    EXPECT_EQ(value.toQString(), QStringLiteral("keep"));
    EXPECT_TRUE(ReadRegistryString(u"", value, false, HKEY_CURRENT_USER, key));
    EXPECT_EQ(value.toQString(), QStringLiteral("htmlfile"));
    // With create set, the text already in value is the default. It holds "htmlfile" from the read
    // before, so that is what gets stored under "made" and returned.
    EXPECT_TRUE(ReadRegistryString(u"made", value, true, HKEY_CURRENT_USER, key));
    EXPECT_EQ(value.toQString(), QStringLiteral("htmlfile"));

    // A name or text left out: the key is made, no value written.
    EXPECT_TRUE(WriteRegistryString(nullptr, u"x", HKEY_CURRENT_USER, u"Software\\OnlyKey"));
    EXPECT_TRUE(WriteRegistryString(u"v", nullptr, HKEY_CURRENT_USER, u"Software\\OnlyKey"));
    TRegistry check;
    // That this open succeeds proves the key was made; the empty name list proves that neither
    // call wrote a value.
    ASSERT_TRUE(check.OpenKeyReadOnly(QStringLiteral("Software\\OnlyKey")));
    QStringList names;
    check.GetValueNames(names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(OlmRegistryExWTest, PlainHelpersOnReadOnlyAndNestedKeys)
{
    WriteText(MachineHive(), "REGHIVE 1\n[Software\\Locked]\n\"v\"=\"x\"\n");
    ForceReadOnly("HKLM");
    EXPECT_FALSE(WriteRegistryString(u"v", u"y", HKEY_LOCAL_MACHINE, u"Software\\Locked"));
    // When the default cannot be stored, the result is null rather than the default text, so a
    // caller who asked for creation learns that it failed.
    EXPECT_EQ(ReadRegistryValue(u"w", u"d", HKEY_LOCAL_MACHINE, u"Software\\Locked", true), nullptr);
    EXPECT_FALSE(DeleteRegistryKey(HKEY_LOCAL_MACHINE, u"Software\\Locked"));
    // A key that does not exist counts as deleted even in a read-only hive, while the existing one
    // above is refused.
    EXPECT_TRUE(DeleteRegistryKey(HKEY_LOCAL_MACHINE, u"Software\\NotThere"));

    // One call creates both levels. They can then be removed only from the bottom up, since a key
    // with a subkey is refused.
    ASSERT_TRUE(WriteRegistryString(u"v", u"x", HKEY_CURRENT_USER, u"Software\\Parent\\Child"));
    EXPECT_FALSE(DeleteRegistryKey(HKEY_CURRENT_USER, u"Software\\Parent")); // it has a subkey
    EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, u"Software\\Parent\\Child"));
    EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, u"Software\\Parent"));
    TRegistry check;
    EXPECT_FALSE(check.KeyExists(QStringLiteral("Software\\Parent")));
}
