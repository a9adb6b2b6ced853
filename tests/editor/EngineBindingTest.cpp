// The binding against the real engine library of the build's program folder,
// loaded as the program loads it, with the engine's test hooks forcing its
// answers.

#include "editor/EngineTraceSupport.h"
#include "support/StrStoreText.h"
#include "editor/EngineBinding.h"
#include "editor/MainFormServices.h"
#include "editor/OlmTDInfo.h"
#include "editor/volatileclass.h"
#include "foundation/NetworkConfigClassW.h"
#include "platform/Exception.h"
#include "gui/WindowControl.h"

#include <QApplication>
#include <QWidget>

#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Which exports are bound right now.
int BoundCount()
{
    int bound = 0;
// Applied to each name in the export list, this adds one for every pointer in the table that is
// not null. A fully bound table gives zovengine::kExportCount and a cleared one gives 0.
#define ZOV_COUNT_BOUND(name) bound += EngineFunctions.name != nullptr;
    ZOV_ENGINE_EXPORTS(ZOV_COUNT_BOUND)
#undef ZOV_COUNT_BOUND
    return bound;
}

// A main window that records what it is asked to show.
class FakeMainForm : public MainFormServices {
public:
    // The texts are copied into strings of their own, so a test can read them after the call that
    // passed the pointers has returned.
    struct Box {
        QString content, title, instruction, footer;
        uint32_t flags;
    };
    // Registers itself as the program's main window for as long as it lives. The destructor takes
    // it out again, so that no pointer to a dead object stays behind; a test therefore needs only
    // a local variable.
    FakeMainForm() { SetMainForm(this); }
    ~FakeMainForm() override { SetMainForm(nullptr); }
    QWidget* Window() override { return &window; }
    bool SplashShown() override { return splash; }
    int ShowMessageBox(const char16_t* content, const char16_t* title, OlmTDInfo* info, const char16_t* instruction,
                       uint32_t flags) override
    {
        // Of the extra dialog information only the footer is kept. The info pointer may be null,
        // which is recorded as an empty footer.
        boxes.push_back({QString::fromUtf16(content), QString::fromUtf16(title), QString::fromUtf16(instruction),
                         info ? info->footer.toQString() : QString(), flags});
        return 0;
    }

    QWidget window;
    bool splash = false;
    std::vector<Box> boxes;
};

// Each test starts a program from a folder of its choice, and that folder decides which engine
// library is found. Nothing is loaded by starting: the test calls LoadEngineDll itself or asks for
// the configuration handle, which loads the library on the way.
class EngineBinding : public EngineTraceTest {
protected:
    // The run-time state of a program started from folder.
    volatileclass& StartIn(const std::filesystem::path& folder)
    {
        // Must be set before MakeRoot, which hands this folder to the root object it makes.
        programFolder_ = folder;
        // The state belongs to the root object, so the reference ends with FreeRoot or with the
        // next StartIn, which replaces the root.
        return *MakeRoot().Volatile;
    }
    volatileclass& StartInBuild() { return StartIn(ZOV_ENGINE_PROGRAM_DIR); }
};

// What a refused load leaves behind: no library, an empty function table, and a program told to
// end through both the fatal flag and a queued command. The queue must hold exactly one entry, so
// this fits only a state that has been refused once.
void ExpectRefusedAndUnbound(volatileclass& state)
{
    EXPECT_EQ(state.EngineModule, nullptr);
    EXPECT_EQ(BoundCount(), 0);
    EXPECT_TRUE(state.StateFlags & volatileclass::StateFatalQuit);
    // Stops this helper before getEntry(0) reads from an empty queue; the calling test goes on.
    ASSERT_EQ(state.CommandQueue.getCount(), 1u);
    EXPECT_EQ(Utf8(state.CommandQueue.getEntry(0)->getText()), "-Quit");
}

} // namespace

TEST_F(EngineBinding, BindsAllFiftyFourNamesAndTellsTheEngineWhoCalls)
{
    volatileclass& state = StartInBuild();
    ASSERT_EQ(state.LoadEngineDll(nullptr, 0), volatileclass::kEngineLoaded);
    EXPECT_NE(state.EngineModule, nullptr);
    EXPECT_EQ(BoundCount(), zovengine::kExportCount);
    EXPECT_EQ(state.EngineVersion, 110230);
    EXPECT_EQ(state.ConfigHandle, -1);   // made on demand only
    EXPECT_FALSE(state.StateFlags & volatileclass::StateFatalQuit);
    EXPECT_TRUE(dialogs_.dialogs().empty());
    // The whole trace is compared, so the order counts as well: the version is read before the
    // engine is told anything. The number 110230 and the text 11.0230 are the same version, with
    // the last four digits behind the point.
    EXPECT_EQ(TraceLines(), (std::vector<std::string>{
                                "ZOVGetInteger3EZ(16000)=110230",
                                "ZOVSetString3W(17006,\"11.0230\")=0",
                                "ZOVSetString3W(17007,\"Zaru\")=0",
                                "ZOVSetFlag2(26000,0x4,1)=0",
                                "ZOVSetPointer(30002,function)=0",
                            }));

    // Kept library: only the version check and what follows are repeated.
    EXPECT_EQ(state.LoadEngineDll(nullptr, volatileclass::kKeepLoadedLibrary), volatileclass::kEngineLoaded);
    // The trace runs on across both loads, so there is one line from each.
    EXPECT_EQ(Traced("ZOVGetInteger3EZ(16000)").size(), 2u);

    FreeRoot();   // the run-time state frees the library and the table with it
    EXPECT_EQ(BoundCount(), 0);
}

// Each row makes the load fail at a later stage: no library, a library without all the names, a
// complete library of too low a version. All must end in the same state, with one message and
// their own result code.
TEST_F(EngineBinding, RefusedLibrariesAreShownFreedAndUnbound)
{
    struct Case {
        const char* name;
        std::filesystem::path folder;
        // Version the engine is made to report through ZOV_ENGINE_VERSION; null leaves the
        // variable unset.
        const char* version;
        int result;
        QString caption, instruction, content;
    };
    const std::filesystem::path empty = root_ / "no-engine";
    std::filesystem::create_directories(empty);
    // In the last row 110179 is one below the lowest accepted version, 110180, and appears in the
    // message as 11.0179.
    const Case cases[] = {
        {"not found", empty, nullptr, volatileclass::kEngineLibraryMissing,
         QStringLiteral("zovvalidatorliteV110.dll"), QStringLiteral("Can't load DLL. Can't continue."),
         QStringLiteral("Cannot load validator DLL (this DLL is required). Reinstalling this software using the "
                        "setup program may correct the problem.")},
        {"names missing", ZOV_ENGINE_MISSING_EXPORT_DIR, nullptr, volatileclass::kEngineNamesMissing,
         QStringLiteral("Markvane: DLL Pointer Initialization Error"), QStringLiteral("Can't initialize DLL pointers."),
         QStringLiteral("Cannot initialize DLL pointers. This is usually caused by an older version of "
                        "\"zovvalidatorliteV110.dll\" or \"zovvalidator.dll\" on your system.\n\nPlease try "
                        "reinstalling and/or upgrading to the latest version so that the DLL is updated.")},
        {"too old", ZOV_ENGINE_PROGRAM_DIR, "110179", volatileclass::kEngineTooOld,
         QStringLiteral("Markvane: DLL Version Is Too Old"), QStringLiteral("Validator DLL is too old."),
         QStringLiteral("The validator DLL version (11.0179) is too old for this version of the integrated editor "
                        "(11.0230). Reinstalling this software using the setup program may correct the problem.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier load in this process answers the system's search by name.
        if (c.result == volatileclass::kEngineLibraryMissing &&
            dlopen("zovvalidatorliteV110.dll", RTLD_NOW | RTLD_NOLOAD))
            continue;
        if (c.version)
            setenv("ZOV_ENGINE_VERSION", c.version, 1);
        else
            unsetenv("ZOV_ENGINE_VERSION");
        FakeMainForm mainForm;   // the load holds the busy cursor on it
        std::vector<int16_t> cursors;
        // Reads the cursor at the moment a dialog comes up. That is the time to see the hourglass,
        // since it is back to the default once LoadEngineDll has returned.
        DialogRecorder dialogs([&cursors](const platform::DialogDescription& description) {
            cursors.push_back(platform::ScreenCursor());
            return platform::UnchosenAnswer(description);
        });
        QWidget owner;
        // A new root for each row, so the command queue does not still hold the quit command of
        // the row before.
        volatileclass& state = StartIn(c.folder);

        EXPECT_EQ(state.LoadEngineDll(&owner, 0), c.result);
        ExpectRefusedAndUnbound(state);
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        const platform::DialogDescription& dialog = dialogs.dialogs()[0];
        EXPECT_EQ(dialog.caption, c.caption);
        EXPECT_EQ(dialog.instruction, c.instruction);
        EXPECT_EQ(dialog.content, c.content);
        EXPECT_EQ(dialog.icon, platform::MB_ICONERROR);
        EXPECT_TRUE(dialog.foreground);
        EXPECT_EQ(dialog.owner, &owner);
        // One dialog so far means one entry. This has to be checked before GetEngineConfigHandle
        // below brings up the second dialog and with it a second entry.
        EXPECT_EQ(cursors, std::vector<int16_t>{platform::crHourGlass});
        EXPECT_EQ(platform::ScreenCursor(), platform::crDefault);

        // Nothing calls into the refused library later: the configuration is
        // refused the same way, with the same message.
        EXPECT_THROW(GetEngineConfigHandle(), Exception);
        // The count includes the message of the first refusal, so the second attempt added exactly
        // one.
        EXPECT_EQ(dialogs.dialogs().size(), 2u);
        EXPECT_EQ(BoundCount(), 0);
        // With the table empty the wrapper gives -1 instead of calling through a null pointer.
        EXPECT_EQ(EngineSetInteger(7, zovengine::kJobKind, 6), -1);
    }
}

// 110180 is the lowest version accepted and 110179 the highest refused. The second load keeps the
// library but asks for its version again, so the changed variable takes effect, and a library
// already in use is dropped like one refused at the start.
TEST_F(EngineBinding, VersionBoundaryAndARepeatedCheckOfAKeptLibrary)
{
    setenv("ZOV_ENGINE_VERSION", "110180", 1);
    volatileclass& state = StartInBuild();
    EXPECT_EQ(state.LoadEngineDll(nullptr, 0), volatileclass::kEngineLoaded);
    EXPECT_EQ(state.EngineVersion, 110180);
    EXPECT_TRUE(dialogs_.dialogs().empty());

    setenv("ZOV_ENGINE_VERSION", "110179", 1);
    EXPECT_EQ(state.LoadEngineDll(nullptr, volatileclass::kKeepLoadedLibrary), volatileclass::kEngineTooOld);
    // The accepted load queued nothing, so the single quit command comes from the refusal.
    ExpectRefusedAndUnbound(state);
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_TRUE(dialogs_.dialogs()[0].content.contains(QStringLiteral("(11.0179)")));
}

TEST_F(EngineBinding, TheFallbackNameServesWhenTheFirstIsAbsent)
{
    if (dlopen("zovvalidatorliteV110.dll", RTLD_NOW | RTLD_NOLOAD))
        GTEST_SKIP() << "an earlier test of this process loaded the library; the system's search finds it by name";
    const std::filesystem::path folder = root_ / "fallback";
    std::filesystem::create_directories(folder);
    // The complete library under the fallback name alone; the first name does not exist in this
    // folder.
    std::filesystem::create_symlink(std::filesystem::path(ZOV_ENGINE_PROGRAM_DIR) / "zovvalidatorliteV110.dll",
                                    folder / "zovvalidator.dll");
    volatileclass& state = StartIn(folder);
    // Shows that the first name cannot be loaded from anywhere, so the success that follows must
    // come from the fallback.
    EXPECT_EQ(LoadEngineLibrary(u"zovvalidatorliteV110.dll"), nullptr);
    EXPECT_EQ(state.LoadEngineDll(nullptr, 0), volatileclass::kEngineLoaded);
    EXPECT_EQ(BoundCount(), zovengine::kExportCount);
    EXPECT_TRUE(dialogs_.dialogs().empty());
}

TEST_F(EngineBinding, TheFallbackIsNeverTriedWhenTheFirstNameLoads)
{
    // The first name is the library lacking an export: it is refused even
    // though a good library waits under the fallback name.
    const std::filesystem::path folder = root_ / "both";
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(std::filesystem::path(ZOV_ENGINE_MISSING_EXPORT_DIR) / "zovvalidatorliteV110.dll",
                                    folder / "zovvalidatorliteV110.dll");
    std::filesystem::create_symlink(std::filesystem::path(ZOV_ENGINE_PROGRAM_DIR) / "zovvalidatorliteV110.dll",
                                    folder / "zovvalidator.dll");
    // The fallback is for a name that does not load, not for a library that loads and is then
    // refused. Loading the second one would give kEngineLoaded here.
    EXPECT_EQ(StartIn(folder).LoadEngineDll(nullptr, 0), volatileclass::kEngineNamesMissing);
}

// GetEngineConfigHandle makes a handle once and then returns the stored one, while each
// LoadDLLConfig makes a new one and stores it in its place. Callers must not hold on to an old
// handle across LoadDLLConfig.
TEST_F(EngineBinding, TheConfigurationHandleIsMadeOnDemandAndASecondOneFreesTheFirst)
{
    volatileclass& state = StartInBuild();
    const int first = GetEngineConfigHandle();   // loads the library first
    ASSERT_GE(first, 0);
    EXPECT_NE(state.EngineModule, nullptr);
    EXPECT_EQ(GetEngineConfigHandle(), first);
    // The trace writes a configuration handle as the letter c and its number, so handle 1 would
    // read c1.
    const std::string c1 = "c" + std::to_string(first);
    // Two requests for the handle, but only one was made in the engine.
    EXPECT_EQ(Traced("ZOVGetNewHandle(1)"), std::vector<std::string>{"ZOVGetNewHandle(1)=" + c1});
    EXPECT_EQ(Traced("ZOVSetStringW").at(0), "ZOVSetStringW(" + c1 + ",7091,\"ZOVEditor\")=0");
    EXPECT_EQ(Traced("ZOVReadFromRegistry").size(), 1u);
    // Searching backwards from position 0 can match only at the start of the line, so this
    // compares the call and leaves its result open.
    EXPECT_EQ(Traced("ZOVHTMLConfiguration").at(0).rfind("ZOVHTMLConfiguration(null," + c1 + ",1)=", 0), 0u);

    const int second = state.LoadDLLConfig();
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(state.ConfigHandle, second);
    const std::vector<std::string> lines = TraceLines();
    const auto freed = std::find(lines.begin(), lines.end(), "ZOVFreeHandle(" + c1 + ",0)=0");
    const auto made = std::find(lines.begin(), lines.end(), "ZOVGetNewHandle(1)=c" + std::to_string(second));
    // Both lines must be present before their positions mean anything. The old handle is freed
    // before the new one is made, so the two configurations never exist side by side.
    EXPECT_TRUE(freed != lines.end() && made != lines.end() && freed < made);
    EXPECT_TRUE(dialogs_.dialogs().empty());
}

// A configuration that could not be read still leaves a usable handle. It is stored like a good
// one, so later requests neither try again nor repeat the message.
TEST_F(EngineBinding, AFailedConfigurationIsReportedAndKeepsItsHandle)
{
    // The hook takes a function name and the result to force, here -1 from ZOVHTMLConfiguration.
    // It is set before the library is loaded and the configuration made.
    setenv("ZOV_ENGINE_FAIL", "ZOVHTMLConfiguration:-1", 1);
    volatileclass& state = StartInBuild();
    const int handle = GetEngineConfigHandle();
    ASSERT_GE(handle, 0);
    EXPECT_EQ(GetEngineConfigHandle(), handle);
    EXPECT_EQ(Traced("ZOVGetNewHandle(1)").size(), 1u);

    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    const platform::DialogDescription& dialog = dialogs_.dialogs()[0];
    // The message has to name the file the engine itself holds for this handle, so the expected
    // text is built from the engine's answer.
    const char16_t* fileName = EngineFunctions.ZOVGetStringW(handle, zovengine::kConfigurationFileName);
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(dialog.caption, QStringLiteral("Markvane: Error Opening Configuration File"));
    EXPECT_EQ(dialog.instruction, QStringLiteral("Function failure."));
    EXPECT_EQ(dialog.content,
              QStringLiteral("There was an error opening the configuration file \"") + QString::fromUtf16(fileName) +
                  QStringLiteral("\". The configuration could not be loaded.\n\nIf Markvane was trying to load the "
                                 "default configuration file (for example, at startup) then it may have tried to load "
                                 "an incorrect or missing configuration file.\n\nReinstalling this application may "
                                 "restore the configuration file."));
    EXPECT_EQ(dialog.footerIcon, platform::kFooterInformationIcon);
    EXPECT_TRUE(dialog.hyperlinks);
    EXPECT_TRUE(dialog.footer.contains(QStringLiteral("<a href=\"")));
    EXPECT_EQ(state.ConfigHandle, handle);
}

// The result of the run is returned unchanged in every row; only the message differs. The results
// -10 and -20 bring up no dialog, while -4 brings up one.
TEST_F(EngineBinding, RunsCancelledOrNestedFailSilentlyAndOtherFailuresAreReported)
{
    const struct {
        const char* forced;
        int result;
        size_t dialogs;
    } cases[] = {{"ZOVRunJob:-10", -10, 0}, {"ZOVRunJob:-20", -20, 0}, {"ZOVRunJob:-4", -4, 1}};
    volatileclass& state = StartInBuild();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.forced);
        setenv("ZOV_ENGINE_FAIL", c.forced, 1);
        // Made anew for each row, so the count starts from nothing.
        DialogRecorder dialogs;
        const int configuration = state.LoadDLLConfig();   // a new configuration reads the hooks again
        const int job = EngineGetNewHandle(zovengine::kJobHandle);
        ASSERT_GE(job, 0);
        EXPECT_EQ(EngineRunJob(nullptr, configuration, job, 0), c.result);
        EXPECT_EQ(EngineFreeHandle(job, 0), 0);
        ASSERT_EQ(dialogs.dialogs().size(), c.dialogs);
        // The silent rows have no first dialog to look at.
        if (c.dialogs) {
            EXPECT_EQ(dialogs.dialogs()[0].content, QStringLiteral("ZOVRunJob() failed."));
        }
    }
}

TEST_F(EngineBinding, AFailedRunSaysWhyWhenTheEngineKnows)
{
    volatileclass& state = StartInBuild();
    // Set before LoadDLLConfig, so that the hook is in place when the library is loaded and the
    // configuration made.
    setenv("ZOV_ENGINE_WORKER_FAULT", "crash", 1);
    DialogRecorder dialogs;
    const int configuration = state.LoadDLLConfig();
    const int job = EngineGetNewHandle(zovengine::kJobHandle);
    ASSERT_GE(job, 0);
    // The run comes back with a result of its own although the worker died, so the crash stays
    // outside the calling process and the job handle can still be freed.
    EXPECT_EQ(EngineRunJob(nullptr, configuration, job, 0), zovengine::kWorkerCrashed);
    unsetenv("ZOV_ENGINE_WORKER_FAULT");
    EXPECT_EQ(EngineFreeHandle(job, 0), 0);
    ASSERT_EQ(dialogs.dialogs().size(), 1u);
    // The engine's reason follows the usual sentence after a blank line. A forced -4 in the test
    // above gives the first sentence alone. Signal 11 is SIGSEGV on Linux.
    EXPECT_EQ(dialogs.dialogs()[0].content,
              QStringLiteral("ZOVRunJob() failed.\n\nThe validator's worker process crashed on this document "
                             "(signal 11). The document itself is unchanged."));
    EXPECT_EQ(dialogs.dialogs()[0].caption, QStringLiteral("Markvane: ZOVRunJob() Failed"));
}

// Some arguments are settled in the wrappers without reaching the engine. The results alone do not
// show this, so the trace is counted as well.
TEST_F(EngineBinding, WrappersKeepTheirSpecialRules)
{
    volatileclass& state = StartInBuild();
    ASSERT_EQ(state.LoadEngineDll(nullptr, 0), 0);
    const int job = EngineGetNewHandle(zovengine::kJobHandle);
    ASSERT_GE(job, 0);
    const std::string j = "j" + std::to_string(job);

    EXPECT_EQ(EngineGetNewHandle(zovengine::kConfigurationHandle), -1);   // only jobs are asked for
    // Freeing a negative handle counts as success, so a caller may free a handle that was never
    // made.
    EXPECT_EQ(EngineFreeHandle(-1, 0), 0);
    // A negative handle comes back as the result, and no code page is set.
    EXPECT_EQ(EngineSetCodePage(-5, 1252), -5);
    // A negative code page is passed on as -1, whatever its value: the trace below shows -1, not
    // -7.
    EXPECT_EQ(EngineSetCodePage(job, -7), 0);
    EXPECT_EQ(Traced("ZOVGetNewHandle").size(), 1u);
    // Has to come before the real frees further down, which add lines of their own.
    EXPECT_EQ(Traced("ZOVFreeHandle").size(), 0u);
    // A single line shows that the call with handle -5 did not get through.
    EXPECT_EQ(Traced("ZOVSetInteger("), std::vector<std::string>{"ZOVSetInteger(" + j + ",5008,-1)=0"});
    EXPECT_TRUE(dialogs_.dialogs().empty());

    // A failing call is reported and its result returned.
    EXPECT_EQ(EngineFreeHandle(job, 0), 0);
    // The handle is no longer negative-checked away, so the engine is asked and refuses; only the
    // sign of its error matters here.
    EXPECT_LT(EngineFreeHandle(job, 0), 0);   // freed already
    ASSERT_EQ(dialogs_.dialogs().size(), 1u);
    EXPECT_EQ(dialogs_.dialogs()[0].content, QStringLiteral("ZOVFreeHandle() failed."));
}

// Several failures may be joined in one value, but only one message appears. 0x48 is 0x40 and 0x8,
// and 0x40 decides; 0x204 is 0x200 and 0x4, and 0x200 decides; 0x6 is 0x4 and 0x2, and 0x4
// decides. 0x400 alone has no message.
TEST_F(EngineBinding, TheHighestFailureBitChoosesTheMessage)
{
    const struct {
        uint32_t bits;
        const char* content;
        const char* caption;
    } cases[] = {
        {0x48, "ZOVSetStringW() failed.", "Markvane: ZOVSetStringW() Failed"},
        {0x204, "ZOVSetString3() failed.", "Markvane: ZOVSetString3() Failed"},
        {0x6, "ZOVGetNewHandle() or GetNewHandle() failed.", "Markvane: ZOVGetNewHandle() Failed"},
        {0x400, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        DialogRecorder dialogs;
        // The result is 0 whether or not a message was shown, so it does not tell a caller which
        // happened.
        EXPECT_EQ(ReportEngineFunctionFailure(c.bits), 0);
        if (!c.content) {
            EXPECT_TRUE(dialogs.dialogs().empty());
            continue;
        }
        ASSERT_EQ(dialogs.dialogs().size(), 1u);
        const platform::DialogDescription& dialog = dialogs.dialogs()[0];
        EXPECT_EQ(dialog.content.toStdString(), c.content);
        EXPECT_EQ(dialog.caption.toStdString(), c.caption);
        EXPECT_EQ(dialog.instruction, QStringLiteral("Function failure."));
        EXPECT_EQ(dialog.icon, platform::MB_ICONERROR);
        EXPECT_TRUE(dialog.footer.contains(QStringLiteral("webemailform")));
    }
}

TEST_F(EngineBinding, FailuresAndMissingLogsGoThroughTheActiveMainWindow)
{
    FakeMainForm mainForm;
    mainForm.window.show();
    QApplication::setActiveWindow(&mainForm.window);
    // The rest depends on the window really being active, so the test stops here if the platform
    // did not make it so.
    ASSERT_EQ(QApplication::activeWindow(), &mainForm.window);

    ReportEngineFunctionFailure(kEngineSetFlagFailed);
    const std::filesystem::path log = root_ / "engine.log";
    EXPECT_EQ(CheckLogFileExists(nullptr, log.u16string().c_str()), 0);
    // The temporary stream closes at the end of the statement, so the file is on disk for the next
    // check.
    std::ofstream(log) << "logged\n";
    EXPECT_EQ(CheckLogFileExists(nullptr, log.u16string().c_str()), 1);

    EXPECT_TRUE(dialogs_.dialogs().empty());
    // One box from the reported failure and one from the missing log; the check that found the log
    // added none.
    ASSERT_EQ(mainForm.boxes.size(), 2u);
    EXPECT_EQ(mainForm.boxes[0].content, QStringLiteral("ZOVSetFlag() failed."));
    EXPECT_EQ(mainForm.boxes[0].title, QStringLiteral("Markvane: ZOVSetFlag() Failed"));
    EXPECT_EQ(mainForm.boxes[0].flags, MainFormServices::kStopIcon);
    EXPECT_FALSE(mainForm.boxes[0].footer.isEmpty());
    EXPECT_EQ(mainForm.boxes[1].content, QStringLiteral("There is currently no log file on disk."));
    EXPECT_EQ(mainForm.boxes[1].title, QStringLiteral("Markvane: No Log File On Disk"));
    EXPECT_EQ(mainForm.boxes[1].instruction, QStringLiteral("No log file."));
    EXPECT_EQ(mainForm.boxes[1].flags, MainFormServices::kInformationIcon);
}

// Values are written straight into the engine's configuration and must come back through
// LoadNetworkConfig.
TEST_F(EngineBinding, NetworkSettingsComeFromTheEngineConfiguration)
{
    // With no settings object to fill, and before this test has started a program, the result is
    // -1.
    EXPECT_EQ(LoadNetworkConfig(nullptr, kDefaultUserAgent), -1);
    StartInBuild();
    // Needed before the direct calls below: it loads the library, and until then the pointers in
    // the table are null.
    const int configuration = GetEngineConfigHandle();
    EngineFunctions.ZOVSetInteger(configuration, zovengine::kProxyFlags, 1);
    EngineFunctions.ZOVSetStringW(configuration, zovengine::kProxyHost, u"proxy.local");
    EngineFunctions.ZOVSetStringW(configuration, zovengine::kProxyPort, u"3128");
    EngineFunctions.ZOVSetStringW(configuration, zovengine::kProxyUserName, u"ann");
    EngineFunctions.ZOVSetStringW(configuration, zovengine::kProxyPassword, u"secret");

    NetworkConfigClassW settings;
    EXPECT_EQ(LoadNetworkConfig(&settings, kDefaultUserAgent), 0);
    EXPECT_EQ(settings.flags, 1u);
    EXPECT_EQ(Utf8(settings.proxyHost), "proxy.local");
    EXPECT_EQ(Utf8(settings.proxyPort), "3128");
    EXPECT_EQ(Utf8(settings.proxyUserName), "ann");
    EXPECT_EQ(Utf8(settings.proxyPassword), "secret");
    StrStoreW agent;
    // The expected agent is built by the program's own function, so the test does not depend on
    // its exact wording.
    EXPECT_EQ(Utf8(settings.userAgent), Utf8(GetDefaultUserAgent(agent, kProductAgent)));
    // The same object is filled a second time, and the new agent must replace the one from the
    // first call.
    EXPECT_EQ(LoadNetworkConfig(&settings, kUpdateCheckUserAgent), 0);
    EXPECT_EQ(Utf8(settings.userAgent), "Markvane Update Check");
}
