#pragma once
// The program as the document benchmarks need it: a root object over private
// settings folders and the build tree's program folder, with the file types
// and their schemes loaded, a main window's stand-in that owns the master
// document and answers no box, and, when asked, the engine library loaded.

#include "editor/MainFormServices.h"
#include "editor/fileinfoclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

class BenchMainForm : public MainFormServices {
public:
    QWidget* Window() override { return nullptr; }
    bool SplashShown() override { return false; }
    int ShowMessageBox(const char16_t*, const char16_t*, OlmTDInfo*, const char16_t*, uint32_t) override { return 0; }
    EditDocument* MasterEditDocument() override { return &master; }

    EditDocument master;
};

class BenchProgram {
public:
    explicit BenchProgram(bool withEngine)
    {
        setenv("ZOV_REGISTRY_USER_DIR", QString(settings_.path() + "/user").toLocal8Bit().constData(), 1);
        setenv("ZOV_REGISTRY_SYSTEM_DIR", QString(settings_.path() + "/system").toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", QString(settings_.path() + "/data").toLocal8Bit().constData(), 1);
        root_ = std::make_unique<prgclass>(QStringLiteral(ZOV_PROGRAM_DIR));
        prg = root_.get();
        prg->Volatile->StateFlags &= ~volatileclass::StateConstructing;
        parserclass::AddDefaultFileTypes(prg->Volatile->FileTypes.get());
        parserclass::LoadSchemes(prg->Volatile->FileTypes.get(), &form_.master);
        SetMainForm(&form_);
        if (withEngine && prg->Volatile->LoadEngineDll(nullptr, 0) != 0) {
            std::fprintf(stderr, "the engine library could not be loaded\n");
            std::exit(1);
        }
    }
    ~BenchProgram()
    {
        prg->Volatile->ClearDocuments(volatileclass::kDeleteDocuments);
        SetMainForm(nullptr);
        root_.reset();
        prg = nullptr;
    }
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;

private:
    QTemporaryDir settings_;
    BenchMainForm form_;
    std::unique_ptr<prgclass> root_;
};

// Before the application is made: offscreen unless a display is asked for, and
// no dialog waiting for an answer during a run.
inline void PrepareBenchEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZOV_DIALOG_LOG", "/dev/null");
    // The quick update check of a long run asks a closed local port, never the maker's server.
    qputenv("ZOV_UPDATE_SERVER", "http://127.0.0.1:9");
}

inline void RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// Opens the file as the program opens a document: loaded, typed, its schemes assigned.
inline std::unique_ptr<fileinfoclass> OpenDocument(const QString& path)
{
    auto document = std::make_unique<fileinfoclass>(prg->Volatile->Documents.get());
    document->Path = StrStoreW(path);
    document->OnDisk = 1;
    if (document->LoadFile(document->Path, fileinfoclass::kLoadFromPath) != 0)
        std::fprintf(stderr, "load failed: %s\n", document->LastError.toQString().toLocal8Bit().constData());
    document->AssignScheme();
    return document;
}

// The benchmark program's root object, made on first use (with the engine
// library when asked) and kept until EndBenchProgram.
inline std::unique_ptr<BenchProgram>& BenchProgramInstance()
{
    static std::unique_ptr<BenchProgram> instance;
    return instance;
}

inline BenchProgram& StartBenchProgram(bool withEngine)
{
    std::unique_ptr<BenchProgram>& instance = BenchProgramInstance();
    if (!instance)
        instance = std::make_unique<BenchProgram>(withEngine);
    return *instance;
}

// Before the application goes: the root object holds widgets and documents.
inline void EndBenchProgram()
{
    BenchProgramInstance().reset();
}

// A benchmark program's whole run: the application, the benchmarks, the end.
inline int RunBenchApplication(int argc, char** argv)
{
    PrepareBenchEnvironment();
    QApplication application(argc, argv);
    RunBenchmarks(argc, argv);
    EndBenchProgram();
    return 0;
}
