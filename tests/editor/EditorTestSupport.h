#pragma once
// Each editor test gets its own registry folders, program folder and
// application-data folder, and answers every dialog and message box.

#include "editor/prgclass.h"
#include "foundation/OlmRegistryExW.h"
#include "platform/Registry.h"
#include "platform/RegistryTestSupport.h"
#include "support/ApplicationEnvironment.h"
#include "support/DialogRecorder.h"
#include "support/MessageBoxRecorder.h"

#include <QStringList>

#include <memory>

// The names of the values a key of the current user holds, in their stored order.
inline QStringList StoredValueNames(const QString& key)
{
    TRegistry registry;
    QStringList names;
    if (registry.OpenKeyReadOnly(key))
        registry.GetValueNames(names);
    return names;
}

inline testing::Environment* const g_editorApplication =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment<>);

class EditorTest : public RegistryFolders {
protected:
    void SetUp() override
    {
        RegistryFolders::SetUp();
        programFolder_ = root_ / "program";
        dataHome_ = root_ / "data";
        std::filesystem::create_directories(programFolder_);
        setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
        // The desktop's defaults (mimeapps.list) live there: never the user's own.
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        OlmRegistryExW::ResetIniErrorsShownForTests();
    }

    void TearDown() override
    {
        FreeRoot();
        RegistryFolders::TearDown();
    }

    // The root object as the program makes it, in prg.
    prgclass& MakeRoot()
    {
        FreeRoot();
        rootObject_ = std::make_unique<prgclass>(QString::fromStdString(programFolder_.string()));
        prg = rootObject_.get();
        return *rootObject_;
    }

    void FreeRoot()
    {
        rootObject_.reset();
        prg = nullptr;
    }

    // As a new run of the program would find things: a fresh root object
    // over the files on disk.
    prgclass& RestartProgram()
    {
        FreeRoot();
        Restart();
        return MakeRoot();
    }

    QString ProgramFolder() const { return QString::fromStdString(programFolder_.string()); }
    std::filesystem::path IniFile() const { return programFolder_ / "zovoptions.ini"; }

    std::filesystem::path programFolder_;
    std::filesystem::path dataHome_;
    DialogRecorder dialogs_;
    MessageBoxRecorder boxes_;
    std::unique_ptr<prgclass> rootObject_;
};
