// The emulated registry functions: the hive text form, Win32 results and
// error codes, read-only hives, HKEY_USERS and HKEY_CLASSES_ROOT, and when
// and how hive files are written.

#include "RegistryTestSupport.h"
#include "platform/AtomicFile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::registry::FormatHiveText;
using platform::registry::HiveTree;
using platform::registry::KeyNode;
using platform::registry::ParseHiveText;
using platform::registry::ValueSlot;

// A null slot gives an empty RawValue, so a failed lookup shows up as a mismatch instead of a null
// dereference.
RawValue RawOf(const ValueSlot* value)
{
    if (!value)
        return {};
    return {value->type, std::vector<uint8_t>(value->data, value->data + value->dataSize)};
}

// The text is copied before the temporary returned by FormatHiveText is destroyed at the end of
// the statement, so callers can keep the result.
std::string FormatOf(const HiveTree& tree)
{
    return std::string(FormatHiveText(tree).View());
}

// Opens the key, creating it if needed. The caller must close the handle, because an open writer
// holds back the writing of the hive file. A failure is recorded but does not stop the calling
// test.
HKEY Create(HKEY root, const char16_t* path, uint32_t access = KEY_ALL_ACCESS)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, REG_OPTION_NON_VOLATILE, access, &key), ERROR_SUCCESS);
    return key;
}

// ---- the hive text form -----------------------------------------------------

struct FormatCase {
    const char* label;
    std::u16string name;
    uint32_t type;
    std::vector<uint8_t> data;
    const char* line; // the value's line in the file
};

// Each row pairs a raw value with the line it must produce. Terminated text is written in quotes,
// while REG_SZ bytes that lack a terminator or have an odd length fall back to hex(1), so nothing
// is lost. Numbers are written most significant digit first: 100 becomes dword:00000064, and the
// qword bytes 01 to 07 and 80 become 8007060504030201. A REG_DWORD of only two bytes falls back to
// hex(4).
std::vector<FormatCase> FormatCases()
{
    using namespace std::string_literals;
    // The s suffix keeps the embedded null, which would otherwise end the string early. The
    // literal is split after \x01 because the following d would be read as another hex digit, and
    // the x between D800 and DC00 keeps the two surrogates from forming a pair.
    const std::u16string awkward = u"q\"b\\n\nr\rt\tz\0c\x01" u"d\x7F" u"é漢😀" u"\xD800" u"x\xDC00"s;
    return {
        {"text", u"Folder", REG_SZ, Bytes(u"/home/u/site"), R"("Folder"="/home/u/site")"},
        {"default name", u"", REG_SZ, Bytes(u"x"), R"(@="x")"},
        {"empty text", u"e", REG_SZ, Bytes(u""), R"("e"="")"},
        {"escapes and lone surrogates", awkward, REG_SZ, Bytes(awkward),
         "\"q\\\"b\\\\n\\nr\\rt\\tz\\0c\\u0001d\\u007f\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\\ud800x\\udc00\"="
         "\"q\\\"b\\\\n\\nr\\rt\\tz\\0c\\u0001d\\u007f\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\\ud800x\\udc00\""},
        {"name that looks like syntax", u"[x]=@", REG_SZ, Bytes(u"\"=\""), R"("[x]=@"="\"=\"")"},
        {"expandable text", u"Path", REG_EXPAND_SZ, Bytes(u"%HOME%/x"), R"("Path"=str(2):"%HOME%/x")"},
        {"text without terminator", u"raw", REG_SZ, Bytes(u"ab", false), R"("raw"=hex(1):61,00,62,00)"},
        {"text of odd length", u"odd", REG_SZ, {0x61, 0x00, 0x00}, R"("odd"=hex(1):61,00,00)"},
        {"text of no bytes", u"none", REG_SZ, {}, R"("none"=hex(1):)"},
        {"dword", u"Top", REG_DWORD, DwordBytes(100), R"("Top"=dword:00000064)"},
        {"short dword", u"d2", REG_DWORD, {1, 2}, R"("d2"=hex(4):01,02)"},
        {"qword", u"q", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0x80}, R"("q"=qword:8007060504030201)"},
        {"binary", u"Layout", REG_BINARY, {0x00, 0xFF, 0x10}, R"("Layout"=hex:00,ff,10)"},
        {"empty binary", u"b0", REG_BINARY, {}, R"("b0"=hex:)"},
        {"multi text", u"m", REG_MULTI_SZ, {0x61, 0, 0, 0, 0, 0}, R"("m"=hex(7):61,00,00,00,00,00)"},
        {"no type", u"n", REG_NONE, {0x7F}, R"("n"=hex(0):7f)"},
        {"large type", u"t", 0x12345678, {1}, R"("t"=hex(12345678):01)"},
    };
}

TEST(RegistryHiveText, EveryValueRoundTripsExactlyAndIsWrittenAsExpected)
{
    HiveTree tree;
    KeyNode* key = tree.Ensure(tree.Root(), u"Software\\Test");
    ASSERT_NE(key, nullptr);
    for (const FormatCase& c : FormatCases())
        tree.SetValue(*key, c.name, c.type, c.data.data(), uint32_t(c.data.size()));
    const std::string text = FormatOf(tree);

    HiveTree back;
    ASSERT_FALSE(ParseHiveText(text, back).Damaged()) << text;
    KeyNode* backKey = back.Find(u"Software\\Test");
    ASSERT_NE(backKey, nullptr);
    for (const FormatCase& c : FormatCases()) {
        SCOPED_TRACE(c.label);
        // The newlines on both sides force a match of the whole line; without them the empty
        // "none"=hex(1): would also match a line with bytes after the colon.
        EXPECT_NE(text.find(std::string("\n") + c.line + "\n"), std::string::npos) << text;
        EXPECT_EQ(RawOf(backKey->Value(c.name)), (RawValue{c.type, c.data}));
    }
    EXPECT_EQ(FormatOf(back), text);
}

TEST(RegistryHiveText, KeysKeepTheirSpellingAndCreationOrderEmptyOnesIncluded)
{
    // The order is not alphabetical, so sorted storage would fail the test. The trailing space,
    // quote, brackets and equals sign must be neither trimmed nor taken for syntax.
    const std::vector<std::u16string> names = {u"Zeta", u"alpha", u"Mid dle ", u"we\"ird]", u"[x", u"ünï😀", u"a=b"};
    HiveTree tree;
    for (const std::u16string& name : names)
        tree.Ensure(tree.Root(), u"Root\\" + name);
    // alpha already exists, so this only adds a child below it, and alpha must keep its second
    // place.
    tree.Ensure(tree.Root(), u"Root\\alpha\\Child");
    const std::string text = FormatOf(tree);

    HiveTree back;
    ASSERT_FALSE(ParseHiveText(text, back).Damaged()) << text;
    KeyNode* root = back.Find(u"Root");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children.Count(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ((*root->children.Nth(i))->name, names[i]);
    EXPECT_NE(back.Find(u"ROOT\\ALPHA\\child"), nullptr);
    EXPECT_EQ(FormatOf(back), text);
}

TEST(RegistryHiveText, ReadsTheDocumentedExampleWithCrLfLineEnds)
{
    // A carriage return left on a line would count as trailing text after the closing quote, which
    // makes a line bad, so the reader has to drop it along with the comment and the blank line.
    const std::string text = "REGHIVE 1\r\n; a comment\r\n\r\n"
                             "[Software\\Nortavel\\Markvane Zaru v6\\Editor\\Interface]\r\n"
                             "\"MainFormTop\"=dword:00000064\r\n"
                             "\"PrintPreviewFormPosition\"=\"1,4,10,20,640,480,\"\r\n"
                             "@=\"x\"\r\n";
    HiveTree tree;
    ASSERT_FALSE(ParseHiveText(text, tree).Damaged());
    KeyNode* key = tree.Find(u"Software\\Nortavel\\Markvane Zaru v6\\Editor\\Interface");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(RawOf(key->Value(u"MainFormTop")), (RawValue{REG_DWORD, DwordBytes(100)}));
    EXPECT_EQ(RawOf(key->Value(u"PrintPreviewFormPosition")), (RawValue{REG_SZ, Bytes(u"1,4,10,20,640,480,")}));
    EXPECT_EQ(RawOf(key->Value(u"")), (RawValue{REG_SZ, Bytes(u"x")}));
}

TEST(RegistryHiveText, MalformedLinesAreSkippedAndTheRestKept)
{
    // Each entry breaks a rule of the form. A dword takes at most eight digits, so 123456789 is
    // refused, and hex bytes need two digits each with no comma at the end. C3 starts a two-byte
    // UTF-8 sequence that the quote cuts short, and ED A0 80 would encode the surrogate D800,
    // which UTF-8 does not allow. The last three key lines fail for an empty path part, a leading
    // backslash and a control character.
    const std::vector<std::string> badLines = {
        "\"unterminated=dword:1",
        "\"a\"=dword:xyz",
        "\"a\"=dword:123456789",
        "\"a\"=hex:1,2",
        "\"a\"=hex:01,",
        "\"a\"=\"bad \\q escape\"",
        "\"a\"=\"x\" trailing",
        "\"a\"=\"\\u12\"",
        "\"a\"=\"\xC3\"",
        "\"a\"=\"\xED\xA0\x80\"",
        "\"a\"=hex(zz):01",
        "\"a\"",
        "garbage",
        "[bad\\\\path]",
        "[\\leading]",
        "[ctrl\x01name]",
    };
    for (const std::string& bad : badLines) {
        SCOPED_TRACE(bad);
        const std::string text = "REGHIVE 1\n[K]\n\"before\"=dword:00000001\n" + bad + "\n[K]\n\"after\"=\"2\"\n";
        HiveTree tree;
        const auto result = ParseHiveText(text, tree);
        EXPECT_EQ(result.badLines, 1u);
        EXPECT_EQ(result.firstBadLine, 4u);
        KeyNode* key = tree.Find(u"K");
        ASSERT_NE(key, nullptr);
        EXPECT_NE(key->Value(u"before"), nullptr);
        EXPECT_NE(key->Value(u"after"), nullptr);
    }

    HiveTree tree;
    EXPECT_TRUE(ParseHiveText("\"orphan\"=dword:00000001\n", tree).Damaged()) << "no header, value outside a key";
    EXPECT_TRUE(ParseHiveText("", tree).Damaged()) << "an empty file is not a hive";
}

// ---- Win32 shapes and error codes -----------------------------------------

class RegistryApi : public RegistryFolders {};

TEST_F(RegistryApi, OpenAndCreateAnswerAsWin32)
{
    uint32_t disposition = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\App", 0, KEY_ALL_ACCESS, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // This overload takes the full Win32 argument list, with the reserved, class and security
    // arguments. The different letter case must find the key made above, not create a second one.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\APP", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    struct Case {
        const char16_t* subKey;
        bool create;
        LSTATUS expected;
    };
    // One trailing backslash is accepted, but a leading or doubled one is not, since it leaves an
    // empty name in the path. An empty or null subkey opens the root key itself.
    const Case cases[] = {
        {u"Software\\Missing", false, ERROR_FILE_NOT_FOUND},
        {u"Software\\App\\", false, ERROR_SUCCESS},
        {u"\\Software\\App", false, ERROR_INVALID_PARAMETER},
        {u"Software\\\\App", true, ERROR_INVALID_PARAMETER},
        {u"Software\\Bad\x01Name", true, ERROR_INVALID_PARAMETER},
        {u"Software\\Bad\xD800", true, ERROR_INVALID_PARAMETER},
        {u"", false, ERROR_SUCCESS},
        {nullptr, false, ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subKey ? QString::fromUtf16(c.subKey).toStdString() : "null");
        HKEY opened = nullptr;
        const LSTATUS status = c.create ? RegCreateKeyExW(HKEY_CURRENT_USER, c.subKey, 0, KEY_ALL_ACCESS, &opened)
                                        : RegOpenKeyExW(HKEY_CURRENT_USER, c.subKey, 0, KEY_ALL_ACCESS, &opened);
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(opened != nullptr, status == ERROR_SUCCESS);
        RegCloseKey(opened);
    }
    EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(uintptr_t(0x1234)), u"x", 0, KEY_READ, &key),
              ERROR_INVALID_HANDLE);
}

TEST_F(RegistryApi, QueryReportsSizesAndShortBuffersAsWin32)
{
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Q");
    // The text is five UTF-16 units plus the terminator, so the value is 12 bytes long; sizes in
    // this test count bytes, not characters.
    const std::vector<uint8_t> text = Bytes(u"hello");
    ASSERT_EQ(SetRaw(key, u"Text", REG_SZ, text), ERROR_SUCCESS);

    uint32_t type = 0;
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"TEXT", &type, nullptr, &size), ERROR_SUCCESS) << "names ignore case";
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, text.size());

    uint8_t small[4] = {};
    // size works both ways: it goes in as the capacity 4 and comes back as the 12 bytes needed. A
    // null buffer, as above, gets the same size but with success.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, text.size());

    std::vector<uint8_t> whole(64);
    size = uint32_t(whole.size());
    EXPECT_EQ(RegQueryValueExW(key, u"Text", &type, whole.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<uint8_t>(whole.begin(), whole.begin() + size), text);

    EXPECT_EQ(RegQueryValueExW(key, u"Text", &type, whole.data(), nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND) << "no default value";
    EXPECT_EQ(RegSetValueExW(key, u"x", REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
    EXPECT_EQ(RegQueryValueExW(key, u"Text", &type, nullptr, &size), ERROR_INVALID_HANDLE) << "closed handle";
}

TEST_F(RegistryApi, EnumerationKeepsCreationOrderAndSpelling)
{
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\E");
    const std::u16string values[] = {u"Zed", u"", u"alpha", u"MiXed"};
    for (const std::u16string& name : values)
        SetRaw(key, name.c_str(), REG_DWORD, DwordBytes(7));
    SetRaw(key, u"mixed", REG_DWORD, DwordBytes(8)); // the same value: keeps its place and spelling
    for (const char16_t* sub : {u"Kb", u"ka", u"KC"})
        RegCloseKey(Create(key, sub));

    char16_t name[16];
    for (uint32_t i = 0; i < 4; ++i) {
        // chars goes in as the room in name and comes back as the length without the terminator,
        // so it must be set to 16 again before each call.
        uint32_t chars = 16;
        uint32_t type = 0;
        uint32_t size = 0;
        ASSERT_EQ(RegEnumValueW(key, i, name, &chars, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(std::u16string(name, chars), values[i]);
        EXPECT_EQ(size, 4u);
    }
    uint32_t chars = 16;
    // Index 4 is one past the end, which also proves that setting "mixed" did not add a fifth
    // value.
    EXPECT_EQ(RegEnumValueW(key, 4, name, &chars, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    chars = 3;
    EXPECT_EQ(RegEnumValueW(key, 2, name, &chars, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(chars, 5u) << "the length needed";
    EXPECT_EQ(QueryRaw(key, u"MIXED").data, DwordBytes(8));

    const std::u16string keys[] = {u"Kb", u"ka", u"KC"};
    for (uint32_t i = 0; i < 3; ++i) {
        chars = 16;
        ASSERT_EQ(RegEnumKeyExW(key, i, name, &chars), ERROR_SUCCESS);
        EXPECT_EQ(std::u16string(name, chars), keys[i]);
    }
    chars = 16;
    EXPECT_EQ(RegEnumKeyExW(key, 3, name, &chars), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST_F(RegistryApi, DeletingKeys)
{
    HKEY parent = Create(HKEY_CURRENT_USER, u"Software\\D");
    RegCloseKey(Create(parent, u"Child\\Grandchild"));
    EXPECT_EQ(RegDeleteKeyW(parent, u"Child"), ERROR_ACCESS_DENIED) << "a key with subkeys stays";
    EXPECT_EQ(RegDeleteKeyW(parent, u"Nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED) << "the hive root stays";

    // A key deleted through another handle answers ERROR_KEY_DELETED.
    HKEY grandchild = nullptr;
    // Two handles are opened on the same key so that a deletion through one can be observed
    // through the other.
    ASSERT_EQ(RegOpenKeyExW(parent, u"Child\\Grandchild", 0, KEY_ALL_ACCESS, &grandchild), ERROR_SUCCESS);
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExW(parent, u"Child\\Grandchild", 0, KEY_ALL_ACCESS, &again), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(again, u""), ERROR_SUCCESS) << "an empty name deletes the key itself";
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValueExW(grandchild, u"x", nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(SetRaw(grandchild, u"x", REG_DWORD, DwordBytes(1)), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(again, u""), ERROR_KEY_DELETED);
    RegCloseKey(grandchild);
    RegCloseKey(again);

    // Recreating the path does not bring old handles back to a deleted subtree's values.
    RegCloseKey(Create(parent, u"Tree\\A\\B"));
    HKEY tree = Create(parent, u"Tree");
    SetRaw(tree, u"v", REG_DWORD, DwordBytes(1));
    // Without a subkey name everything below the key goes, values included, but the handle stays
    // usable: the query below answers that the value is missing, not that the key was deleted.
    EXPECT_EQ(RegDeleteTreeW(tree, nullptr), ERROR_SUCCESS) << "empties the key, keeps it";
    uint32_t chars = 8;
    char16_t name[8];
    EXPECT_EQ(RegEnumKeyExW(tree, 0, name, &chars), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegQueryValueExW(tree, u"v", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // Fills the key again for the second deletion. Given a subkey name, RegDeleteTreeW removes the
    // named key too, so the handle still open on it answers ERROR_KEY_DELETED.
    RegCloseKey(Create(parent, u"Tree\\A\\B"));
    EXPECT_EQ(RegDeleteTreeW(parent, u"Tree"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(tree, u"v", nullptr, nullptr, &size), ERROR_KEY_DELETED);
    RegCloseKey(tree);
    RegCloseKey(parent);
}

TEST_F(RegistryApi, HandlesOnlyDoWhatTheirAccessAllows)
{
    RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\R"));
    struct Case {
        uint32_t access;
        LSTATUS query;
        LSTATUS set;
        LSTATUS enumerate;
    };
    // An allowed enumeration answers ERROR_NO_MORE_ITEMS because the key has no subkeys, while a
    // refused one answers ERROR_ACCESS_DENIED.
    const Case cases[] = {
        {KEY_READ, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_NO_MORE_ITEMS},
        {KEY_SET_VALUE, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
        {KEY_QUERY_VALUE, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {KEY_ALL_ACCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_NO_MORE_ITEMS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.access);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\R", 0, c.access, &key), ERROR_SUCCESS);
        EXPECT_EQ(SetRaw(key, u"v", REG_DWORD, DwordBytes(1)), c.set);
        uint32_t size = 0;
        const LSTATUS query = RegQueryValueExW(key, u"v", nullptr, nullptr, &size);
        // A missing value still proves that the query was allowed. In the first row the KEY_READ
        // handle cannot set v, so the query finds nothing and ERROR_FILE_NOT_FOUND counts as
        // success.
        EXPECT_EQ(query == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : query, c.query);
        char16_t name[4];
        uint32_t chars = 4;
        EXPECT_EQ(RegEnumKeyExW(key, 0, name, &chars), c.enumerate);
        RegCloseKey(key);
    }
}

// ---- read-only hives, HKEY_USERS, HKEY_CLASSES_ROOT -------------------------

TEST_F(RegistryApi, AForcedReadOnlyHiveRefusesWritesButReads)
{
    WriteText(MachineHive(), "REGHIVE 1\n[Software\\Vendor]\n\"Install\"=\"/opt/app\"\n");
    // The hive names are accepted in either letter case and with a space after the comma; both
    // hives refuse changes below.
    ForceReadOnly("hkcu, HKLM");
    HKEY key = nullptr;
    // Asking for write access is refused at the open itself, so a caller that only reads has to
    // ask for KEY_READ.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vendor", 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vendor", 0, KEY_WRITE, &key), ERROR_ACCESS_DENIED);
    // The handle would only read, but making the missing key would change the hive, so the call is
    // refused.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New", 0, KEY_READ, &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\New", 0, KEY_READ, &key), ERROR_ACCESS_DENIED);
    // A predefined key is used without an open, so this refusal comes from the hive and not from
    // access rights chosen by the caller.
    EXPECT_EQ(SetRaw(HKEY_LOCAL_MACHINE, u"v", REG_DWORD, DwordBytes(1)), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software"), ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Vendor", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryRaw(key, u"Install").data, Bytes(u"/opt/app"));
    RegCloseKey(key);
    // No change was accepted, so the flush succeeds with nothing to write and no user hive file
    // appears.
    EXPECT_TRUE(platform::RegistryEmulation::FlushAll());
    EXPECT_FALSE(std::filesystem::exists(UserHive()));
}

TEST_F(RegistryApi, AMissingSystemFolderMakesTheMachineHiveReadOnly)
{
    std::filesystem::remove_all(system_);
    Restart();
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\X", 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS)
        << "the user's folder is made on demand";
    // Closing the last writer writes the hive, so this has to come before the modes of the folder
    // and the file are read.
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    struct stat st{};
    ASSERT_EQ(stat(user_.c_str(), &st), 0);
    // The mask drops the file type bits. Modes 0700 and 0600 leave access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(UserHive().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryApi, HkeyUsersHoldsOnlyTheReadOnlyDefaultProfile)
{
    WriteText(DefaultUserHive(), "REGHIVE 1\n[Software\\Vendor]\n\"EditorEXE\"=\"editor\"\n");
    Restart();
    char16_t name[16];
    uint32_t chars = 16;
    ASSERT_EQ(RegEnumKeyExW(HKEY_USERS, 0, name, &chars), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name, chars), u".DEFAULT");
    chars = 16;
    EXPECT_EQ(RegEnumKeyExW(HKEY_USERS, 1, name, &chars), ERROR_NO_MORE_ITEMS);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, u".default\\Software\\Vendor", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryRaw(key, u"EditorEXE").data, Bytes(u"editor"));
    // This handle has only KEY_READ and would be refused anyway; the open with KEY_ALL_ACCESS
    // below shows that the profile itself is read-only.
    EXPECT_EQ(SetRaw(key, u"x", REG_DWORD, DwordBytes(1)), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u".DEFAULT\\Software\\Vendor", 0, KEY_ALL_ACCESS, &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u"S-1-5-18", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCreateKeyExW(HKEY_USERS, u".DEFAULT\\New", 0, KEY_READ, &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetRaw(HKEY_USERS, u"x", REG_DWORD, DwordBytes(1)), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryApi, ClassesRootMergesUserOverMachineAndWritesToTheUser)
{
    // The two hives overlap in part: .htm is in both, htmlfile only in the machine's and .css only
    // in the user's, so each merge case occurs.
    const std::string machine = "REGHIVE 1\n"
                                "[Software\\Classes\\.htm]\n@=\"htmlfile\"\n\"Content Type\"=\"text/html\"\n"
                                "[Software\\Classes\\htmlfile\\shell\\open]\n@=\"Open\"\n";
    WriteText(MachineHive(), machine);
    WriteText(UserHive(), "REGHIVE 1\n[Software\\Classes\\.htm]\n@=\"userclass\"\n[Software\\Classes\\.css]\n");
    Restart();

    HKEY htm = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u".htm", 0, KEY_ALL_ACCESS, &htm), ERROR_SUCCESS);
    EXPECT_EQ(QueryRaw(htm, nullptr).data, Bytes(u"userclass")) << "the user's value wins";
    EXPECT_EQ(QueryRaw(htm, u"Content Type").data, Bytes(u"text/html")) << "the machine's shows through";
    char16_t name[32];
    uint32_t chars = 32;
    // Both hives have a default value for .htm, but it counts once. Content Type, which only the
    // machine has, follows at index 1, and index 2 is the end.
    ASSERT_EQ(RegEnumValueW(htm, 1, name, &chars, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name, chars), u"Content Type");
    chars = 32;
    EXPECT_EQ(RegEnumValueW(htm, 2, name, &chars, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegDeleteValueW(htm, u"Content Type"), ERROR_ACCESS_DENIED) << "machine data stays";
    RegCloseKey(htm);

    std::vector<std::u16string> roots;
    for (uint32_t i = 0;; ++i) {
        chars = 32;
        if (RegEnumKeyExW(HKEY_CLASSES_ROOT, i, name, &chars) != ERROR_SUCCESS)
            break;
        roots.emplace_back(name, chars);
    }
    // The user's keys come first in their own order, then the machine's keys that are not yet
    // listed, so .htm appears once.
    EXPECT_EQ(roots, (std::vector<std::u16string>{u".htm", u".css", u"htmlfile"}));

    HKEY verb = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"htmlfile\\shell\\open", 0, KEY_ALL_ACCESS, &verb), ERROR_SUCCESS);
    // The key exists only in the machine's hive, so setting a value makes the same path in the
    // user's hive. Reads then merge the two: Extra comes from the user and the default value from
    // the machine.
    EXPECT_EQ(SetRaw(verb, u"Extra", REG_SZ, Bytes(u"mine")), ERROR_SUCCESS);
    EXPECT_EQ(QueryRaw(verb, u"Extra").data, Bytes(u"mine"));
    EXPECT_EQ(QueryRaw(verb, nullptr).data, Bytes(u"Open"));
    EXPECT_EQ(RegCloseKey(verb), ERROR_SUCCESS);
    EXPECT_EQ(ReadText(MachineHive()), machine) << "the machine's hive is never written through the view";

    // Only the user's copy is deleted, so the machine's key shows through again and can still be
    // opened, now without Extra. REG_NONE from QueryRaw stands for the missing value.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"htmlfile\\shell\\open"), ERROR_SUCCESS) << "the user's copy";
    HKEY left = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"htmlfile\\shell\\open", 0, KEY_READ, &left), ERROR_SUCCESS);
    EXPECT_EQ(QueryRaw(left, u"Extra").type, REG_NONE);
    RegCloseKey(left);
    // Only the machine's key is left now, so deleting again is refused. A key in neither hive,
    // like .none below, is reported as not found instead.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"htmlfile\\shell\\open"), ERROR_ACCESS_DENIED) << "machine only";
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u".css"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u".none"), ERROR_FILE_NOT_FOUND);

    Restart();
    HiveTree user;
    // Reads the user's file directly, past the merged view. The parent key shell, made along with
    // the user's copy of open, outlives the deletion of open.
    ParseFile(UserHive(), user);
    EXPECT_NE(user.Find(u"Software\\Classes\\htmlfile\\shell"), nullptr);
    EXPECT_EQ(user.Find(u"Software\\Classes\\.css"), nullptr);
}

// ---- when and how the hive file is written ----------------------------------

TEST_F(RegistryApi, TheHiveIsWrittenWhenItsLastWriterCloses)
{
    HKEY first = Create(HKEY_CURRENT_USER, u"Software\\W");
    HKEY second = Create(HKEY_CURRENT_USER, u"Software\\W");
    SetRaw(first, u"a", REG_DWORD, DwordBytes(1));
    SetRaw(second, u"b", REG_DWORD, DwordBytes(2));
    // Both handles refer to one key. Closing the first leaves a writer open, so the changes stay
    // in memory until the second close.
    EXPECT_EQ(RegCloseKey(first), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(UserHive())) << "another writer is still open";
    EXPECT_EQ(RegCloseKey(second), ERROR_SUCCESS);
    EXPECT_NE(ReadText(UserHive()).find("\"b\"=dword:00000002"), std::string::npos);

    HKEY third = Create(HKEY_CURRENT_USER, u"Software\\W");
    SetRaw(third, u"c", REG_DWORD, DwordBytes(3));
    EXPECT_EQ(RegFlushKey(third), ERROR_SUCCESS);
    EXPECT_NE(ReadText(UserHive()).find("\"c\"=dword:00000003"), std::string::npos);
    SetRaw(third, u"d", REG_DWORD, DwordBytes(4));
    EXPECT_TRUE(platform::RegistryEmulation::FlushAll());
    EXPECT_NE(ReadText(UserHive()).find("\"d\"=dword:00000004"), std::string::npos);
    RegCloseKey(third);

    // A change through a predefined key, which is never closed, is written at once.
    SetRaw(HKEY_CURRENT_USER, u"root", REG_DWORD, DwordBytes(5));
    // The empty brackets are the section of the hive's root key, which has no path.
    EXPECT_NE(ReadText(UserHive()).find("[]\n\"root\"=dword:00000005"), std::string::npos);
}

TEST_F(RegistryApi, WritingBackUnchangedValuesLeavesTheHiveFileAlone)
{
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\W");
    SetRaw(key, u"a", REG_DWORD, DwordBytes(1));
    SetRaw(key, u"s", REG_SZ, Bytes(u"text"));
    RegCloseKey(key);
    // A rewrite replaces the file with a new one instead of changing it in place, so the inode
    // number tells whether a write took place even when the contents would be identical.
    const auto inode = [&] {
        struct stat status = {};
        EXPECT_EQ(::stat(UserHive().c_str(), &status), 0);
        return status.st_ino;
    };
    const auto written = inode();

    key = Create(HKEY_CURRENT_USER, u"Software\\W");
    SetRaw(key, u"a", REG_DWORD, DwordBytes(1));
    SetRaw(key, u"s", REG_SZ, Bytes(u"text"));
    RegCloseKey(key);
    EXPECT_EQ(inode(), written) << "the same values were written back";

    // The same bytes under another type, and another text, are changes.
    key = Create(HKEY_CURRENT_USER, u"Software\\W");
    // The bytes stay 01,00,00,00 while the type changes, so the line turns from dword:00000001
    // into hex:01,00,00,00.
    SetRaw(key, u"a", REG_BINARY, DwordBytes(1));
    SetRaw(key, u"s", REG_SZ, Bytes(u"texts"));
    RegCloseKey(key);
    EXPECT_NE(inode(), written);
    const std::string text = ReadText(UserHive());
    EXPECT_NE(text.find("\"a\"=hex:01,00,00,00"), std::string::npos) << text;
    EXPECT_NE(text.find("\"s\"=\"texts\""), std::string::npos) << text;
}

TEST_F(RegistryApi, AFailedWriteKeepsTheChangesForTheNextTry)
{
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\F");
    SetRaw(key, u"v", REG_DWORD, DwordBytes(9));
    // A folder where the hive file should be makes every write fail.
    std::filesystem::create_directories(UserHive() / "blocker");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegCloseKey(key), ERROR_WRITE_FAULT);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("HKCU.reg"), std::string::npos) << error;
    EXPECT_FALSE(platform::RegistryEmulation::LastFlushSucceeded());
    for (const auto& entry : std::filesystem::directory_iterator(user_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();

    std::filesystem::remove_all(UserHive());
    // The handle is closed and nothing new was set, so this flush has to write the change kept
    // from the failed attempt. The restart that follows makes the value come from the file, not
    // from memory.
    EXPECT_TRUE(platform::RegistryEmulation::FlushAll());
    Restart();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\F", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryRaw(key, u"v").data, DwordBytes(9));
    RegCloseKey(key);
}

TEST_F(RegistryApi, ADamagedHiveIsKeptAsideBeforeItIsRewritten)
{
    const std::string damaged = "REGHIVE 1\n[Software\\Kept]\n\"good\"=dword:00000001\n\"bad\"=dword:zz\n";
    WriteText(UserHive(), damaged);
    Restart();
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Kept");
    EXPECT_EQ(QueryRaw(key, u"good").data, DwordBytes(1));
    SetRaw(key, u"new", REG_DWORD, DwordBytes(2));
    testing::internal::CaptureStderr();
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged"), std::string::npos);
    // The copy holds the old file byte for byte, including the bad line, which the parser skips
    // and the rewritten hive therefore lacks.
    EXPECT_EQ(ReadText(user_ / "HKCU.reg.damaged"), damaged);

    HiveTree tree;
    EXPECT_FALSE(ParseFile(UserHive(), tree).Damaged());
    KeyNode* kept = tree.Find(u"Software\\Kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept->Value(u"good"), nullptr);
    EXPECT_NE(kept->Value(u"new"), nullptr);

    // Once rewritten the hive is sound: the copy is not made again.
    std::filesystem::remove(user_ / "HKCU.reg.damaged");
    key = Create(HKEY_CURRENT_USER, u"Software\\Kept");
    SetRaw(key, u"more", REG_DWORD, DwordBytes(3));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(user_ / "HKCU.reg.damaged"));
}

TEST_F(RegistryApi, TemporaryFilesOfDeadProcessesAreRemovedAtFirstLoad)
{
    // A child that exits at once provides the id of a process that has ended. It must be waited
    // for, because a child that is not reaped keeps its process entry. _exit skips the exit
    // handlers inherited from the test process.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string hive = UserHive().string();
    const std::string deadTemp = platform::AtomicFile::TemporaryPath(hive, dead, 0);
    // The parent of the test process stands for another program that is still writing, so a file
    // with its id must be kept.
    const std::string liveTemp = platform::AtomicFile::TemporaryPath(hive, getppid(), 0);
    // Puts a word where the process id belongs. The name still resembles a temporary file of this
    // hive but names no process, so the file must be left alone.
    const std::string notAPid = deadTemp.substr(0, deadTemp.rfind(".zov-")) + ".zov-notapid-0.tmp";
    WriteText(deadTemp, "partial");
    WriteText(liveTemp, "in progress");
    WriteText(notAPid, "other");
    Restart();
    HKEY key = nullptr;
    // Opening a key makes sure that the user's hive has been loaded before the files are checked.
    // There is no hive file, so the key is not found.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(deadTemp));
    EXPECT_TRUE(std::filesystem::exists(liveTemp));
    EXPECT_TRUE(std::filesystem::exists(notAPid));
}

} // namespace
