#pragma once
// One ZovApplication for the whole test executable, and a fixture that
// builds the main window the way the program does: a root object over private
// registry and data folders, every dialog answered, the engine library of the
// build's program folder (or none), and the engine's trace.

#include "editor/fileinfoclass.h"
#include "editor/SettingsRegistry.h"
#include "editor/prgclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "mainform/ProgramState.h"
#include "mainform/TZOVQEForm.h"
#include "mainform/ZovApplication.h"
#include "platform/RegistryTestSupport.h"
#include "support/ApplicationEnvironment.h"
#include "support/DialogRecorder.h"
#include "support/FileLines.h"
#include "support/MessageBoxRecorder.h"

#include <QApplication>
#include <QtTest/QTest>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

inline testing::Environment* const g_mainFormApplication =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment<ZovApplication>);

// The "Don't Save" answer of the save questions (the second button of their set).
inline constexpr int kDontSave = platform::kFirstCustomButton + 1;

class MainWindowTest : public RegistryFolders {
protected:
    void SetUp() override
    {
        RegistryFolders::SetUp();
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        trace_ = root_ / "engine-trace.txt";
        setenv("ZOV_ENGINE_TRACE", trace_.c_str(), 1);
        unsetenv("ZOV_ENGINE_FAIL");
        unsetenv("ZOV_ENGINE_VERSION");
        ResetApplicationTerminating();
    }

    void TearDown() override
    {
        Close();
        unsetenv("ZOV_ENGINE_TRACE");
        unsetenv("ZOV_ENGINE_VERSION");
        ResetApplicationTerminating();
        RegistryFolders::TearDown();
    }

    // The main window of a program started from folder (by default the build's, with the engine).
    TZOVQEForm& Open(const std::filesystem::path& folder = ZOV_PROGRAM_DIR)
    {
        Close();
        root_object_ = std::make_unique<prgclass>(QString::fromStdString(folder.string()));
        prg = root_object_.get();
        window_ = std::make_unique<TZOVQEForm>();
        return *window_;
    }

    // The main window gone (it takes the run-time state), then the root object.
    void Close()
    {
        window_.reset();
        root_object_.reset();
        prg = nullptr;
    }

    // As the next run of the program finds things.
    TZOVQEForm& Reopen()
    {
        Close();
        Restart();
        return Open();
    }

    // The next run of the program after the last one saved its settings: it
    // reads them before it builds its window.
    TZOVQEForm& ReopenWithSavedSettings()
    {
        Close();
        Restart();
        root_object_ = std::make_unique<prgclass>(QString::fromUtf8(ZOV_PROGRAM_DIR));
        prg = root_object_.get();
        EXPECT_TRUE(LoadSettingsFromRegistry());
        window_ = std::make_unique<TZOVQEForm>();
        return *window_;
    }

    void RunIdleCalls(int count)
    {
        for (int call = 0; call < count && window_; ++call)
            window_->ApplicationEvents1Idle();
    }

    volatileclass& State() { return *prg->Volatile; }

    // The window after its deferred start-up (the first idle call).
    TZOVQEForm& Started()
    {
        TZOVQEForm& window = Open();
        RunIdleCalls(1);
        EXPECT_TRUE(State().StartupFinished);
        return window;
    }

    // Drops every document, the untitled one of the start included, without a question.
    void RemoveAllDocuments()
    {
        volatileclass& state = State();
        while (state.Documents->getCount() > 0)
            tabinfoclass::DeleteTab(state.TabBindings.get(), state.Documents->itemAs<fileinfoclass>(0),
                                    state.Documents.get(), tabinfoclass::kDeleteDocument | tabinfoclass::kKeepSelection);
    }

    // The started window, active, with its first view focused and showing text;
    // its clock ticks ten seconds at each look, so no wait is ever due.
    TZOVQEForm& OpenShowing(const QString& text)
    {
        TZOVQEForm& window = Open();
        window.SetTickSource([tick = uint32_t(0)]() mutable { return tick += 10000; });
        RunIdleCalls(1);
        window.LMDEdit1->editDocument()->loadText(text);
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        window.LMDEdit1->setFocus();
        return window;
    }

    // A document in the list and in both strips; on disk when onDisk, with its code page.
    fileinfoclass* AddDocument(const char* path, bool onDisk = true, int32_t codePage = -1)
    {
        volatileclass& state = State();
        auto* document = new fileinfoclass(state.Documents.get());
        if (path)
            document->Path = StrStoreW(QString::fromLatin1(path));
        document->OnDisk = onDisk;
        document->CodePage = codePage;
        state.Documents->push(document);
        tabinfoclass::AddNewTabNew(state.TabBindings.get(), state.Documents.get(), document);
        return document;
    }
    std::filesystem::path ProgramFolderWithoutEngine();

    std::vector<std::string> TraceLines() const { return FileLines(trace_); }

    std::filesystem::path trace_;
    DialogRecorder dialogs_;
    MessageBoxRecorder boxes_;
    std::unique_ptr<prgclass> root_object_;
    std::unique_ptr<TZOVQEForm> window_;
};
