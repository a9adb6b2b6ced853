#pragma once
// Document tests run with a root object over a program folder that holds the
// shipped scheme files, the built-in file types, and a stand-in main window
// that owns the master document with every scheme loaded and records what
// the core asks of it.

#include "editor/EditorTestSupport.h"
#include "editor/MainFormServices.h"
#include "editor/fileinfoclass.h"
#include "editor/parserclass.h"
#include "editor/volatileclass.h"
#include "gui/EditDocument.h"

#include <QWidget>

#include <utility>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class RecordingMainForm : public MainFormServices {
public:
    struct Message {
        std::u16string content;
        std::u16string title;
        uint32_t flags = 0;
    };

    QWidget* Window() override { return &window_; }
    bool SplashShown() override { return false; }
    int ShowMessageBox(const char16_t* content, const char16_t* title, OlmTDInfo*, const char16_t*,
                       uint32_t flags) override
    {
        messages.push_back({content ? content : u"", title ? title : u"", flags});
        return 0;
    }
    EditDocument* MasterEditDocument() override { return &master; }
    EditView* FirstEditView() override { return firstView; }
    SpellChecker* MainSpellChecker() override { return spellChecker; }
    void UpdateDocumentTabs(fileinfoclass&, uint32_t) override { ++tabUpdates; }
    void DocChanged(EditDocument&) override { ++docChanges; }
    void ResetDynamicHelp() override { ++helpResets; }
    void RefreshUI(uint32_t flags) override { refreshes.push_back(flags); }
    bool AddFlashLine(EditView&, EditDocument&, int32_t offset, uint32_t color) override
    {
        flashes.push_back({offset, color});
        return true;
    }

    EditDocument master;
    EditView* firstView = nullptr;
    SpellChecker* spellChecker = nullptr;
    std::vector<Message> messages;
    int tabUpdates = 0;
    int docChanges = 0;
    int helpResets = 0;
    std::vector<uint32_t> refreshes;
    std::vector<std::pair<int32_t, uint32_t>> flashes;

private:
    QWidget window_;
};

class DocumentTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        std::filesystem::create_directory_symlink(ZOV_SCHEME_DIR, programFolder_ / "ParserSchemes");
        StartProgram();
        files_ = root_ / "files";
        std::filesystem::create_directories(files_);
    }

    void TearDown() override
    {
        SetMainForm(nullptr);
        form_.reset();
        EditorTest::TearDown();
    }

    // The root object, the file types with their schemes in the master document, and the main window's stand-in.
    void StartProgram()
    {
        SetMainForm(nullptr);
        form_.reset();
        prgclass& root = MakeRoot();
        root.Volatile->StateFlags &= ~volatileclass::StateConstructing;
        types_ = root.Volatile->FileTypes.get();
        parserclass::AddDefaultFileTypes(types_);
        form_ = std::make_unique<RecordingMainForm>();
        parserclass::LoadSchemes(types_, &form_->master);
        SetMainForm(form_.get());
    }

    std::string File(const std::string& name) const { return (files_ / name).string(); }

    static StrStoreW Path(const std::string& path) { return StrStoreW(QString::fromStdString(path)); }

    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::filesystem::path files_;
    PointerArrayManagerW* types_ = nullptr;
    std::unique_ptr<RecordingMainForm> form_;
};

// Documents of the program's document list, loaded the way a file is opened.
class Documents : public DocumentTest {
protected:
    std::unique_ptr<fileinfoclass> NewDocument() { return std::make_unique<fileinfoclass>(prg->Volatile->Documents.get()); }

    // A document loaded from a file of the given bytes, the way a file is opened.
    std::unique_ptr<fileinfoclass> Opened(const std::string& name, const std::string& bytes, int32_t codePage = -1)
    {
        Write(File(name), bytes);
        auto document = NewDocument();
        document->CodePage = codePage;
        document->Path = Path(File(name));
        document->OnDisk = 1;
        EXPECT_EQ(document->LoadFile(document->Path, fileinfoclass::kLoadFromPath), 0)
            << document->LastError.toQString().toStdString();
        return document;
    }
};
