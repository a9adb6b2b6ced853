// The commands that open documents: New, Open (with or without an encoding),
// Open from the Web and the file named by the selection.

#include "mainform/documents/DocumentTabs.h"

#include "editor/AddNewFileTabParmClass.h"
#include "editor/MainFormServices.h"
#include "editor/MessageDialogs.h"
#include "editor/fileinfoclass.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "foundation/PathProcessorW.h"
#include "foundation/StringFunctions.h"
#include "gui/EditView.h"
#include "gui/FileDialogService.h"
#include "gui/WindowControl.h"
#include "mainform/ProgramState.h"
#include "mainform/SecondaryWindows.h"
#include "mainform/documents/DocumentTabsHost.h"
#include "platform/SystemMessageBox.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QWidget>

namespace {

using OpenCommandBlock = AddNewFileTabParmClass;

constexpr uint32_t kCreateQuestionStyle = platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_SETFOREGROUND;
// The code page of a block that leaves it to the file: marks, declarations, content.
constexpr int32_t kDetectCodePage = -1;

// The flag word of a file of the Open dialog.
uint32_t OpenDialogFlags(bool moreFollow, bool created, bool fromRecentList)
{
    // The bits are independent and 0 is the plain case. The first of three chosen files, already
    // on disk and not from the recent list, gets kOneOfSeveral alone.
    return (moreFollow ? OpenCommandBlock::kOneOfSeveral : 0u) | (created ? OpenCommandBlock::kNoValidation : 0u) |
           (fromRecentList ? OpenCommandBlock::kFromRecentList : 0u);
}

} // namespace

void DocumentTabs::FileNewClick()
{
    // Nothing is filled in here, so the block's own defaults decide what is opened.
    OpenCommandBlock parameters;
    AddNewFileTab(&parameters);
}

void DocumentTabs::FileOpenClick(int flags) { OpenFileDialog(nullptr, flags, kDetectCodePage, nullptr); }

// Both folder and file may be null. A file serves twice: its folder becomes the remembered one,
// and its name is preselected in the dialog.
void DocumentTabs::OpenFileDialog(const char16_t* folder, int flags, int32_t codePage, const char16_t* file)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    interfaceclass& settings = *prg->Interface;
    // Shift does the same as kOpenWithEncoding. The keyboard is asked at this moment, before the
    // dialog opens, so the key has to be down when the command runs.
    const bool withEncoding =
        (flags & kOpenWithEncoding) || (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    StrStoreW fileFolder(file ? file : u"");
    // The file's folder counts only when exactly one segment came off and something is left.
    // Otherwise the folder argument is used, and with neither the remembered folder stays as it
    // was.
    if (file && fileFolder.removeLastPathSegment(StrStoreW::kFilePathSegments) == 1 && !fileFolder.isEmpty())
        settings.LastOpenFileFolder = fileFolder;
    else if (folder)
        settings.LastOpenFileFolder.setString(folder);

    platform::FileDialogDescription description;
    description.kind = platform::FileDialogKind::Open;
    description.owner = host_.Window();
    description.caption = QStringLiteral("Select File or Files to Open");
    description.folder = settings.LastOpenFileFolder.toQString();
    description.filter = settings.FileFilter.toQString();
    description.filterIndex = settings.DefaultFilterIndex;
    description.multiSelect = true;
    // This comes after the general folder setting because a file to preselect overrides it.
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
        // A positive code page from the caller, say 1252, survives this branch, while 0 or a
        // negative value becomes kDetectCodePage.
        answer = platform::RunFileDialog(description);
        // The plain dialog chooses no encoding: a file gets the code page that
        // every other way of opening it gives, whichever way it came in.
        if (codePage <= 0)
            codePage = kDetectCodePage;
    }
    // A cancelled dialog leaves the filter index alone, though the remembered folder may already
    // have changed from the arguments above.
    if (!answer.accepted || answer.files.isEmpty())
        return;

    WindowControl busy(WindowControl::kScreenCursor, host_.Window());
    busy.setScreenCursor(platform::crHourGlass);
    // repaint() draws at once, where update() would wait for the event loop, which the opening
    // below may hold up.
    host_.Window()->repaint();
    settings.DefaultFilterIndex = answer.filterIndex;
    // The first file's folder stands for the whole selection.
    settings.LastOpenFileFolder = StrStoreW(QFileInfo(answer.files.front()).path());
    // The scope needs its name: an unnamed temporary would end on this line and not last through
    // the loop.
    const OpeningManyScope many(answer.files.size());
    for (qsizetype index = 0; index < answer.files.size(); ++index) {
        StrStoreW name(answer.files[index]);
        // Done before the existence test, so that the test, the question and the open all use the
        // same final name.
        AddDefaultExtension(name, name.getString(), prg->Config->DefaultFileExtension.getString(),
                            kExtendOnlyWithoutFile);
        bool created = false;
        if (!QFileInfo::exists(name.toQString())) {
            // Declining skips this file alone and the loop goes on with the next. True means that
            // the user agreed, not that the file could be made.
            if (!OfferToCreate(name))
                continue;
            created = true;
        }
        // One code page, chosen once in the dialog or by the caller, holds for the whole
        // selection.
        OpenCommandBlock parameters(
            name.getString(), OpenDialogFlags(index + 1 < answer.files.size(), created, flags & kOpenFromRecentList),
            codePage);
        AddNewFileTab(&parameters);
    }
}

bool DocumentTabs::OfferToCreate(const StrStoreW& path)
{
    StrStoreW content(u"Cannot open the file \"");
    content.appendString(path.getString());
    content.appendString(u"\".\n\nThe file may not exist. Do you want to create this file?");
    if (MessageBoxTD(host_.Window(), content.getString(), u"Markvane: Can't Open File", kCreateQuestionStyle,
                     u"Can't open file. Create it?", nullptr) != platform::IDYES)
        return false;
    // A file that cannot be made goes on to the open, whose error dialog says why.
    QFile empty(path.toQString());
    // NewOnly makes the open fail if the file has come into being while the question was on
    // screen, so its content is not cut to nothing.
    if (empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        empty.close();
    return true;
}

void DocumentTabs::FileOpenFromTheWebClick()
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return;
    // A null record ends the command without a message. Otherwise ownership passes to
    // StartOpenFromWeb.
    if (std::unique_ptr<fileinfoextraclass> record = RunOpenFromWebDialog(host_.Window()))
        StartOpenFromWeb(std::move(record), u"ZOVOpenFromWeb.txt", 0);
}

void DocumentTabs::EditorPopupOpenFileClick()
{
    EditView* view = host_.GetCurrentEditView();
    if (ShuttingDown() || !view)
        return;
    QString selected = view->selectedText();
    // Only the first line names the file; documents may break lines with LF alone.
    const qsizetype lineEnd = selected.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    // Either character ends the name: "a.txt" followed by CR LF and "b.txt" is cut at index 5 and
    // leaves "a.txt". A selection that begins with a line break becomes empty and opens nothing.
    if (lineEnd >= 0)
        selected.truncate(lineEnd);
    if (selected.isEmpty())
        return;
    StrStoreW name(selected);
    fileinfoclass* document = Current();
    // Only a document on disk has a path to resolve against. The result goes into a separate
    // string, so when resolving fails the name stays as it was selected.
    if (document && document->OnDisk) {
        StrStoreW resolved;
        const unsigned resolveFlags = kFilePathSeparator | kBaseIsDocument;
        if (ResolveRelativePath(resolved, document->Path.getString(), name.getString(), resolveFlags) == 0)
            name = resolved;
    }
    OpenCommandBlock parameters(name.getString(), 0);
    AddNewFileTab(&parameters);
}
