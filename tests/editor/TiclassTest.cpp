// Inserters: the configuration read into entries, the menu tree the entries
// make, what a click inserts, and the toolbar shown, hidden and rebuilt as
// the visible-inserter bits say.

#include "editor/EditorTestSupport.h"
#include "editor/InserterHost.h"
#include "editor/inserterclass.h"
#include "editor/interfaceclass.h"
#include "editor/ticlass.h"
#include "editor/volatileclass.h"
#include "foundation/ErrorStoreW.h"
#include "gui/InserterMenuTree.h"
#include "gui/InserterToolbar.h"
#include "platform/Exception.h"
#include "support/GoldenFile.h"
#include "support/StrStoreText.h"

#include <QAction>
#include <QMainWindow>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <fstream>

namespace {

// Follows inserters from their configuration file to the toolbar on screen. The first tests take
// single entries and check decoding, completion and the split a click makes, while the loader
// tests read a fixture file or files written on the spot. The menu tests then build a tree and a
// toolbar from the loaded entries, and a click hands back the address of the entry itself, so the
// entry array has to outlive its toolbar. The last part drives whole inserters through the
// visibility bits, with a recording host in place of the main window that counts what they ask of
// it.
const std::filesystem::path kInserterData = std::filesystem::path(ZOV_TEST_DATA);

std::u16string InserterFixture()
{
    return (kInserterData / "inserter-menus.txt").u16string();
}

std::unique_ptr<PointerArrayManagerW> LoadFixture()
{
    // Starts out null: the loader makes the array itself and hands it back through this reference.
    std::unique_ptr<PointerArrayManagerW> items;
    ErrorStoreW errors;
    EXPECT_EQ(ticlass::LoadInserterConfiguration(items, InserterFixture().c_str(), errors, 0), ticlass::kLoaded);
    EXPECT_FALSE(errors.hasError());
    return items;
}

ticlass& EntryCaptioned(const PointerArrayManagerW& items, const char16_t* caption)
{
    // The first entry with exactly this caption wins. The reference points into the array, and a
    // missing caption throws, so that no caller goes on with a null pointer.
    for (uint32_t i = 0; i < items.getCount(); ++i)
        if (Units(items.itemAs<ticlass>(i)->caption) == caption)
            return *items.itemAs<ticlass>(i);
    throw Exception(u"no such entry");
}

// An entry made the way the reader makes one.
std::unique_ptr<ticlass> MadeEntry(const char16_t* caption, const char16_t* insertText, uint32_t flags,
                               const char16_t* shiftText = nullptr, const char16_t* hint = u"")
{
    auto entry = std::make_unique<ticlass>();
    entry->caption.setString(caption);
    entry->insertText.setString(insertText);
    entry->hint.setString(hint);
    entry->flags = flags;
    // The shift text is a pointer so that none at all differs from an empty one; only a null
    // argument leaves it unset.
    if (shiftText)
        entry->shiftPrependText = std::make_unique<StrStoreW>(shiftText);
    // Runs last, since it fills in what is missing from the fields set above.
    entry->Normalize();
    return entry;
}

} // namespace

TEST(Ticlass, InsertTextEscapesKeepEveryOtherBackslash)
{
    const struct {
        const char16_t* written;
        std::u16string read;
    } cases[] = {
        {uR"(a\tb)", u"a\tb"},
        {uR"(\\n)", uR"(\n)"},
        {uR"(\q)", uR"(\q)"},
        {uR"(end\)", uR"(end\)"},
        {uR"(\b\r\\\t)", u"\b\r\\\t"},
        {uR"(\n)", uR"(\n)"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ticlass::DecodeInsertText(c.written), c.read) << QString::fromUtf16(c.written).toStdString();
}

TEST(Ticlass, EntriesAreCompletedAndShowTheirShiftText)
{
    // An empty caption is taken from the insert text without its control characters, and the hint
    // also loses the bar: "a\t|\r\bb" gives "a|b" and "ab". Shift text puts a bullet before the
    // caption and a note after the hint. With no hint text to follow, that note has no leading
    // space.
    const struct {
        std::unique_ptr<ticlass> entry;
        std::u16string menuCaption;
        std::u16string menuHint;
    } cases[] = {
        {MadeEntry(u"", u"<b>|</b>", 0), u"<b>|</b>", u"<b></b>"},
        {MadeEntry(u"", u"a\t|\r\bb", 0), u"a|b", u"ab"},
        {MadeEntry(u"ignored", u"x", ticlass::kSeparator), u"-", u""},
        {MadeEntry(u"Item", u"", 0, u"x"), u"\u2022 Item", u"Item (SHIFT prepends \"x\")"},
        {MadeEntry(u"", u"", 0, u"y"), u"\u2022 ", u"(SHIFT prepends \"y\")"},
        {MadeEntry(u"Kept", u"k", 0, nullptr, u"Own hint"), u"Kept", u"Own hint"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Units(c.entry->MenuCaption()), c.menuCaption);
        EXPECT_EQ(Units(c.entry->MenuHint()), c.menuHint) << Utf8(c.entry->MenuCaption());
    }
    // MadeEntry sets no submenu, and asking for one that is absent throws instead of returning
    // null.
    EXPECT_THROW(cases[0].entry->GetSubmenuStrStore(), Exception);
}

TEST(Ticlass, TheConfigurationReadsIntoEntriesAndAMenuTree)
{
    const std::unique_ptr<PointerArrayManagerW> items = LoadFixture();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->getCount(), 11u) << "only the \"tag\" children of the root are entries";
    const ticlass& bold = *items->itemAs<ticlass>(0);
    EXPECT_EQ(bold.flags, 0x12u) << "0x10 sets 0x02 as the file is read";
    EXPECT_EQ(bold.image, ticlass::kImageNone);
    EXPECT_EQ(EntryCaptioned(*items, u"Italic").image, ticlass::kImageTagsComment);
    const ticlass& edit = EntryCaptioned(*items, u"Edit this file");
    EXPECT_EQ(edit.command, ticlass::kCommandEditConfiguration);
    EXPECT_EQ(edit.flags, 0u) << "a number that is not one reads as 0";
    EXPECT_EQ(EntryCaptioned(*items, u"Reload this file").image, ticlass::kImageFileReload);
    EXPECT_FALSE(bold.submenuPath) << "an absent submenu is none";
    // The levels stay together in one string, with the arrow between them, until the menu tree is
    // built.
    EXPECT_EQ(Units(EntryCaptioned(*items, u"Item").GetSubmenuStrStore()), u"lists->ordered");
    // The dump covers the nesting and order of the whole tree, which the single checks above do
    // not.
    EXPECT_TRUE(MatchesGoldenFile(ticlass::BuildMenuTree(*items)->Dump().toStdString(),
                                  kInserterData / "inserter-menus.menu.txt"));
}

TEST(Ticlass, AFileThatCannotServeReportsWhy)
{
    // A folder of this run's own: the tests of both builds may run at once.
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // encodeName gives the path in the encoding the file system uses, which a plain conversion to
    // UTF-8 need not match.
    const std::filesystem::path folder = QFile::encodeName(scratch.path()).toStdString();
    const auto write = [&](const char* name, const char* text) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the bytes as given.
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).u16string();
    };
    // Valid, but larger than any configuration may be: refused by its size, before it is read.
    const std::filesystem::path huge = folder / "huge.txt";
    {
        const std::string head = "<zovtaginserterconfiguration><tag caption=\"a\"/>";
        const std::string tail = "</zovtaginserterconfiguration>\n";
        // The spaces between head and tail bring the size to exactly one byte over the limit, so a
        // check that is off by one would let the file through.
        std::ofstream(huge, std::ios::binary)
            << head << std::string(size_t(ticlass::kMaxConfigurationBytes) + 1 - head.size() - tail.size(), ' ')
            << tail;
    }
    const std::string hugeText = "the file has " + std::to_string(ticlass::kMaxConfigurationBytes + 1) +
                                 " bytes, more than the " + std::to_string(ticlass::kMaxConfigurationBytes) +
                                 " an inserter configuration may have";
    // Neither is a code to compare: kNone expects no error at all, and kAny expects some error
    // whose code and text are left open.
    constexpr int32_t kNone = 0;
    constexpr int32_t kAny = -1;
    const struct {
        std::u16string path;
        int result;
        int32_t code;
        std::string text;
    } cases[] = {
        // The reader records nothing for a file it cannot load; the message says to check it exists.
        {(folder / "missing.txt").u16string(), ticlass::kUnreadable, kNone, ""},
        {write("noroot.txt", "<?xml version=\"1.0\"?>\n<other><tag caption=\"a\"/></other>\n"), ticlass::kNoRootElement,
         ticlass::kNoRootErrorCode, "can't find \"zovtaginserterconfiguration\" tag"},
        {write("broken.txt", "<zovtaginserterconfiguration><tag caption=\"a\"></zovtaginserterconfiguration>"),
         ticlass::kUnreadable, kAny, ""},
        {huge.u16string(), ticlass::kUnreadable, ticlass::kTooLargeErrorCode, hugeText},
    };
    for (const auto& c : cases) {
        auto items = std::make_unique<PointerArrayManagerW>(DeleteTiItem);
        ErrorStoreW errors;
        // A stale error is planted first. For the missing file, where nothing new is recorded,
        // hasError() can be false only if the loader emptied the record.
        errors.setError(1, u"left over from before");
        EXPECT_EQ(ticlass::LoadInserterConfiguration(items, c.path.c_str(), errors, 0), c.result);
        EXPECT_EQ(errors.hasError(), c.code != kNone);
        EXPECT_NE(errors.getCode(), 1) << "the record was emptied first";
        // Leaves out kNone and kAny, which are 0 and -1, so code and text are compared just for
        // the cases that name them.
        if (c.code > 0) {
            EXPECT_EQ(errors.getCode(), c.code);
            EXPECT_EQ(QString::fromUtf16(errors.getMessageText()).toStdString(), c.text);
        }
    }
}

TEST(Ticlass, AClickSplitsTheTextAtTheBarAndAppliesTheFlags)
{
    constexpr bool kShift = true;
    constexpr bool kXhtml = true;
    // The first bar splits the text, so "a|b|c" gives "a" and "b|c"; without a bar everything is
    // start text. In XHTML the closing slash goes before the last ">", even when that lies in the
    // end text. A \b is dropped, while tabs and \r stay.
    const struct {
        std::unique_ptr<ticlass> entry;
        bool shift;
        bool xhtml;
        std::u16string start;
        std::u16string end;
        // These are the flags of the insertion, not of the entry: from an entry with 0x1ff only
        // three come through, and kKeepCaseInXhtml turns into kKeepCase when XHTML is on.
        uint32_t flags;
    } cases[] = {
        {MadeEntry(u"", u"<b>|</b>", 0), false, false, u"<b>", u"</b>", 0},
        {MadeEntry(u"", u"<b>", 0), false, false, u"<b>", u"", 0},
        {MadeEntry(u"", u"a|b|c", 0), false, false, u"a", u"b|c", 0},
        {MadeEntry(u"Item", u"<li>|", 0, u"<ul>"), kShift, false, u"<ul><li>", u"", 0},
        {MadeEntry(u"Item", u"<li>|", 0, u"<ul>"), false, false, u"<li>", u"", 0},
        {MadeEntry(u"Item", u"<li>|", 0, u""), kShift, false, u"<li>", u"", 0},
        {MadeEntry(u"", u"<br>", ticlass::kXhtmlEmptyElement), false, kXhtml, u"<br />", u"", 0},
        {MadeEntry(u"", u"<br>", ticlass::kXhtmlEmptyElement), false, false, u"<br>", u"", 0},
        {MadeEntry(u"", u"<img src=\"|\">", ticlass::kXhtmlEmptyElement), false, kXhtml, u"<img src=\"", u"\" />", 0},
        {MadeEntry(u"", u"a\t|\r\bb", 0), false, false, u"a\t", u"\rb", 0},
        {MadeEntry(u"", u"x", 0x1ff), false, false, u"x", u"",
         ticlass::kNewLine | ticlass::kKeepCase | ticlass::kSpaceBefore},
        {MadeEntry(u"", u"x", ticlass::kKeepCaseInXhtml), false, kXhtml, u"x", u"", ticlass::kKeepCase},
        {MadeEntry(u"", u"x", ticlass::kKeepCaseInXhtml), false, false, u"x", u"", 0},
    };
    for (const auto& c : cases) {
        const InserterInsertion insertion = c.entry->Insertion(c.shift, c.xhtml);
        const std::string name = Utf8(c.entry->insertText);
        EXPECT_EQ(insertion.startText, c.start) << name;
        EXPECT_EQ(insertion.endText, c.end) << name;
        EXPECT_EQ(insertion.flags, c.flags) << name;
    }
}

TEST(Ticlass, TheToolbarShowsTheTreeAndReportsClicksAndHints)
{
    const std::unique_ptr<PointerArrayManagerW> items = LoadFixture();
    // Toolbar and entries are both required, and each is left out once. The empty image function
    // in these calls is never reached.
    EXPECT_THROW(ticlass::ConstructMenu2(nullptr, items.get(), 0, {}), Exception);
    InserterToolbar toolbar(QStringLiteral("HTML Inserter"), QStringLiteral("TagInserterMenuSPX"), nullptr);
    EXPECT_THROW(ticlass::ConstructMenu2(&toolbar, nullptr, 0, {}), Exception);
    std::vector<int32_t> imagesAsked;
    // The function stands in for the image source: it logs each number asked for, in the order the
    // menus are built, and returns an empty icon.
    ticlass::ConstructMenu2(&toolbar, items.get(), 0, [&](int32_t image) {
        imagesAsked.push_back(image);
        return QIcon();
    });
    QStringList titles;
    for (QMenu* menu : toolbar.Menus())
        titles << menu->title();
    // "Text" and "TEXT" are two menus, so submenu names that differ only in case are kept apart.
    EXPECT_EQ(titles, (QStringList{"Text", "TEXT", "Deep", "&Setup"}));
    for (const QToolButton* button : toolbar.findChildren<QToolButton*>())
        EXPECT_TRUE(button->shortcut().isEmpty()) << "a menu's mnemonic takes no key of the main menu's";
    EXPECT_EQ(imagesAsked, (std::vector<int32_t>{ticlass::kImageTagsComment, ticlass::kImageViewEditorSubmenu,
                                                 ticlass::kImageFileReload}))
        << "unknown image numbers ask for nothing";

    const void* clicked = nullptr;
    // The tag is an untyped pointer, which the check below compares with the address of the entry
    // in the array.
    QObject::connect(&toolbar, &InserterToolbar::itemClicked, [&](const void* tag) { clicked = tag; });
    QMenu* text = toolbar.Menus()[0];
    QAction* italic = text->actions()[1];
    // hover() sends the signal a mouse move would send, so the hint appears in the title without a
    // visible menu. It stays there until RestoreCaption is called.
    italic->hover();
    EXPECT_EQ(toolbar.windowTitle(), QStringLiteral("Italic text"));
    italic->trigger();
    EXPECT_EQ(clicked, &EntryCaptioned(*items, u"Italic"));
    toolbar.RestoreCaption();
    EXPECT_EQ(toolbar.windowTitle(), QStringLiteral("HTML Inserter"));
    EXPECT_TRUE(text->actions()[2]->isSeparator());
    QAction* lists = text->actions()[3];
    // Checks that this action opens a submenu, so the hint tested next is that of a menu and not
    // of a plain item.
    ASSERT_TRUE(lists->menu());
    lists->hover();
    EXPECT_EQ(toolbar.windowTitle(), QStringLiteral("Lists of all kinds")) << "a decorated submenu shows its hint";
}

namespace {

// The window's side, recording what the inserters ask of it.
class RecordingInserterHost : public InserterHost {
public:
    // Registers itself for as long as it lives. The destructor sets the global host back to null,
    // so no inserter can call an object that is gone.
    RecordingInserterHost() { SetInserterHost(this); }
    ~RecordingInserterHost() override { SetInserterHost(nullptr); }
    InserterToolbar* CreateInserterToolbar(inserterclass& inserter) override
    {
        ++created;
        // The window is the parent, so Qt deletes with it whatever toolbars have not been
        // destroyed earlier.
        return new InserterToolbar(inserter.caption.toQString(), inserter.toolbarName.toQString(), &window);
    }
    void LoadToolbarLayout() override { ++layoutsLoaded; }
    void SaveToolbarLayout() override { ++layoutsSaved; }
    void UpdateToolbarChecks() override { ++checksUpdated; }
    QIcon InserterImage(int32_t) override { return {}; }

    QMainWindow window;
    int created = 0;
    int layoutsLoaded = 0;
    int layoutsSaved = 0;
    int checksUpdated = 0;
};

class InserterToolbars : public EditorTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because html(), css() and shown() all go through prg, and
        // MakeRoot comes before root_ is used.
        EditorTest::SetUp();
        MakeRoot();
        html().configPath.setString(InserterFixture().c_str());
        // Well-formed but without the expected root element, so every attempt to load the CSS
        // inserter fails while the HTML one succeeds.
        const std::filesystem::path noRoot = root_ / "noroot.txt";
        std::ofstream(noRoot) << "<other/>\n";
        css().configPath.setString(noRoot.u16string().c_str());
    }
    inserterclass& html() { return *prg->Volatile->Inserters->itemAs<inserterclass>(0); }
    inserterclass& css() { return *prg->Volatile->Inserters->itemAs<inserterclass>(1); }
    // Returns a reference, so tests can switch a bit on or off in place; nothing changes on screen
    // until an update is run.
    uint32_t& shown() { return prg->Interface->TextInserterFlags; }
    void UpdateAll(uint32_t flags) { inserterclass::SetPathsAndUpdateAll(prg->Volatile->Inserters.get(), flags); }

    // A member, so it is registered before SetUp runs and stays until after TearDown.
    RecordingInserterHost host_;
};

} // namespace

TEST_F(InserterToolbars, ABitShowsItsToolbarWhichIsBuiltOnceAndRebuiltOnReload)
{
    // 0xffd is 0xfff with only 0x2 cleared.
    EXPECT_EQ(shown(), 0xffdu) << "only the HTML inserter by default";
    UpdateAll(inserterclass::kShowOrHideToolbars | inserterclass::kKeepToolbarLayout);
    ASSERT_TRUE(html().toolbar);
    // Its bit is clear, so its faulty file is not even tried here.
    EXPECT_FALSE(css().toolbar);
    EXPECT_EQ(html().toolbar->objectName(), QStringLiteral("TagInserterMenuSPX"));
    EXPECT_EQ(html().toolbar->windowTitle(), QStringLiteral("HTML Inserter"));
    EXPECT_FALSE(html().toolbar->isHidden());
    EXPECT_EQ(host_.layoutsLoaded, 0) << "at construction the layout is loaded once, afterwards";

    // Only the bit changes here; the next update compares it with the toolbar and hides it.
    shown() &= ~interfaceclass::kTextInserterFlagsHtml;
    UpdateAll(inserterclass::kShowOrHideToolbars);
    ASSERT_TRUE(html().toolbar) << "hiding keeps the toolbar";
    EXPECT_TRUE(html().toolbar->isHidden());
    shown() |= interfaceclass::kTextInserterFlagsHtml;
    UpdateAll(inserterclass::kShowOrHideToolbars);
    EXPECT_FALSE(html().toolbar->isHidden());
    EXPECT_EQ(host_.created, 1) << "the configuration is read once per toolbar";

    // Update2 acts on one inserter. Destroying its toolbar must leave the visibility bits alone,
    // or the inserter would count as switched off by the user.
    const uint32_t before = shown();
    html().Update2(inserterclass::kUpdateDestroy);
    EXPECT_FALSE(html().toolbar);
    EXPECT_EQ(host_.layoutsSaved, 1) << "the layout is saved before the toolbar goes";
    EXPECT_EQ(shown(), before);
    html().Update2(inserterclass::kUpdateShow);
    EXPECT_EQ(host_.created, 2);
    // The total is still 1, so the two updates that only hid and showed the toolbar loaded no
    // layout.
    EXPECT_EQ(host_.layoutsLoaded, 1) << "a toolbar built later takes its saved place";
}

TEST_F(InserterToolbars, AFailedReadHidesTheInserterWithAMessageOnceStartUpIsDone)
{
    shown() |= interfaceclass::kTextInserterFlagsCss;
    UpdateAll(inserterclass::kShowOrHideToolbars);
    EXPECT_FALSE(css().toolbar);
    EXPECT_TRUE(dialogs_.dialogs().empty()) << "no box before the engine's configuration is in";
    // The failure stays silent and the bit stays set, so the next update tries the file again.
    EXPECT_TRUE(shown() & interfaceclass::kTextInserterFlagsCss);

    // A handle of 0 stands for a loaded engine configuration. It goes back to -1 before the
    // assertions, because a failing ASSERT leaves the test at once.
    prg->Volatile->ConfigHandle = 0;
    UpdateAll(inserterclass::kShowOrHideToolbars);
    prg->Volatile->ConfigHandle = -1;
    // Exactly one box, which comes from the second update, as the first one left the list empty.
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    const platform::DialogDescription& box = dialogs_.dialogs()[0];
    EXPECT_EQ(box.caption, QStringLiteral("Markvane: Failed to Load Inserter Configuration"));
    EXPECT_EQ(box.instruction, QStringLiteral("Error loading inserter configuration file."));
    EXPECT_EQ(box.icon, platform::MB_ICONERROR);
    // Only the start is compared, up to the first words of the loader's own error, so the rest of
    // that text may vary.
    EXPECT_TRUE(box.content.startsWith(QStringLiteral("Failed to load inserter configuration file \"") +
                                       css().configPath.toQString() +
                                       QStringLiteral("\".\n\nMake sure that the file exists and that it is in the "
                                                      "correct format.\n\nError(s): 2004120701: can't find")))
        << box.content.toStdString();
    EXPECT_EQ(shown(), 0xfffu & ~interfaceclass::kTextInserterFlagsCss) << "only the failed inserter's bit goes";
    // The host is told once, by the update that cleared the bit, so that its check marks follow
    // the new state.
    EXPECT_EQ(host_.checksUpdated, 1);
    EXPECT_TRUE(html().toolbar) << "the other inserters are not affected";
}
