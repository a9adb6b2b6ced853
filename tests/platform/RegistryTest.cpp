// The registry class: paths relative to the open key or the root, which
// calls throw which texts, and the number conversion its callers rely on.

#include "platform/Registry.h"

#include "RegistryTestSupport.h"

#include <functional>

namespace {

// Exercises the registry class and the number conversion through tables of cases and short
// sequences of calls, comparing exception texts through one small helper. The registry tests work
// on the folders of their shared fixture, and a test's steps build on each other: the key left
// open by one call decides what the next relative path means. Where the class cannot produce the
// needed data or show a value's exact type, the tests go to the raw helpers with the handle of the
// open key. The conversion test needs no hive and stands apart from the fixture.
std::string MessageOf(const Exception& error) { return error.what(); }

class RegistryClass : public RegistryFolders {};

TEST_F(RegistryClass, PathsAreRelativeToTheOpenKeyUnlessTheyStartWithABackslash)
{
    TRegistry registry;
    struct Step {
        const char* key;
        bool create;
        bool opens;
        const char* path; // CurrentPath afterwards
    };
    // The rows run in order on one object, so each starts from the path the row before left.
    // "Missing" fails and leaves Software\App\Sub open, the trailing backslash is dropped from the
    // path, and an empty name stays on the open key.
    const Step steps[] = {
        {"Software\\App", true, true, "Software\\App"},
        {"Sub", true, true, "Software\\App\\Sub"},
        {"\\Software", false, true, "Software"},
        {"App\\Sub\\", false, true, "Software\\App\\Sub"},
        {"Missing", false, false, "Software\\App\\Sub"},
        {"\\Software\\App\\Sub", false, true, "Software\\App\\Sub"},
        {"", false, true, "Software\\App\\Sub"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        EXPECT_EQ(registry.OpenKey(step.key, step.create), step.opens);
        EXPECT_EQ(registry.CurrentPath().toStdString(), step.path);
        EXPECT_NE(registry.CurrentKey(), nullptr);
    }
    registry.CloseKey();
    EXPECT_EQ(registry.CurrentKey(), nullptr);
    EXPECT_TRUE(registry.CurrentPath().isEmpty());
    EXPECT_TRUE(registry.KeyExists("Software\\App\\Sub"));
    // The same name would have been found while Software\App was open; with no key open it is
    // looked up directly below the root.
    EXPECT_FALSE(registry.KeyExists("Sub")) << "relative to the root once closed";

    registry.OpenKey("Software", false);
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(registry.CurrentKey(), nullptr) << "a new root closes the key";
    // App was created under the former root, so finding it here would mean that the lookup still
    // used that one.
    EXPECT_FALSE(registry.KeyExists("Software\\App"));
}

TEST_F(RegistryClass, ReadsAndWritesThrowWhereTheClassLibraryDoes)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\T", true));
    registry.WriteInteger("Number", -5);
    registry.WriteString("Text", "abc");
    registry.WriteBinaryData("Blob", "\x01\x02", 2);

    using Action = std::function<void()>;
    struct Case {
        const char* label;
        Action action;
        const char* message; // null: no exception
    };
    int32_t number = 0;
    QString text;
    char buffer[8];
    // A missing number or boolean throws, while missing text gives an empty string. A value of the
    // wrong type throws in each case here, and a 2-byte blob read into 1 byte gives the same text
    // as a wrong type.
    const Case cases[] = {
        {"integer", [&] { number = registry.ReadInteger("Number"); }, nullptr},
        {"missing integer", [&] { registry.ReadInteger("Missing"); }, "Failed to get data for 'Missing'"},
        {"text as integer", [&] { registry.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
        {"missing boolean", [&] { registry.ReadBool("Missing"); }, "Failed to get data for 'Missing'"},
        {"missing text", [&] { text = registry.ReadString("Missing"); }, nullptr},
        {"integer as text", [&] { registry.ReadString("Number"); }, "Invalid data type for 'Number'"},
        {"blob as text", [&] { registry.ReadString("Blob"); }, "Invalid data type for 'Blob'"},
        {"text as blob", [&] { registry.ReadBinaryData("Text", buffer, 8); }, "Invalid data type for 'Text'"},
        {"blob too large", [&] { registry.ReadBinaryData("Blob", buffer, 1); }, "Invalid data type for 'Blob'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.message) {
            EXPECT_NO_THROW(c.action());
            continue;
        }
        // Only ERegistryException is caught; an exception of another type leaves the test body and
        // fails the test.
        try {
            c.action();
            ADD_FAILURE() << "no exception";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(MessageOf(error), c.message);
        }
    }
    // Set by the first case of the table, so it is checked after the loop has run.
    EXPECT_EQ(number, -5);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(registry.ReadBinaryData("Blob", buffer, 8), 2);
    // Missing binary data is reported as 0 bytes and does not throw, unlike a missing integer.
    EXPECT_EQ(registry.ReadBinaryData("Missing", buffer, 8), 0);
    // Number holds -5: a value other than 0 reads as true, not just 1.
    EXPECT_TRUE(registry.ReadBool("Number"));
    EXPECT_EQ(registry.GetDataType("Text"), rdString);
    EXPECT_EQ(registry.GetDataType("Number"), rdInteger);
    EXPECT_EQ(registry.GetDataType("Blob"), rdBinary);
    EXPECT_EQ(registry.GetDataType("Missing"), rdUnknown);
    // Counts bytes with the terminator: "abc" is 3 characters plus one, at 2 bytes each, so 8.
    EXPECT_EQ(registry.GetDataSize("Text"), 8);
    // -1 keeps a missing value apart from an existing one without data, whose size would be 0.
    EXPECT_EQ(registry.GetDataSize("Missing"), -1);
}

TEST_F(RegistryClass, WritesFailWithoutAWritableKey)
{
    TRegistry registry;
    // Tries the five write calls in the state the caller has set up; all must throw the same text,
    // whatever the type written.
    const auto expectSetFailure = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const std::function<void()>& write : std::initializer_list<std::function<void()>>{
                 [&] { registry.WriteString("Name", "x"); },
                 [&] { registry.WriteInteger("Name", 1); },
                 [&] { registry.WriteBool("Name", true); },
                 [&] { registry.WriteExpandString("Name", "x"); },
                 [&] { registry.WriteBinaryData("Name", "x", 1); },
             }) {
            try {
                write();
                ADD_FAILURE() << "no exception";
            } catch (const ERegistryException& error) {
                EXPECT_EQ(MessageOf(error), "Failed to set data for 'Name'");
            }
        }
    };
    expectSetFailure("no key open");
    // Creates the key with write access first, because the read-only open below needs a key that
    // exists.
    ASSERT_TRUE(registry.OpenKey("Software\\RO", true));
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\RO"));
    EXPECT_EQ(registry.Access(), KEY_READ);
    expectSetFailure("key opened read-only");

    ForceReadOnly("HKCU");
    TRegistry readOnlyHive;
    // OpenKey asks for write access even when it creates nothing, so it fails here on an existing
    // key, while KeyExists and OpenKeyReadOnly still work.
    EXPECT_FALSE(readOnlyHive.OpenKey("Software\\RO", false)) << "full access is refused on a read-only hive";
    EXPECT_FALSE(readOnlyHive.OpenKey("Software\\New", true));
    EXPECT_TRUE(readOnlyHive.KeyExists("Software\\RO"));
    EXPECT_TRUE(readOnlyHive.OpenKeyReadOnly("Software\\RO"));
    // Software\RO is open by now, so the leading backslash is needed to name the key from the
    // root.
    EXPECT_FALSE(readOnlyHive.DeleteKey("\\Software\\RO"));
}

TEST_F(RegistryClass, ReadStringEndsAtTheFirstNulAndToleratesMissingTerminators)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\S", true));
    struct Case {
        const char16_t* name;
        uint32_t type;
        std::vector<uint8_t> data;
        const char* expected;
    };
    // The bytes are UTF-16 with the low byte first. "cut" has a terminator after the a and loses
    // the b; "bare" has none and is read to its end; "odd" has 3 bytes, so the half character at
    // the end is dropped. "tiny" is a number of 1 byte, too short for a character, and gives empty
    // text where a full 4-byte integer throws. "expand" comes back with its %HOME% unreplaced.
    const Case cases[] = {
        {u"cut", REG_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0}, "a"},
        {u"bare", REG_SZ, {'a', 0, 'b', 0}, "ab"},
        {u"odd", REG_EXPAND_SZ, {'a', 0, 'b'}, "a"},
        {u"tiny", REG_DWORD, {1}, ""},
        {u"expand", REG_EXPAND_SZ, Bytes(u"%HOME%"), "%HOME%"},
    };
    for (const Case& c : cases) {
        // Written raw because these sizes and missing terminators have to reach the hive exactly
        // as listed.
        ASSERT_EQ(SetRaw(registry.CurrentKey(), c.name, c.type, c.data), ERROR_SUCCESS);
        EXPECT_EQ(registry.ReadString(QString::fromUtf16(c.name)).toStdString(), c.expected)
            << QString::fromUtf16(c.name).toStdString();
    }
}

TEST_F(RegistryClass, NamesValuesAndKeysAreListed)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\L", true));
    // 300 characters are more than a name buffer of 256 would hold, so a listing that cut or
    // skipped long names would fail.
    const QString longName(300, u'n');
    registry.WriteInteger(longName, 1);
    registry.WriteInteger("Short", 2);
    QStringList names;
    registry.GetValueNames(names);
    EXPECT_EQ(names, QStringList({longName, "Short"}));
    EXPECT_FALSE(registry.HasSubKeys());
    // Creates two levels at once. Only the upper one may be listed below, since GetKeyNames gives
    // direct subkeys and not Deeper.
    ASSERT_TRUE(registry.OpenKey(longName + "\\Deeper", true));
    ASSERT_TRUE(registry.OpenKey("\\Software\\L", false));
    EXPECT_TRUE(registry.HasSubKeys());
    // The list still holds the two value names from above; the expected single entry shows that
    // the call replaces the content and does not append to it.
    registry.GetKeyNames(names);
    EXPECT_EQ(names, QStringList({longName}));
    registry.CloseKey();
    // With no key open the list is emptied, so the caller does not keep names from an earlier key.
    registry.GetValueNames(names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(RegistryClass, RenameValueMovesDataAndTypeOnlyOntoAFreeName)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Rename", true));
    const std::vector<uint8_t> qword = {1, 2, 3, 4, 5, 6, 7, 8};
    // The empty name is the key's default value. A REG_QWORD is used since the type must move
    // along with the 8 bytes; a rename that read and rewrote the value as text or integer would
    // change it.
    SetRaw(registry.CurrentKey(), u"", REG_QWORD, qword);
    registry.WriteString("Taken", "stays");

    registry.RenameValue("", "Saved");
    EXPECT_FALSE(registry.ValueExists(""));
    EXPECT_EQ(QueryRaw(registry.CurrentKey(), u"Saved"), (RawValue{REG_QWORD, qword}));

    registry.RenameValue("Saved", "Taken");
    EXPECT_TRUE(registry.ValueExists("Saved")) << "the new name is taken: nothing moves";
    EXPECT_EQ(registry.ReadString("Taken").toStdString(), "stays");
    // Renaming a value that does not exist neither throws nor creates the new name.
    registry.RenameValue("Missing", "Other");
    EXPECT_FALSE(registry.ValueExists("Other"));
}

TEST_F(RegistryClass, DeleteKeyRemovesTheWholeSubtree)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Tree\\A\\B", true));
    registry.WriteInteger("v", 1);
    // Software\Tree\A\B is still open, so without the leading backslash C would be created below
    // B.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Tree\\C", true));
    registry.CloseKey();

    ASSERT_TRUE(registry.OpenKey("Software", false));
    EXPECT_TRUE(registry.DeleteKey("Tree")) << "relative to the open key";
    EXPECT_FALSE(registry.KeyExists("\\Software\\Tree"));
    // The second delete finds nothing and reports false, so true means that a key was really
    // removed.
    EXPECT_FALSE(registry.DeleteKey("Tree"));
    EXPECT_TRUE(registry.DeleteValue("Missing") == false);

    ASSERT_TRUE(registry.OpenKey("\\Software\\Self\\Child", true));
    ASSERT_TRUE(registry.OpenKey("\\Software\\Self", false));
    // An empty name means the open key, and its subkey Child goes with it. Once the key is closed
    // the same empty name would mean the root, which is refused below.
    EXPECT_TRUE(registry.DeleteKey("")) << "the open key itself";
    registry.CloseKey();
    EXPECT_FALSE(registry.KeyExists("Software\\Self"));
    EXPECT_FALSE(registry.DeleteKey("")) << "never the whole root";
    EXPECT_TRUE(registry.KeyExists("Software"));
}

TEST_F(RegistryClass, CloseKeyReportsWhetherTheHiveWasWritten)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Software\\Flush", true));
    registry.WriteInteger("v", 1);
    // Puts a directory that is not empty where the hive file belongs, so the file cannot be put in
    // place. This has to come before the first CloseKey, since with a hive file already there
    // creating the directory would throw.
    std::filesystem::create_directories(UserHive() / "blocker");
    testing::internal::CaptureStderr();
    registry.CloseKey();
    // Ends the capture; the text is dropped, as only the flag matters here.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(registry.LastCloseFlushed());

    std::filesystem::remove_all(UserHive());
    // Opens without creating, although the hive never reached the disk: the key must have stayed
    // in memory after the failed save, so the next close can write it.
    ASSERT_TRUE(registry.OpenKey("Software\\Flush", false));
    registry.WriteInteger("v", 2);
    registry.CloseKey();
    EXPECT_TRUE(registry.LastCloseFlushed());
    EXPECT_NE(ReadText(UserHive()).find("\"v\"=dword:00000002"), std::string::npos);
}

TEST(StrToInt, AcceptsDecimalAndHexadecimalWithin32Bits)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    // Decimal input must fit a signed 32-bit number, but hexadecimal may use all 32 bits:
    // $FFFFFFFF becomes -1 and $80000000 the smallest number, while decimal 2147483648 is refused
    // below. A sign goes before the prefix, so -$10 is -16, and leading zeros do not mean octal.
    const Case good[] = {
        {"0", 0},           {"12", 12},         {"  -7", -7},          {"+15", 15},
        {"2147483647", 2147483647},             {"-2147483648", INT32_MIN},
        {"$1F", 31},        {"0x1f", 31},       {"0XFF", 255},         {"-$10", -16},
        {"$FFFFFFFF", -1},  {"$80000000", INT32_MIN},                  {"007", 7},
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.value);
    }
    // Leading spaces are accepted above, but a trailing space or a leading tab is not. A prefix or
    // sign without digits fails, as do a second sign, a sign after the prefix, a 33rd bit and
    // full-width digits.
    const char* bad[] = {"", " ", "-", "abc", "12a", "1 ", "2147483648", "-2147483649", "$", "0x",
                         "$100000000", "1.5", "\t5", "--1", "0x-1", "１２"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            StrToInt(text);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& error) {
            // The message quotes the input unchanged, with its spaces and tab, so a version that
            // trimmed the text first would fail here.
            EXPECT_EQ(MessageOf(error), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

} // namespace
