/*
 * Builds a working program root for each test and takes it down again. SetUp makes the root, its
 * file types and the form before it loads the engine, and Open then adds documents read from real
 * files. The document list deletes them at the end, while the form merely points at the current
 * one. Questions about the current document and view are answered from fields that a test sets,
 * and requests from the core are kept as texts and counts that it reads afterwards.
 */
#pragma once
// Validation tests run the program's own engine library from the build's
// program folder, loaded as the program loads it, with its trace on, and a
// stand-in main window that records what the core asks of it.

#include "editor/DocumentTestSupport.h"
#include "editor/EngineTraceSupport.h"
#include "editor/EngineBinding.h"
#include "editor/MessagesModel.h"
#include "editor/fileinfoclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "gui/EditView.h"

#include <QString>

#include <fstream>
#include <string>
#include <vector>

class ValidationForm : public RecordingMainForm {
public:
    struct Status {
        std::string text;
        int flags;
    };

    // The text is copied as UTF-8, so the record stays valid after the caller's buffer is gone.
    int ShowStatusMessage(const char16_t* text, int flags) override
    {
        statuses.push_back({QString::fromUtf16(text).toStdString(), flags});
        return 1;
    }
    fileinfoclass* GetCurrentFileInfo() override { return current; }
    EditView* GetCurrentEditView() override { return view; }
    EditView* ResultsMessageView() override { return &messageView; }
    // Does what a change of tab means to the core: the document becomes current and the view, if
    // there is one, shows its text. A null document leaves the view as it is.
    int SelectTab(QTabBar*, fileinfoclass* document, int*, int) override
    {
        current = document;
        if (view && document)
            view->setEditDocument(document->EditDocument.get());
        return 0;
    }
    int ShowResultsSummary(int) override { return ++summaries, 0; }
    int AddNewFileTab(const char16_t* fileName, uint32_t flags) override
    {
        calls.push_back("open " + QString::fromUtf16(fileName).toStdString() + " " + std::to_string(flags));
        return 0;
    }
    void OptionsEditorOptionsClick() override { calls.push_back("editor options"); }
    void OptionsHTMLConfigurationEditorClick() override { calls.push_back("configuration editor"); }
    int CheckForUpdates(int flags) override { return calls.push_back("updates " + std::to_string(flags)), 0; }
    int CheckFileTimes(int flags) override
    {
        calls.push_back("file times " + std::to_string(flags));
        // Runs in the middle of the call, so a test can change files or documents at the moment
        // the core asks for the check.
        if (onCheckFileTimes)
            onCheckFileTimes();
        return 0;
    }
    int EditorOptions(int flags) override { return calls.push_back("options page " + std::to_string(flags)), 0; }

    // The last status text, or "".
    std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back().text; }

    fileinfoclass* current = nullptr;
    // Lent by a test that needs one and null otherwise, unlike messageView, which is there for the
    // form's whole life.
    EditView* view = nullptr;
    EditView messageView;
    std::vector<Status> statuses;
    std::vector<std::string> calls;
    std::function<void()> onCheckFileTimes;
    int summaries = 0;
};

class ValidationTest : public EngineTraceTest {
protected:
    void SetUp() override
    {
        EngineTraceTest::SetUp();
        files_ = root_ / "files";
        std::filesystem::create_directories(files_);
        // The build's program folder holds the engine, its worker and the scheme files.
        programFolder_ = ZOV_PROGRAM_DIR;
        prgclass& root = MakeRoot();
        // Marks the start of the program as finished. Code that holds back during it, such as
        // SafeSetFocus, would otherwise do nothing.
        root.Volatile->StateFlags &= ~volatileclass::StateConstructing;
        parserclass::AddDefaultFileTypes(root.Volatile->FileTypes.get());
        form_ = std::make_unique<ValidationForm>();
        // Fills the form's master document, so the form has to exist and the file types have to be
        // registered by now.
        parserclass::LoadSchemes(root.Volatile->FileTypes.get(), &form_->master);
        SetMainForm(form_.get());
        ResetMessageNoticesForTests();
        // A failure here skips the test's body, but TearDown still runs.
        ASSERT_EQ(root.Volatile->LoadEngineDll(nullptr, 0), 0);
    }

    void TearDown() override
    {
        // The documents go while root, form and engine are still there, because closing them frees
        // engine handles. The pointers are checked since SetUp may have stopped early.
        if (prg && prg->Volatile)
            prg->Volatile->ClearDocuments(volatileclass::kDeleteDocuments);
        FreeRoot();
        // The program lets go of the form before the form is destroyed.
        SetMainForm(nullptr);
        form_.reset();
        EngineTraceTest::TearDown();
    }

    // A document of the document list, loaded from a file of the given bytes.
    fileinfoclass* Open(const std::string& name, const std::string& bytes)
    {
        const std::string path = (files_ / name).string();
        // Binary mode keeps CR LF and other bytes as given, and the temporary stream closes before
        // LoadFile reads the file.
        std::ofstream(path, std::ios::binary) << bytes;
        auto* document = new fileinfoclass(prg->Volatile->Documents.get());
        prg->Volatile->Documents->push(document);
        document->Path = StrStoreW(QString::fromStdString(path));
        document->OnDisk = 1;
        // An ASSERT is not possible in a function that returns a value, so a failed load is noted
        // and the test goes on.
        EXPECT_EQ(document->LoadFile(document->Path, fileinfoclass::kLoadFromPath), 0);
        document->AssignScheme();
        return document;
    }

    // A fixture page of the engine's tests.
    static std::string Fixture(const std::string& name)
    {
        // A file that can't be opened gives an empty string.
        std::ifstream in(std::string(ZOV_ENGINE_FIXTURES) + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string FilePath(const std::string& name) const { return (files_ / name).string(); }

    std::filesystem::path files_;
    std::unique_ptr<ValidationForm> form_;
};
