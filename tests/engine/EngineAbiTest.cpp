// The engine library as the editor meets it: loaded with dlopen, bound by
// name, handles, ids and global values of the contract, and the test hooks.

#include "EngineLibrary.h"

#include "platform/RegistryTestSupport.h"

#include <QDate>

#include <elf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using namespace enginetest;
using namespace zovengine;

namespace {

// The defined global symbols of a shared object's dynamic symbol table.
std::set<std::string> DynamicSymbols(const std::string& path)
{
    // The headers and symbols below are pointers into this buffer, so it has to stay alive until
    // the names have been copied into the set.
    const std::string file = ReadFile(path);
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header->e_ident), 4), std::string(ELFMAG));
    // e_shoff is the byte offset of the section header table from the start of the file. The casts
    // assume a 64-bit ELF file in the byte order of the machine running the test.
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
    std::set<std::string> names;
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table, sh_link is the index of the section holding its strings, and st_name
        // is an offset into that section.
        const char* strings = file.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
        for (size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym& symbol = symbols[k];
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // An undefined entry is an import, such as a libc function, and does not count as an
            // export. Weak symbols count like global ones because dlsym finds them too, so an
            // inline function or type info that leaks out of the library would show up here.
            if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
                names.insert(strings + symbol.st_name);
        }
    }
    return names;
}

std::set<std::string> ContractNames()
{
    // A set makes the comparison with DynamicSymbols independent of the order in kExportNames.
    return std::set<std::string>(std::begin(kExportNames), std::end(kExportNames));
}

// Points XDG_DATA_HOME below root_, so whatever is looked up through that variable lands in the
// test's own folders. The base SetUp runs before root_ is used.
class EngineAbiTest : public RegistryFolders {
protected:
    void SetUp() override
    {
        RegistryFolders::SetUp();
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    }
};

} // namespace

TEST(EngineExportsTest, ExactlyTheFiftyFourNamesAreExported)
{
    // Comparing whole sets fails on an extra export as well as on a lacking one. The dlsym loop
    // below only shows that the loader resolves each expected name.
    EXPECT_EQ(DynamicSymbols(ZOV_ENGINE_LIBRARY), ContractNames());

    void* module = Open(ZOV_ENGINE_LIBRARY);
    for (const char* name : kExportNames)
        EXPECT_NE(dlsym(module, name), nullptr) << name;

    std::set<std::string> lacking = ContractNames();
    lacking.erase("ZOVSetString8W");
    EXPECT_EQ(DynamicSymbols(ZOV_ENGINE_MISSING_EXPORT_LIBRARY), lacking);
    // Bind must cope with a library that lacks a name: that one entry stays null and its neighbour
    // ZOVSetString7W is still bound.
    const EngineFunctionTable variant = Bind(Open(ZOV_ENGINE_MISSING_EXPORT_LIBRARY));
    EXPECT_EQ(variant.ZOVSetString8W, nullptr);
    EXPECT_NE(variant.ZOVSetString7W, nullptr);
}

TEST_F(EngineAbiTest, HandlesAreNeverReusedAndResultsOutliveTheirJobs)
{
    const EngineFunctionTable& engine = Engine();
    // Kind 0 counts handles of every kind. The last check compares with this starting value
    // instead of zero, so handles that were alive before the test do not disturb it.
    const int before = engine.ZOVGetNumberOfHandles(0);
    EngineRun run;
    ASSERT_GE(run.configuration, 0);
    EXPECT_LT(engine.ZOVGetNewHandle(3), 0) << "results come only from runs";

    // insert().second is false for a number already in the set. Each job is freed before the next
    // one is made, so an engine that handed freed numbers out again would fail on the second
    // round.
    std::set<int> seen{run.configuration};
    for (int i = 0; i < 5; ++i) {
        const int job = engine.ZOVGetNewHandle(kJobHandle);
        EXPECT_TRUE(seen.insert(job).second) << job;
        EXPECT_EQ(engine.ZOVFreeHandle(job, 0), 0);
        EXPECT_EQ(engine.ZOVFreeHandle(job, 0), -1) << "freed twice";
    }

    const int job = run.Job(kValidateHtml);
    engine.ZOVSetStringW(job, kTextLine, u"<p>no doctype</p>");
    // A run answers the handle of a new result, or a negative number on failure. The result takes
    // its number from the same sequence, so it must differ from the configuration and from all the
    // jobs before it.
    const int result = engine.ZOVRunJob(nullptr, run.configuration, job, 0);
    ASSERT_GE(result, 0);
    EXPECT_TRUE(seen.insert(result).second);
    // The job goes first on purpose: the message count read next can only come from data the
    // result keeps for itself.
    EXPECT_EQ(engine.ZOVFreeHandle(job, 0), 0);
    EXPECT_GT(engine.ZOVGetIntegerEZ(result, kMessageCount), 0) << "the result lives on after its job";
    EXPECT_EQ(engine.ZOVGetNumberOfHandles(kResultHandle), 1);

    // A handle of one kind is not taken for another.
    EXPECT_EQ(engine.ZOVSetInteger(result, kJobKind, kValidateCss), -1);
    // Wrong-kind reads fail in the manner of their return type: -1 from the integer export, null
    // from the string export.
    EXPECT_EQ(engine.ZOVGetIntegerEZ(run.configuration, kMessageCount), -1);
    EXPECT_EQ(engine.ZOVGetString2W(run.configuration, kMessageText, 1), nullptr);

    EXPECT_EQ(engine.ZOVFreeHandle(result, 0), 0);
    EXPECT_EQ(engine.ZOVGetIntegerEZ(result, kMessageCount), -1);
    EXPECT_EQ(engine.ZOVFreeHandle(run.configuration, 0), 0);
    EXPECT_EQ(engine.ZOVGetNumberOfHandles(0), before);
}

TEST_F(EngineAbiTest, GlobalValuesOfTheContract)
{
    // The values set below belong to no handle, so freeing handles would not undo them. This test
    // therefore takes its engine from PrivateEngine, not from the Engine() the other tests use.
    const EngineFunctionTable engine = PrivateEngine(root_ / "program");
    EXPECT_EQ(engine.ZOVGetInteger3EZ(kVersion), 110230);
    EXPECT_EQ(std::u16string(engine.ZOVGetString3W(kVersionText)), u"11.0230");
    EXPECT_EQ(engine.ZOVGetInteger3EZ(kHelpCookie), 0);
    EXPECT_EQ(std::u16string(engine.ZOVGetString3W(kTemplateNotice)), u"");
    EXPECT_EQ(engine.ZOVSetString3W(kEditorVersion, u"11.0230"), 0);
    EXPECT_EQ(engine.ZOVSetString3W(kEditorEdition, u"Zaru"), 0);
    EXPECT_EQ(std::u16string(engine.ZOVGetString3W(kEditorEdition)), u"Zaru");

    EXPECT_EQ(engine.ZOVSetFlag2(kGlobalFlags, 4, 1), 0);
    // The answer is 1 although the mask is 4: a masked read tells whether the bit is set and does
    // not return the bit's own value.
    EXPECT_EQ(engine.ZOVGetFlag2(kGlobalFlags, 4), 1);
    EXPECT_EQ(engine.ZOVGetFlag2(kGlobalFlags2, 1), 0);
    EXPECT_EQ(engine.ZOVSetInteger3(kApplicationWindow, 1234), 0);
    EXPECT_EQ(engine.ZOVSetInteger3(kAllDocumentsValidated, 1), 0);
    EXPECT_EQ(engine.ZOVSetInteger3(kQuickCheckRan, 1), 0);

    const std::u16string names[] = {u"Error", u"Warning", u"Comment", u"Message"};
    // Type numbers start at 1 while the array starts at 0, hence type - 1. One past the last type,
    // 5, answers null instead of an empty string.
    for (int type = 1; type <= 4; ++type)
        EXPECT_EQ(std::u16string(engine.ZOVGetString6W(kTypeName, type)), names[type - 1]);
    EXPECT_EQ(engine.ZOVGetString6W(kTypeName, 5), nullptr);
    for (int tool : {1, 2, 3, 4, 5, 11, 12, 13})
        EXPECT_NE(engine.ZOVGetString6W(kToolName, tool), nullptr) << tool;
    // A job kind is not automatically a tool: kValidateHtml has no tool name and gets null.
    EXPECT_EQ(engine.ZOVGetString6W(kToolName, kValidateHtml), nullptr);

    // The last update check: today at the first start, kept in the store, today again after a check.
    const QDate today = QDate::currentDate();
    // This is no calendar day count but a sum using average year and month lengths, so the test
    // has to repeat the engine's arithmetic exactly. Adding 0.5 before trunc rounds to the nearest
    // whole number: year 2000, month 1, day 1 gives 730480 + 30.44 + 1 + 0.5 = 730511.94, cut to
    // 730511.
    const int day = int(std::trunc(today.year() * 365.24 + today.month() * 30.44 + today.day() + 0.5));
    const int configuration = engine.ZOVGetNewHandle(kConfigurationHandle);
    // Reading the configuration comes before the checks on the day and on the hive file, since a
    // first start is what fills in today's value and stores it.
    EXPECT_EQ(engine.ZOVReadFromRegistry(configuration, 0), 0);
    EXPECT_EQ(engine.ZOVGetInteger3EZ(kLastUpdateCheckDay), day);
    EXPECT_NE(ReadText(UserHive()).find("\"LastUpdateCheckDay\"=dword:"), std::string::npos);
    EXPECT_EQ(engine.ZOVSetInteger3(kUpdateCheckDone, 16), 0);
    EXPECT_EQ(engine.ZOVGetInteger3EZ(kLastUpdateCheckDay), day);
}

TEST_F(EngineAbiTest, ConfigurationIdsOfTheContract)
{
    const EngineFunctionTable& engine = Engine();
    const int c = engine.ZOVGetNewHandle(kConfigurationHandle);
    EXPECT_EQ(engine.ZOVSetStringW(c, kClientName, u"ZOVEditor"), 0);
    EXPECT_EQ(std::u16string(engine.ZOVGetStringW(c, kClientName)), u"ZOVEditor");
    EXPECT_EQ(engine.ZOVHTMLConfiguration(nullptr, c, 1), 0);
    EXPECT_NE(engine.ZOVGetStringW(c, kConfigurationFileName), nullptr);
    EXPECT_EQ(std::u16string(engine.ZOVGetStringW(c, kConfigurationVersion)), u"11.0230");
    EXPECT_EQ(engine.ZOVGetIntegerEZ(c, kProxyFlags), 0);
    EXPECT_EQ(engine.ZOVGetIntegerEZ(c, kInterfaceLevel), 0);
    // These ids are known but unset, so they must answer an empty string. A null would be passed
    // to the std::u16string constructor, which requires a valid pointer; the unknown id 7999 below
    // is the case that answers null.
    for (int id : {kProxyHost, kProxyPort, kProxyUserName, kProxyPassword})
        EXPECT_EQ(std::u16string(engine.ZOVGetStringW(c, id)), u"") << id;
    // The quoted parts of these picture strings are literal separators, so 15:04:05 would read as
    // 3:04:05 followed by the PM marker.
    EXPECT_EQ(std::u16string(engine.ZOVGetStringW(c, kTimeFormat)), u"h':'mm':'ss tt");
    EXPECT_EQ(std::u16string(engine.ZOVGetStringW(c, kDateFormat)), u"dddd',' MMMM d',' yyyy");
    EXPECT_FALSE(std::u16string(engine.ZOVGetStringW(c, kLogFilePath)).empty());
    EXPECT_EQ(engine.ZOVGetStringW(c, 7999), nullptr);

    // Logging answers exactly 1 or 0, so the editor's toggle can invert the lowest bit.
    EXPECT_EQ(engine.ZOVGetFlag(c, kLogging, 8), 0);
    EXPECT_EQ(engine.ZOVSetFlag(c, kLogging, 8, 1), 0);
    EXPECT_EQ(engine.ZOVGetFlag(c, kLogging, 8), 1);
    // With only bit 8 set, mask 8 gives 1 and mask 0 gives 8. The whole word being exactly 8 also
    // shows that setting the flag touched no other bit.
    EXPECT_EQ(engine.ZOVGetFlag(c, kLogging, 0), 8) << "mask 0 reads the whole word";
    EXPECT_EQ(engine.ZOVSetFlag(c, kCssChecks, 1, 0), 0);
    EXPECT_EQ(engine.ZOVGetFlag(c, kCssChecks, 1), 0);
    EXPECT_EQ(engine.ZOVGetFlag(c, kOfflineMode, 0x20000), 0);
    EXPECT_EQ(engine.ZOVGetFlag(c, kDropWithoutPause, 1), 0);
    EXPECT_EQ(engine.ZOVSetFlag(c, 1999, 1, 1), -1);

    // One question about a name, with the id that selects the question and the expected answer of
    // 1 for yes or 0 for no.
    struct Name {
        int id;
        const char16_t* name;
        int answer;
    };
    // The list covers upper case (BR), a vendor prefix that makes an otherwise unlisted property
    // count as known (-webkit-x), and a declaration that is not an element (!DOCTYPE).
    for (const Name& name : {Name{kEndTagRequired, u"div", 1}, Name{kEndTagRequired, u"BR", 0},
                             Name{kEndTagRequired, u"img", 0}, Name{kCssPropertyKnown, u"color", 1},
                             Name{kCssPropertyKnown, u"colour", 0}, Name{kCssPropertyKnown, u"-webkit-x", 1},
                             Name{kElementKnown, u"blockquote", 1}, Name{kElementKnown, u"blinker", 0},
                             Name{kElementKnown, u"!DOCTYPE", 0}})
        EXPECT_EQ(engine.ZOVGetInteger4EZW(c, name.id, name.name), name.answer)
            << QString::fromUtf16(name.name).toStdString();

    const int job = engine.ZOVGetNewHandle(kJobHandle);
    // Kind 14 comes last so that the check after the refused 7 can tell that the job still holds
    // it.
    for (int kind : {1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14})
        EXPECT_EQ(engine.ZOVSetInteger(job, kJobKind, kind), 0) << kind;
    EXPECT_EQ(engine.ZOVSetInteger(job, kJobKind, 7), -1);
    EXPECT_EQ(engine.ZOVGetIntegerEZ(job, kJobKind), 14) << "a refused kind leaves the last one";
    EXPECT_EQ(engine.ZOVSetInteger(job, kCodePage, -1), 0);
    EXPECT_EQ(engine.ZOVSetFlag(job, kJobFlags, kUnicodeInput, 1), 0);
    EXPECT_EQ(engine.ZOVSetFlag(job, kJobFlags2, 32, 1), 0);
    // kHeaderLine appears twice because a second header line under the same id must be accepted as
    // well.
    for (int id : {kHttpCharset, kContentType, kHeaderLine, kHeaderLine, kBaseUrl})
        EXPECT_EQ(engine.ZOVSetStringW(job, id, u"text"), 0) << id;
}

TEST_F(EngineAbiTest, HooksForceResultsVersionsAndTraceEveryCall)
{
    const std::filesystem::path trace = root_ / "trace.txt";
    setenv("ZOV_ENGINE_TRACE", trace.c_str(), 1);
    // Each entry is an export's name and the answer to force. For an export that returns a string,
    // 0 becomes a null pointer, as the ZOVGetStringW check below shows.
    setenv("ZOV_ENGINE_FAIL", "ZOVRunJob:-10,ZOVHTMLConfiguration:-1,ZOVGetStringW:0", 1);
    setenv("ZOV_ENGINE_VERSION", "110179", 1);
    const EngineFunctionTable& engine = Engine();
    // Asking for the version comes first because this call makes the engine read the hook
    // variables again, even if it was loaded before they were set.
    EXPECT_EQ(engine.ZOVGetInteger3EZ(kVersion), 110179);
    // The text follows from the forced number: the last four digits go behind the point, so 110179
    // becomes 11.0179.
    EXPECT_EQ(std::u16string(engine.ZOVGetString3W(kVersionText)), u"11.0179");

    EngineRun run;
    EXPECT_EQ(engine.ZOVHTMLConfiguration(nullptr, run.configuration, 1), -1);
    EXPECT_EQ(engine.ZOVGetStringW(run.configuration, kClientName), nullptr);
    EXPECT_EQ(run.Run(kValidateHtml, {u"<p>\"quoted\"</p>"}), -10);
    unsetenv("ZOV_ENGINE_FAIL");
    unsetenv("ZOV_ENGINE_VERSION");
    unsetenv("ZOV_ENGINE_TRACE");
    // All three variables are gone before this call, so it must give the real version and must
    // itself stay out of the trace, which the last check of the test confirms.
    EXPECT_EQ(engine.ZOVGetInteger3EZ(kVersion), 110230) << "hooks are read again";

    const std::string text = ReadFile(trace);
    const int c = run.configuration;
    // The trace marks handles with c or j by kind, writes flag masks in hex and escapes quotes
    // inside strings. The job is expected at c + 1 because numbers are given out in sequence: with
    // configuration 5 the run reads ZOVRunJob(null,c5,j6,0)=-10. The final line shows that the job
    // is freed even though its run was forced to fail.
    for (const std::string& line : std::vector<std::string>{
             "ZOVGetInteger3EZ(16000)=110179\n", "ZOVGetString3W(17000)=\"11.0179\"\n",
          "ZOVGetNewHandle(1)=c" + std::to_string(c) + "\n",
          "ZOVHTMLConfiguration(null,c" + std::to_string(c) + ",1)=-1\n",
          "ZOVSetStringW(j" + std::to_string(c + 1) + ",8002,\"<p>\\\"quoted\\\"</p>\")=0\n",
          "ZOVSetFlag(j" + std::to_string(c + 1) + ",2000,0x2000,1)=0\n",
          "ZOVRunJob(null,c" + std::to_string(c) + ",j" + std::to_string(c + 1) + ",0)=-10\n",
          "ZOVFreeHandle(j" + std::to_string(c + 1) + ",0)=0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    EXPECT_EQ(text.find("ZOVGetInteger3EZ(16000)=110230"), std::string::npos) << "tracing ends with its variable";
}

TEST_F(EngineAbiTest, AnExceptionInsideAnExportIsItsFailureAndTheNextCallWorks)
{
    const std::filesystem::path trace = root_ / "trace.txt";
    setenv("ZOV_ENGINE_TRACE", trace.c_str(), 1);
    const EngineFunctionTable& engine = Engine();
    EngineRun run;
    const int job = run.Job(kValidateHtml);
    engine.ZOVSetStringW(job, kTextLine, u"<p>x</p>");
    const std::string c = "c" + std::to_string(run.configuration);
    const std::string j = "j" + std::to_string(job);
    // Turns a null answer into the word null, so string exports can be compared as text like the
    // integer ones.
    const auto answer = [](const char16_t* text) { return text ? QString::fromUtf16(text).toStdString() : "null"; };
    // A handle the call made is freed at once, so the next case meets the engine as it was.
    const auto freed = [&](int handle) {
        if (handle >= 0)
            engine.ZOVFreeHandle(handle, 0);
        return std::to_string(handle);
    };

    // One export made to throw. The failure text serves twice: as the answer the caller must get
    // and as the result the trace must show.
    struct Case {
        const char* thrown;                // ZOV_ENGINE_THROW
        std::function<std::string()> call; // the export's answer
        std::string failure;
        std::string traced;                // the call as the trace writes it, up to its result
    };
    // The calls capture run and job by reference and are made twice each, once with the hook and
    // once without, so both handles must stay valid until the loop is done.
    const Case cases[] = {
        {"ZOVGetNewHandle:bad_alloc", [&] { return freed(engine.ZOVGetNewHandle(kJobHandle)); }, "-1",
         "ZOVGetNewHandle(2)"},
        {"ZOVGetStringW:EOutOfMemoryError",
         [&] { return answer(engine.ZOVGetStringW(run.configuration, kTimeFormat)); }, "null",
         "ZOVGetStringW(" + c + ",7013)"},
        {"ZOVSetStringW:Exception", [&] { return std::to_string(engine.ZOVSetStringW(job, kBaseUrl, u"a.html")); },
         "-1", "ZOVSetStringW(" + j + ",8004,\"a.html\")"},
        {"ZOVGetString6W:runtime_error", [&] { return answer(engine.ZOVGetString6W(kTypeName, kError)); }, "null",
         "ZOVGetString6W(27000,1)"},
        {"ZOVRunJob:int", [&] { return freed(engine.ZOVRunJob(nullptr, run.configuration, job, 0)); }, "-1",
         "ZOVRunJob(null," + c + "," + j + ",0)"},
    };
    for (const Case& test : cases) {
        setenv("ZOV_ENGINE_THROW", test.thrown, 1);
        engine.ZOVGetInteger3EZ(kVersion); // the hooks are read again
        EXPECT_EQ(test.call(), test.failure) << test.thrown;
        unsetenv("ZOV_ENGINE_THROW");
        engine.ZOVGetInteger3EZ(kVersion);
        // The same call is repeated with the hook removed. Anything but the failure value will do,
        // since a success may be a new handle number, a 0 or a string.
        EXPECT_NE(test.call(), test.failure) << test.thrown << ": the next call works";
    }
    unsetenv("ZOV_ENGINE_TRACE");
    engine.ZOVGetInteger3EZ(kVersion);
    // Freeing both handles successfully shows that the exceptions thrown while they were in use
    // left them intact.
    EXPECT_EQ(engine.ZOVFreeHandle(job, 0), 0);
    EXPECT_EQ(engine.ZOVFreeHandle(run.configuration, 0), 0);

    const std::string text = ReadFile(trace);
    for (const Case& test : cases) {
        // The line feed is part of the search text, so a result of -1 cannot be mistaken for the
        // start of a longer one such as -10.
        const std::string line = test.traced + "=" + test.failure + "\n";
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    }
}
