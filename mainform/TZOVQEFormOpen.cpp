// The commands that open documents (New, Open, Open from the Web, the file
// named by the selection); the opening itself is DocumentTabs' (DocumentTabsOpen.cpp).

#include "mainform/TZOVQEForm.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/FocusHelpers.h"
#include "editor/FolderPaths.h"
#include "editor/MessageDialogs.h"
#include "editor/OlmTDInfo.h"
#include "editor/ValidationRuns.h"
#include "editor/fileinfoclass.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "editor/parserclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "foundation/PathProcessorW.h"
#include "foundation/PointerArrayManagerW.h"
#include "foundation/StringArrayStoreW.h"
#include "foundation/StringFunctions.h"
#include "mainform/ProgramShutdown.h"
#include "mainform/ProgramState.h"
#include "mainform/SecondaryWindows.h"
#include "platform/CharClass.h"
#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/FileDialogService.h"
#include "gui/WindowControl.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTabBar>

#include <new>

namespace {

using Parameters = AddNewFileTabParmClass;

constexpr uint32_t kQuestionStyle = platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND;
// The code page of a block that leaves it to the file: marks, declarations, content.
constexpr int32_t kDetectCodePage = -1;

StrStoreW Quoted(const char16_t* text)
{
    StrStoreW quoted(u"\"");
    quoted.appendString(text);
    quoted.appendString(u"\"");
    return quoted;
}

// The flag word of a file of the Open dialog.
uint32_t OpenDialogFlags(bool moreFollow, bool created, bool fromRecentList)
{
    return (moreFollow ? Parameters::kOneOfSeveral : 0u) | (created ? Parameters::kNoValidation : 0u) |
           (fromRecentList ? Parameters::kFromRecentList : 0u);
}

} // namespace

// --- The open routine ------------------------------------------------------------------------------

int TZOVQEForm::AddNewFileTab(const char16_t* fileName, uint32_t flags)
{
    Parameters parameters(fileName, flags);
    return Documents().AddNewFileTab(&parameters);
}

// --- Commands ------------------------------------------------------------------------------------------

void TZOVQEForm::WireOpenCommands()
{
    WireItem(FileNew, [this] { FileNewClick(FileNew); });
    WireItem(FileNewBtn, [this] { FileNewClick(FileNewBtn); });
    WireItem(FileOpen, [this] { FileOpenClick(FileOpen); });
    WireItem(FileOpenBtn, [this] { FileOpenClick(FileOpenBtn); });
    WireItem(FileOpenWithEncoding, [this] { FileOpenClick(FileOpenWithEncoding); });
    WireItem(FileOpenFromTheWeb, [this] { FileOpenFromTheWebClick(FileOpenFromTheWeb); });
    WireItem(FileOpenFromTheWebBtn, [this] { FileOpenFromTheWebClick(FileOpenFromTheWebBtn); });
    WireItem(EditorPopupOpenFile, [this] { EditorPopupOpenFileClick(EditorPopupOpenFile); });
}

void TZOVQEForm::FileNewClick(QObject*)
{
    Parameters parameters;
    Documents().AddNewFileTab(&parameters);
}

void TZOVQEForm::FileOpenClick(QObject* sender) { OpenFileDialog(sender, nullptr, 0, kDetectCodePage, nullptr); }

void TZOVQEForm::OpenFileDialog(QObject* sender, const char16_t* folder, int flags, int32_t codePage,
                                const char16_t* file)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    interfaceclass& settings = *prg->Interface;
    const bool withEncoding = (flags & kOpenWithEncoding) || (sender && sender == FileOpenWithEncoding) ||
                              (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    StrStoreW fileFolder(file ? file : u"");
    if (file && fileFolder.removeLastPathSegment(StrStoreW::kFilePathSegments) == 1 && !fileFolder.isEmpty())
        settings.LastOpenFileFolder = fileFolder;
    else if (folder)
        settings.LastOpenFileFolder.setString(folder);

    platform::FileDialogDescription description;
    description.kind = platform::FileDialogKind::Open;
    description.owner = this;
    description.caption = QStringLiteral("Select File or Files to Open");
    description.folder = settings.LastOpenFileFolder.toQString();
    description.filter = settings.FileFilter.toQString();
    description.filterIndex = settings.DefaultFilterIndex;
    description.multiSelect = true;
    if (file && *file) {
        const QFileInfo preselected(QString::fromUtf16(file));
        description.folder = preselected.path();
        description.fileName = preselected.fileName();
    }
    description.codePage = codePage;
    platform::FileDialogAnswer answer;
    if (withEncoding) {
        description.caption = QStringLiteral("Open File with Encoding");
        answer = ExecuteEncodingDialogForOpen(description);
        codePage = answer.codePage;
    } else {
        answer = platform::RunFileDialog(description);
        // The plain dialog chooses no encoding: a file gets the code page that
        // every other way of opening it gives, whichever way it came in.
        if (codePage <= 0)
            codePage = kDetectCodePage;
    }
    if (!answer.accepted || answer.files.isEmpty())
        return;

    WindowControl busy(WindowControl::kScreenCursor, this);
    busy.setScreenCursor(platform::crHourGlass);
    repaint();
    settings.DefaultFilterIndex = answer.filterIndex;
    settings.LastOpenFileFolder = StrStoreW(QFileInfo(answer.files.front()).path());
    const OpeningManyScope many(answer.files.size());
    for (qsizetype index = 0; index < answer.files.size(); ++index) {
        StrStoreW name(answer.files[index]);
        AddDefaultExtension(name, name.getString(), prg->Config->DefaultFileExtension.getString(),
                            kExtendOnlyWithoutFile);
        bool created = false;
        if (!QFileInfo::exists(name.toQString())) {
            if (!OfferToCreate(name))
                continue;
            created = true;
        }
        Parameters parameters(name.getString(),
                              OpenDialogFlags(index + 1 < answer.files.size(), created, flags & kOpenFromRecentList),
                              codePage);
        Documents().AddNewFileTab(&parameters);
    }
}

bool TZOVQEForm::OfferToCreate(const StrStoreW& path)
{
    StrStoreW content(u"Cannot open the file ");
    content.appendString(Quoted(path.getString()));
    content.appendString(u".\n\nThe file may not exist. Do you want to create this file?");
    if (MessageBoxTD(this, content.getString(), u"Markvane: Can't Open File", kQuestionStyle,
                     u"Can't open file. Create it?", nullptr) != platform::IDYES)
        return false;
    // A file that cannot be made goes on to the open, whose error dialog says why.
    QFile empty(path.toQString());
    if (empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        empty.close();
    return true;
}

void TZOVQEForm::FileOpenFromTheWebClick(QObject*)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    if (std::unique_ptr<fileinfoextraclass> record = RunOpenFromWebDialog(this))
        Documents().StartOpenFromWeb(std::move(record), u"ZOVOpenFromWeb.txt", 0);
}

void TZOVQEForm::EditorPopupOpenFileClick(QObject*)
{
    if (ShuttingDown() || !CurrentEditView)
        return;
    QString selected = CurrentEditView->selectedText();
    // Only the first line names the file; documents may break lines with LF alone.
    const qsizetype lineEnd = selected.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (lineEnd >= 0)
        selected.truncate(lineEnd);
    if (selected.isEmpty())
        return;
    StrStoreW name(selected);
    fileinfoclass* document = Documents().Current();
    if (document && document->OnDisk) {
        StrStoreW resolved;
        const unsigned resolveFlags = kFilePathSeparator | kBaseIsDocument;
        if (ResolveRelativePath(resolved, document->Path.getString(), name.getString(), resolveFlags) == 0)
            name = resolved;
    }
    Parameters parameters(name.getString(), 0);
    Documents().AddNewFileTab(&parameters);
}
