/*
 * Checks the configuration files behind the inserter menus, both how they reach a user's data
 * folder and what they contain. The copying tests build small program and data folders under the
 * fixture's root, run the installer or a whole first start, and read the files back. The remaining
 * tests load the real files from ZOV_INSERTER_DIR, first as plain markup trees to check single
 * entries, then through the inserter's own reader to compare the finished menus with stored dumps.
 */
#include "editor/EditorTestSupport.h"
#include "support/StrStoreText.h"
#include "editor/DefaultInserterFiles.h"
#include "editor/SettingsRegistry.h"
#include "editor/ticlass.h"
#include "foundation/ErrorStoreW.h"
#include "gui/InserterMenuTree.h"
#include "support/GoldenFile.h"
#include "foundation/OlmNodeClassW.h"
#include "foundation/StrStoreExW.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Two tests loop over this list, so a new shipped file is covered only once its name stands here,
// and it then needs a dump of its own in the test data.
constexpr const char* kInserterFileNames[] = {
    "taginsertercfg.txt", "cssinsertercfg.txt", "userinsertercfg.txt", "javascriptinsertercfg.txt",
    "phpinsertercfg.txt",
};

void WriteInserterFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // Binary mode keeps the bytes as given, and the unnamed stream closes at the end of the
    // statement, so the file is complete before the next call reads it. A file already there is
    // replaced.
    std::ofstream(path, std::ios::binary) << text;
}

std::string InserterFileText(const fs::path& path)
{
    // A file that cannot be opened gives an empty text, the same as an empty file, so callers
    // compare with text that is not empty.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

StrStoreW InserterPathText(const fs::path& path) { return StrStoreW(QString::fromStdString(path.string())); }

// An attribute's text, empty when absent.
std::u16string InserterAttribute(const OlmNodeClassW& tag, const char16_t* name)
{
    const StrStoreExW* value = tag.getAttributeValue(name, -1);
    return value ? Units(*value) : std::u16string();
}

std::string InserterUtf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

// The root element of a shipped file, read as the inserters read it.
const OlmNodeClassW* LoadShippedInserterFile(OlmNodeClassW& tree, const char* fileName)
{
    // Kept in a variable because the loader takes a bare pointer to the characters.
    const std::u16string path = QString::fromStdString((fs::path(ZOV_INSERTER_DIR) / fileName).string()).toStdU16String();
    // The file's elements are loaded as children of the tree, so its root element is looked up
    // below the tree instead of being the tree itself.
    const int result = tree.loadNodeTreeFromFile(path.c_str(), OlmNodeClassW::LoadFirst | OlmNodeClassW::LoadAsChildren);
    EXPECT_GE(result, 0);
    EXPECT_EQ(tree.getError(), nullptr);
    // The result points into the caller's tree and is good only as long as that lives. It is null
    // when loading failed or the root element has another name, and callers must check for that.
    return result < 0 ? nullptr : tree.findChild(u"zovtaginserterconfiguration");
}

} // namespace

using DefaultInserterFiles = EditorTest;

// Each name stands for one situation: the css file is the user's own, the tag file is a link that
// leads nowhere, the php file is shipped but missing, and the user file is not shipped at all.
// Only the php file may be copied, hence the result 1.
TEST_F(DefaultInserterFiles, CopiesOnlyTheMissingFilesAndNeverTouchesTheUsersOwn)
{
    const fs::path shipped = programFolder_ / "Inserters";
    const fs::path data = root_ / "user data" / "nested";
    WriteInserterFile(shipped / "taginsertercfg.txt", "shipped tags");
    WriteInserterFile(shipped / "cssinsertercfg.txt", "shipped css");
    WriteInserterFile(shipped / "phpinsertercfg.txt", "shipped php");
    // A program folder is often read-only. The copy must not inherit that, or the user could not
    // edit the configuration; the permission check below looks for the owner's write bit.
    fs::permissions(shipped / "phpinsertercfg.txt", fs::perms::owner_read | fs::perms::group_read);
    WriteInserterFile(data / "cssinsertercfg.txt", "the user's css");
    // A plain existence test follows the link and reports nothing there. The link still counts as
    // the user's own and has to stay a link.
    fs::create_symlink(data / "gone.txt", data / "taginsertercfg.txt");   // a link whose file was removed

    EXPECT_EQ(InstallDefaultInserterFiles(InserterPathText(programFolder_), InserterPathText(data)), 1);
    EXPECT_EQ(InserterFileText(data / "cssinsertercfg.txt"), "the user's css");
    EXPECT_TRUE(fs::is_symlink(data / "taginsertercfg.txt"));
    EXPECT_EQ(InserterFileText(data / "phpinsertercfg.txt"), "shipped php");
    EXPECT_NE(fs::status(data / "phpinsertercfg.txt").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_FALSE(fs::exists(data / "userinsertercfg.txt"));   // not shipped: nothing to copy

    // A later start copies nothing again, and the user's changes stay.
    WriteInserterFile(data / "phpinsertercfg.txt", "changed by the user");
    EXPECT_EQ(InstallDefaultInserterFiles(InserterPathText(programFolder_), InserterPathText(data)), 0);
    EXPECT_EQ(InserterFileText(data / "phpinsertercfg.txt"), "changed by the user");

    // Without shipped files or a data folder nothing is made.
    const fs::path other = root_ / "other data";
    EXPECT_EQ(InstallDefaultInserterFiles(InserterPathText(root_ / "no program"), InserterPathText(other)), 0);
    // Even the folder must not appear when there is nothing to put in it.
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(InstallDefaultInserterFiles(InserterPathText(programFolder_), StrStoreW()), 0);
}

TEST_F(DefaultInserterFiles, TheFirstStartPlacesThemWhereTheInsertersReadThem)
{
    // The shipped file must be in place before the program is made, because the copying happens
    // during the start itself and nothing here calls the installer directly.
    WriteInserterFile(programFolder_ / "Inserters" / "userinsertercfg.txt", "shipped user");
    prgclass& root = MakeRoot();
    ASSERT_TRUE(LoadSettingsFromRegistry());
    EXPECT_EQ(InserterFileText(fs::path(Utf8(root.DataFolder)) / "userinsertercfg.txt"), "shipped user");
}

// The files the build places beside the program: each one is markup that the
// reader loads, with the root element, and every entry can show in a menu.
TEST(ShippedInserterFiles, LoadWithTheRootElementAndEveryEntryShowsInAMenu)
{
    for (const char* fileName : kInserterFileNames) {
        SCOPED_TRACE(fileName);
        OlmNodeClassW tree;
        const OlmNodeClassW* root = LoadShippedInserterFile(tree, fileName);
        ASSERT_NE(root, nullptr);
        // Counts tag elements only, so "entry 3" in a failure message means the third tag of the
        // file, whatever other nodes stand between.
        int entries = 0;
        std::map<std::u16string, int> commands;
        for (uint32_t i = 0; i < root->getChildCount(); ++i) {
            const OlmNodeClassW* tag = root->getChild(i);
            if (!tag->isElement() || std::u16string(tag->getName()) != u"tag")
                continue;
            ++entries;
            // Without caption and text an entry only gives its submenu a hint.
            const bool decorates = !InserterAttribute(*tag, u"submenu").empty() && !InserterAttribute(*tag, u"hint").empty();
            EXPECT_TRUE(!InserterAttribute(*tag, u"caption").empty() || !InserterAttribute(*tag, u"inserttext").empty() ||
                        decorates)
                << "entry " << entries;
            EXPECT_FALSE(InserterAttribute(*tag, u"menu").empty()) << "entry " << entries;
            // Entries without a command are counted under the empty text. Looking up a number that
            // never occurred gives 0, so the checks below fail for a missing command as well as
            // for a doubled one.
            ++commands[InserterAttribute(*tag, u"command")];
        }
        EXPECT_GE(entries, 10);
        EXPECT_EQ(commands[u"1"], 1);   // Edit Configuration
        EXPECT_EQ(commands[u"2"], 1);   // Reload Configuration
    }
}

// Void elements must close themselves in XHTML; elements with content must not.
TEST(ShippedInserterFiles, TheHtmlFileClosesOnlyVoidElementsInXhtml)
{
    OlmNodeClassW tree;
    const OlmNodeClassW* root = LoadShippedInserterFile(tree, "taginsertercfg.txt");
    ASSERT_NE(root, nullptr);
    constexpr uint32_t kSelfClosingInXhtml = 0x40;
    // True marks the elements that take no content. The names are matched against an entry's
    // caption, so renaming a caption in the file makes its element count as missing.
    const std::map<std::u16string, bool> elements = {
        {u"br", true}, {u"img", true}, {u"input", true}, {u"meta", true}, {u"link", true}, {u"hr", true},
        {u"p", false}, {u"div", false}, {u"a", false}, {u"table", false}, {u"textarea", false},
    };
    std::map<std::u16string, int> seen;
    for (uint32_t i = 0; i < root->getChildCount(); ++i) {
        const OlmNodeClassW* tag = root->getChild(i);
        const auto element = elements.find(InserterAttribute(*tag, u"caption"));
        if (!tag->isElement() || element == elements.end())
            continue;
        ++seen[element->first];
        // The leading zero turns an absent attribute into "0", where std::stoul would throw on an
        // empty text. It does not switch to octal, since the default base is 10: "64" becomes
        // "064" and still reads as 64, which is 0x40.
        const uint32_t flags = uint32_t(std::stoul("0" + InserterUtf8(InserterAttribute(*tag, u"flags"))));
        EXPECT_EQ((flags & kSelfClosingInXhtml) != 0, element->second) << InserterUtf8(element->first);
        const std::u16string text = InserterAttribute(*tag, u"inserttext");
        EXPECT_EQ(text.find(u"<" + element->first), 0u) << InserterUtf8(text);
    }
    // Without this an element that vanished from the file would pass unnoticed. Several entries
    // may share a caption; each is checked, but it counts once here.
    EXPECT_EQ(seen.size(), elements.size());
}

// Each shipped file as the inserter reads it, its menus dumped: a change to a
// file or to the reader shows here line by line.
TEST(ShippedInserterFiles, MenuTreesMatchTheirDumps)
{
    for (const char* fileName : kInserterFileNames) {
        SCOPED_TRACE(fileName);
        const std::u16string path =
            QString::fromStdString((fs::path(ZOV_INSERTER_DIR) / fileName).string()).toStdU16String();
        // The bound is an eighth of the reader's limit, so a file can grow a good deal after this
        // fails before the inserter would turn it away.
        EXPECT_LT(fs::file_size(fs::path(ZOV_INSERTER_DIR) / fileName), uintmax_t(ticlass::kMaxConfigurationBytes / 8))
            << "a shipped file stays far below what the inserter refuses to read";
        std::unique_ptr<PointerArrayManagerW> items;
        ErrorStoreW errors;
        // The return value and the error store are checked separately, as a load could return 0
        // and still have noted an error.
        ASSERT_EQ(ticlass::LoadInserterConfiguration(items, path.c_str(), errors, 0), 0);
        EXPECT_FALSE(errors.hasError());
        ASSERT_TRUE(items);
        const std::string dump = ticlass::BuildMenuTree(*items)->Dump().toStdString();
        // The dump's name is the full file name with ".menu" added, so taginsertercfg.txt is
        // compared with taginsertercfg.txt.menu. An intended change to a shipped menu needs its
        // dump changed too.
        EXPECT_TRUE(MatchesGoldenFile(dump, fs::path(ZOV_TEST_DATA) / "inserters" / (std::string(fileName) + ".menu")));
    }
}
