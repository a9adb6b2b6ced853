/*
 * Checks the table of file types from program start to lookup: what a first start stores, how
 * stored values and an INI file change the table, and which scheme files get loaded. Tests read
 * the table through the fixture's types_ and the loaded schemes through form_->master. Stored
 * values, the INI file and scheme files are read at start, so a test that alters them calls
 * StartProgram() before it looks; a change made directly to an entry shows at the next lookup. The
 * last test stands apart and checks the element names on a list of its own.
 */
#include "editor/parserclass.h"

#include "editor/DocumentTestSupport.h"
#include "editor/ElementNames.h"
#include "editor/SettingsRegistry.h"
#include "editor/prgconfigclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "platform/Registry.h"

#include <QStringList>

namespace {

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

QString EntryKey(const char16_t* subkey) { return Q(FileTypesKey()) + u'\\' + Q(subkey); }

QStringList EntryValueNames(const char16_t* subkey) { return StoredValueNames(EntryKey(subkey)); }

// Returns void because ASSERT_TRUE leaves with a bare return. A failed open therefore ends only
// this helper, and the calling test goes on with the value not written.
void StoreString(const char16_t* subkey, const QString& name, const QString& value)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(EntryKey(subkey), true));
    registry.WriteString(name, value);
}

class FileTypes : public DocumentTest {
protected:
    parserclass* Entry(const char16_t* name) { return parserclass::Find(types_, parserclass::kFindByName, 0, name); }
};

TEST_F(FileTypes, TheBuiltInTableIsStoredOnFirstStartButTheSchemePathsOnlyAtExit)
{
    ASSERT_EQ(types_->getCount(), 18u);
    const parserclass* colors = types_->itemAs<parserclass>(0);
    EXPECT_EQ(colors->FileType, -1);
    EXPECT_EQ(colors->ParserFlags, 0x7fff000bu);
    EXPECT_EQ(colors->SchemePath.toQString(), ProgramFolder() + "/ParserSchemes/color/default.xml");
    EXPECT_EQ(Entry(u"XML")->SchemePath.toQString(), ProgramFolder() + "/ParserSchemes/syntax/xml.xml");
    EXPECT_TRUE(Entry(u"TEXTFILE")->SchemePath.isEmpty());
    EXPECT_EQ(Entry(u"HTML")->Delimiters.toQString(), QStringLiteral("{}+-*()=,;><$[]^|'\""));

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(Q(FileTypesKey())));
    QStringList subkeys;
    registry.GetKeyNames(subkeys);
    EXPECT_EQ(subkeys.size(), 18);
    EXPECT_TRUE(subkeys.contains("V9_COLOR_default"));
    EXPECT_TRUE(subkeys.contains("V9_SYNTAX_TEXTFILE"));
    const QStringList firstStart{"ParserFlags", "FileType", "Delimiters", "Description", "FileExtensions"};
    for (const QString& name : firstStart)
        EXPECT_TRUE(EntryValueNames(u"V9_SYNTAX_PHP").contains(name)) << name.toStdString();
    EXPECT_FALSE(EntryValueNames(u"V9_SYNTAX_HTML").contains("SchemeFileV110"));

    EXPECT_TRUE(SaveSettingsToRegistry());
    EXPECT_TRUE(EntryValueNames(u"V9_SYNTAX_HTML").contains("SchemeFileV110"));
}

TEST_F(FileTypes, StoredValuesReplaceTheBuiltInOnesEntryByEntry)
{
    // The stored list replaces the built-in one as a whole and is not merged with it: with only
    // HTM left, page.htm is type 1 and page.html no longer matches.
    StoreString(u"V9_SYNTAX_HTML", "FileExtensions", "HTM");
    StoreString(u"V9_SYNTAX_CSS", "SchemeFileV110", "/elsewhere/CSS.xml");
    StartProgram();

    EXPECT_EQ(FileTypeFromExtension(u"/w/page.htm", nullptr, 0), 1);
    EXPECT_EQ(FileTypeFromExtension(u"/w/page.html", nullptr, 0), parserclass::kUnknownType);
    EXPECT_EQ(FileTypeFromExtension(u"/w/page.js", nullptr, 0), 13);
    EXPECT_EQ(Entry(u"CSS")->SchemePath.toQString(), QStringLiteral("/elsewhere/CSS.xml"));
}

TEST_F(FileTypes, APortableCopyStoresSchemePathsRelativeToItsFolder)
{
    // An empty file is enough to turn portable mode on, but it must exist before the program
    // starts.
    WriteText(IniFile(), "");
    StartProgram();
    ASSERT_TRUE(prg->IsPortable());
    EXPECT_TRUE(SaveSettingsToRegistry());
    std::string ini = ReadText(IniFile());
    // The marker **: stands for the program folder, so the stored path does not depend on where
    // that folder lies. Here a backslash follows the marker, in the older form below a slash, and
    // that one is read back as ProgramFolder() + "/Other/HTML.xml".
    const std::string stored = "SchemeFileV110=**:\\ParserSchemes/syntax/HTML.xml";
    const size_t at = ini.find(stored);
    ASSERT_NE(at, std::string::npos) << ini;

    // The form earlier versions wrote still reads.
    ini.replace(at, stored.size(), "SchemeFileV110=**:/Other/HTML.xml");
    WriteText(IniFile(), ini);
    StartProgram();
    EXPECT_EQ(Entry(u"HTML")->SchemePath.toQString(), ProgramFolder() + "/Other/HTML.xml");
}

TEST_F(FileTypes, LookupsByNameTypeAndDescription)
{
    const parserclass* html = Entry(u"html");
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->FileType, 1);
    EXPECT_EQ(parserclass::Find(types_, parserclass::kFindByType, 11, nullptr), Entry(u"CSS"));
    EXPECT_EQ(parserclass::Find(types_, parserclass::kFindByType, 7, nullptr), nullptr);
    EXPECT_EQ(parserclass::Find(types_, parserclass::kFindByName, 0, nullptr), nullptr);
    EXPECT_EQ(parserclass::Find(types_, 3, 1, u"HTML"), nullptr);

    EXPECT_EQ(parserclass::GetFieldText(html, parserclass::kFieldExtensions, 11), nullptr);
    // Both sides are char16_t pointers, so this compares addresses: the text returned is the
    // entry's own buffer, not a copy.
    EXPECT_EQ(parserclass::GetFieldText(html, parserclass::kFieldExtensions, -1), html->FileExtensions.getString());
    EXPECT_EQ(std::u16string(parserclass::GetFieldText(html, parserclass::kFieldHighlighting, 0)), u"On");
    Entry(u"CSS")->ParserFlags &= ~parserclass::kHighlighting;
    EXPECT_EQ(std::u16string(parserclass::GetFieldText(Entry(u"CSS"), parserclass::kFieldHighlighting, 0)), u"Off");

    EXPECT_EQ(std::u16string(FindNameByDescription(types_, kFindByDescription, u"c++", 0)), u"CPP");
    // With no description the last argument selects the entry by its index. 18 is one past the
    // last index of the 18 entries and gives null.
    EXPECT_EQ(std::u16string(FindNameByDescription(types_, kFindByDescription, nullptr, 2)), u"JavaScript");
    EXPECT_EQ(FindNameByDescription(types_, kFindByDescription, u"HTML", 2), nullptr);
    EXPECT_EQ(FindNameByDescription(types_, kFindByDescription, nullptr, 18), nullptr);
    EXPECT_EQ(FindNameByDescription(types_, 0x2, u"HTML", 0), nullptr);
}

TEST_F(FileTypes, NamesMatchTheirTypeByExtension)
{
    struct Case {
        const char16_t* name;
        uint32_t flags;
        int32_t type;
    };
    const Case cases[] = {
        {u"/w/index.HTML", 0, 1},
        {u"/w/shop.php", 0, 1},
        {u"/w/site.css", 0, 11},
        {u"/w/page.html.en", 0, 1},       // a language code names the real extension
        {u"/w/script.py", 0, 7},          // the Python row lists PW and PYW only
        {u"/w.d/README", 0, 10},
        {u"/w.d/README", kDefaultExtensionType, 1},   // the default extension "html" names the HTML entry
        {u"", 0, 7},
        {u"http://h/a/style.css?v=2#top", kDropQueryAndFragment, 11},
    };
    for (const Case& c : cases) {
        parserclass* entry = nullptr;
        EXPECT_EQ(FileTypeFromExtension(c.name, &entry, c.flags), c.type) << QString::fromUtf16(c.name).toStdString();
        // The entry is handed back only when the name's own extension matched. Types 7 and 10
        // leave the pointer null, and so does the README row that gets type 1 from the default
        // extension.
        EXPECT_EQ(entry != nullptr, c.type != 7 && c.type != 10 && !(c.flags & kDefaultExtensionType));
    }
    // A default extension that no entry lists gives -1, not the 10 that such a name gets without
    // the flag.
    prg->Config->DefaultFileExtension.setString(u"nothing");
    EXPECT_EQ(FileTypeFromExtension(u"/w/README", nullptr, kDefaultExtensionType), -1);
    // The flag takes the entry out of the search though its extension list is unchanged, so the
    // css name that gave 11 above now gives 7.
    Entry(u"CSS")->ParserFlags |= parserclass::kNoExtensionMatching;
    EXPECT_EQ(FileTypeFromExtension(u"/w/site.css", nullptr, 0), 7);
}

TEST_F(FileTypes, EveryShippedSchemeFileLoads)
{
    EXPECT_TRUE(dialogs_.dialogs().empty());
    const SchemeCollection& syntax = form_->master.syntaxSchemes();
    const SchemeCollection& colors = form_->master.colorSchemes();
    ASSERT_EQ(colors.count(), 1);
    EXPECT_TRUE(colors.isLoaded(0));
    // Of the 18 entries one is the colour scheme and TEXTFILE has no scheme path, which leaves 18
    // - 2 = 16 syntax schemes.
    ASSERT_EQ(syntax.count(), 16);
    for (int32_t item = 0; item < syntax.count(); ++item)
        EXPECT_TRUE(syntax.isLoaded(item)) << syntax.itemName(item).toStdString();
    EXPECT_EQ(syntax.indexOf("DELPHI"), 7);
}

class BrokenSchemes : public FileTypes {
protected:
    // A program folder of its own whose scheme files are copies, one of them broken.
    void Break(const char* relativePath)
    {
        // remove() takes away a link, a file or an empty folder and throws on a folder with
        // contents. Where it is a link, the target stays as it is, and the broken text below goes
        // into the copy.
        std::filesystem::remove(programFolder_ / "ParserSchemes");
        std::filesystem::copy(ZOV_SCHEME_DIR, programFolder_ / "ParserSchemes",
                              std::filesystem::copy_options::recursive);
        WriteText(programFolder_ / "ParserSchemes" / relativePath, "<syntaxscheme name=\"x\" lexer=\"nosuch\">");
        StartProgram();
    }
};

TEST_F(BrokenSchemes, ABrokenColourSchemeGivesOneMessageAndStopsLoading)
{
    Break("color/default.xml");
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    const platform::DialogDescription& message = dialogs_.dialogs().front();
    EXPECT_EQ(message.caption, "Markvane: Could Not Load Scheme");
    EXPECT_EQ(message.instruction, "Can't load color scheme.");
    EXPECT_EQ(message.content, "Could not load the editor parser color scheme (filename: \"" + ProgramFolder()
                                   + "/ParserSchemes/color/default.xml\").");
    // The failed scheme still takes its place in the collection, so count() alone does not tell
    // whether loading worked; isLoaded() does.
    EXPECT_EQ(form_->master.colorSchemes().count(), 1);
    EXPECT_FALSE(form_->master.colorSchemes().isLoaded(0));
    EXPECT_EQ(form_->master.syntaxSchemes().count(), 0);
}

TEST_F(BrokenSchemes, ABrokenSyntaxSchemeLeavesTheLaterOnesUnloaded)
{
    Break("syntax/CSS.xml");
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs().front().instruction, "Can't load syntax scheme.");
    const SchemeCollection& syntax = form_->master.syntaxSchemes();
    EXPECT_EQ(syntax.count(), 5); // HTML, JavaScript, VB, PHP, then CSS without its scheme
    EXPECT_FALSE(syntax.isLoaded(4));
    EXPECT_EQ(parserclass::LoadScheme(&form_->master, Entry(u"TEXTFILE")), 1);
}

TEST(ElementNames, TheListHoldsTheElementsThatTakeAnEndTag)
{
    PointerArrayManagerW list;
    // Put in beforehand to show that building the list discards what it held: the count is 111 and
    // the name is not found below.
    AddElementName(list, u"stale");
    BuildElementNameList(list);
    ASSERT_EQ(list.getCount(), 111u);
    EXPECT_EQ(list.itemAs<StrStoreW>(0)->toQString(), "a");
    EXPECT_EQ(list.itemAs<StrStoreW>(110)->toQString(), "xmp");
    for (const char16_t* name : {u"DIV", u"Ruby", u"textarea"})
        EXPECT_NE(FindElementName(&list, name), nullptr);
    for (const char16_t* name : {u"br", u"img", u"hr", u"input", u"stale"})
        EXPECT_EQ(FindElementName(&list, name), nullptr);
    EXPECT_EQ(FindElementName(&list, nullptr), nullptr);
}

} // namespace
