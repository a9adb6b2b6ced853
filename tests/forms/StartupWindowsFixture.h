#pragma once
// The splash and tip windows as the program installs them, over a root object
// of private folders; whatever a test leaves open goes before the root object.

#include "editor/MainFormServices.h"
#include "editor/StartupWindows.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "forms/FormsInstall.h"
#include "platform/RegistryTestSupport.h"

#include "FormsTestSupport.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// A main window that only keeps what reaches its status bar.
class StatusRecordingWindow : public MainFormServices {
public:
    QWidget* Window() override { return &window; }
    bool SplashShown() override { return SplashFormExists(); }
    int ShowMessageBox(const char16_t*, const char16_t*, OlmTDInfo*, const char16_t*, uint32_t) override { return 0; }
    int ShowStatusMessage(const char16_t* text, int) override
    {
        statusTexts.emplace_back(text);
        return 1;
    }

    QWidget window;
    std::vector<std::u16string> statusTexts;
};

class StartupWindowsTest : public RegistryFolders {
protected:
    void SetUp() override
    {
        RegistryFolders::SetUp();
        const std::filesystem::path program = root_ / "program";
        std::filesystem::create_directories(program);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        root_object_ = std::make_unique<prgclass>(QString::fromStdString(program.string()));
        prg = root_object_.get();
        InstallForms();
    }

    void TearDown() override
    {
        DestroyTipWindow();
        DestroySplashForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        InstallStartupWindows({});
        SetMainForm(nullptr);
        root_object_.reset();
        prg = nullptr;
        RegistryFolders::TearDown();
    }

    interfaceclass& Settings() { return *prg->Interface; }
    volatileclass& State() { return *prg->Volatile; }

    std::unique_ptr<prgclass> root_object_;
};
