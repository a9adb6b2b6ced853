/*
 * Lets the user choose a character encoding along with the file or files of an open or save
 * dialog. A use has three stages: a Prepare step sets the mode, the encoding list and the widgets,
 * exec() runs the dialog, and a Take step reads the widgets back. Run wraps these stages for the
 * file-dialog seam, with runDialog_ in the place of the caller's dialog. The combo box and
 * codePages_ share their indices, and FillEncodings rebuilds both together. Browsing writes its
 * answer into the CallerFileDialog given to the Prepare step, so that object must live as long as
 * the dialog may use it.
 */
#include "forms/TFileEncodingDlg.h"

#include "gui/DialogButtons.h"

#include "editor/EncodingDescriptions.h"
#include "gui/FileDialogService.h"
#include "platform/CodePages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstddef>
#include <iterator>

TFileEncodingDlg* FileEncodingDlg = nullptr;

namespace {

namespace Pages = platform::CodePages;

// The Unicode encodings, the most used first; they lead the list.
constexpr int32_t kUnicodeCodePages[] = {Pages::kUtf8, Pages::kUtf16LE, Pages::kUtf16BE,
                                         Pages::kUtf32LE, Pages::kUtf32BE, Pages::kUtf7};

// Decides both the grouping in the list and whether the signature box is enabled, so a page added
// to the array changes both.
bool IsUnicodeCodePage(int32_t codePage)
{
    return std::find(std::begin(kUnicodeCodePages), std::end(kUnicodeCodePages), codePage) !=
           std::end(kUnicodeCodePages);
}

// Every encoding that can be loaded and saved here: the Unicode ones, a
// separator, then the others by name, so that the pages of one script stand
// together.
std::vector<EncodingDescription> EncodingList()
{
    const std::vector<EncodingDescription> valid = ValidEncodingDescriptions();
    std::vector<EncodingDescription> list;
    // Walking the array, not the valid list, gives the Unicode entries the array's order; a page
    // that is not valid here is left out.
    for (int32_t codePage : kUnicodeCodePages) {
        const auto found = std::find_if(valid.begin(), valid.end(),
                                        [codePage](const EncodingDescription& e) { return e.codePage == codePage; });
        if (found != valid.end())
            list.push_back(*found);
    }
    list.push_back({QString(), TFileEncodingDlg::kSeparatorCode});
    // The sort below starts here, so the Unicode entries and the separator keep their places: with
    // all six Unicode pages valid, others is 7.
    const size_t others = list.size();
    std::copy_if(valid.begin(), valid.end(), std::back_inserter(list),
                 [](const EncodingDescription& e) { return !IsUnicodeCodePage(e.codePage); });
    // Stable, so names that differ only in case keep the order they came in.
    std::stable_sort(list.begin() + std::ptrdiff_t(others), list.end(),
                     [](const EncodingDescription& a, const EncodingDescription& b) {
                         return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                     });
    return list;
}

// The titles of the caller's own file dialogs, which the browse button runs,
// by the encoding dialog's caption.
struct BrowseCaption {
    QStringView encodingCaption;
    QStringView fileDialogCaption;
};
constexpr BrowseCaption kBrowseCaptions[] = {
    {u"Open File with Encoding", u"Select File or Files to Open"},
    {u"Save File with Encoding", u"Save As"},
    {u"Save Copy/Backup with Encoding", u"Save Copy/Backup As"},
};

// The match is exact; a caption outside the table is returned unchanged, and the browse dialog
// then bears the same title as this one.
QString BrowseCaptionOf(const QString& caption)
{
    for (const BrowseCaption& entry : kBrowseCaptions)
        if (caption == entry.encodingCaption)
            return entry.fileDialogCaption.toString();
    return caption;
}

// A name typed or offered, as a whole path: a relative one lies in folder.
QString InFolder(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return folder;
    if (folder.isEmpty() || QFileInfo(name).isAbsolute())
        return name;
    // Folder C:/docs with the name ../a.txt gives C:/a.txt.
    return QDir::cleanPath(QDir(folder).filePath(name));
}

const QString kMultipleFilesText =
    QStringLiteral("(multiple files selected - use browse button or double-click to change)");

} // namespace

TFileEncodingDlg::TFileEncodingDlg(QWidget* owner) : QDialog(owner)
{
    BuildComponents();
    FormCreate();
}

TFileEncodingDlg::~TFileEncodingDlg()
{
    // The global is cleared only if it names this instance, so the end of another dialog, such as
    // a temporary one, leaves it alone.
    if (FileEncodingDlg == this)
        FileEncodingDlg = nullptr;
}

void TFileEncodingDlg::BuildComponents()
{
    setObjectName(QStringLiteral("FileEncodingDlg"));
    setWindowTitle(QStringLiteral("File Encoding"));
    Label1 = new QLabel(QStringLiteral("&File path:"), this);
    edPath = new QLineEdit(QStringLiteral("(read only - to change use browse button or double-click)"), this);
    edPath->setObjectName(QStringLiteral("edPath"));
    edPath->setReadOnly(true);
    edPath->installEventFilter(this);
    Label1->setBuddy(edPath);
    btnBrowse = new QPushButton(QStringLiteral("..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    // Push buttons in a QDialog are auto-default, so Enter could press this one while it has the
    // focus; this rules that out.
    btnBrowse->setAutoDefault(false);
    btnBrowse->setFixedWidth(btnBrowse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    Label2 = new QLabel(QStringLiteral("&Encoding:"), this);
    cbEncodings = new QComboBox(this);
    cbEncodings->setObjectName(QStringLiteral("cbEncodings"));
    cbEncodings->setMaxVisibleItems(20);
    // Styles that drop the list over the current item would ignore the 20 rows and fill the screen.
    cbEncodings->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // The width follows the 24 characters set below, not the longest encoding name, which could
    // otherwise widen the dialog.
    cbEncodings->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbEncodings->setMinimumContentsLength(24);
    Label2->setBuddy(cbEncodings);
    cbPreamble = new QCheckBox(QStringLiteral("&Use encoding signature"), this);
    cbPreamble->setObjectName(QStringLiteral("cbPreamble"));
    const DialogButtons dialogButtons = makeDialogButtons(this);
    OKBtn = dialogButtons.ok;
    CancelBtn = dialogButtons.cancel;
    TipPanel = new QLabel(QStringLiteral("TIP: To use this dialog, hold 'Shift' while selecting most Open/Save commands."),
                          this);
    TipPanel->setObjectName(QStringLiteral("TipPanel"));
    TipPanel->setFrameShape(QFrame::StyledPanel);
    TipPanel->setFrameShadow(QFrame::Sunken);
    TipPanel->setContentsMargins(4, 2, 4, 2);
    LayOutComponents();
    // The lambdas drop the signals' arguments; cbEncodingsChange reads the current index itself.
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    connect(cbEncodings, &QComboBox::currentIndexChanged, this, [this] { cbEncodingsChange(); });
}

void TFileEncodingDlg::LayOutComponents()
{
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edPath, 0, 1);
    grid->addWidget(btnBrowse, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cbEncodings, 1, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbPreamble);
    // Keeps OK and Cancel at the right edge when open mode hides the signature box.
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(TipPanel);
    // Wider only: the rows keep their height. The tip is never cut.
    const int width = std::max(500, layout->minimumSize().width());
    setMinimumWidth(width);
    resize(width, sizeHint().height());
    setMaximumHeight(sizeHint().height());
}

void TFileEncodingDlg::FormCreate() { mode_ = kModeOpen; }

bool TFileEncodingDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edPath && event->type() == QEvent::MouseButtonDblClick) {
        btnBrowseClick();
        // The double click is consumed, so the line edit does not select a word as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// On Cancel the three output arguments keep their values, but a browse made before it has already
// changed openDialog.
bool TFileEncodingDlg::ExecuteForOpen(CallerFileDialog* openDialog, QString& path, int32_t& codePage,
                                      bool& autodetect)
{
    PrepareForOpen(openDialog, codePage);
    if (exec() != QDialog::Accepted)
        return false;
    TakeOpenChoice(path, codePage, autodetect);
    return true;
}

bool TFileEncodingDlg::ExecuteForSave(CallerFileDialog* saveDialog, int32_t& codePage, bool& useSignature)
{
    PrepareForSave(saveDialog, codePage, useSignature);
    if (exec() != QDialog::Accepted)
        return false;
    TakeSaveChoice(codePage, useSignature);
    return true;
}

platform::FileDialogAnswer TFileEncodingDlg::Run(const platform::FileDialogDescription& description)
{
    PrepareRun(description);
    if (exec() != QDialog::Accepted)
        return platform::CancelledFileAnswer(description);
    return RunAnswer(description);
}

void TFileEncodingDlg::PrepareRun(const platform::FileDialogDescription& description)
{
    setWindowTitle(description.caption);
    runDialog_.description = description;
    // This copy is what the browse button passes on, without the request for an encoding, which
    // this dialog answers itself.
    runDialog_.description.chooseEncoding = false;
    runDialog_.description.caption = BrowseCaptionOf(description.caption);
    // Drops the files of an earlier run before the path field is filled from this answer.
    runDialog_.answer = platform::CancelledFileAnswer(runDialog_.description);
    if (description.kind == platform::FileDialogKind::Open) {
        // An offered name counts as a file already chosen. It must be stored before
        // PrepareForOpen, which copies the answer's files into the path field.
        if (!description.fileName.isEmpty())
            runDialog_.answer.files = {InFolder(description.folder, description.fileName)};
        PrepareForOpen(&runDialog_, description.codePage);
        return;
    }
    // PrepareForSave does not touch the path field, so its text and its writable state are set
    // here.
    edPath->setText(InFolder(description.folder, description.fileName));
    edPath->setReadOnly(false);
    // Code page 0 is the ANSI page, which the list names.
    PrepareForSave(&runDialog_, description.codePage == Pages::kAnsi ? Pages::AnsiCodePage() : description.codePage,
                   description.signature);
    // A name typed at once replaces the one offered, as in a save dialog.
    edPath->setFocus();
    edPath->selectAll();
}

platform::FileDialogAnswer TFileEncodingDlg::RunAnswer(const platform::FileDialogDescription& description) const
{
    platform::FileDialogAnswer answer = platform::CancelledFileAnswer(description);
    answer.accepted = true;
    // Browsing stores the chosen filter in runDialog_; without a browse this is the filter that
    // was offered.
    answer.filterIndex = runDialog_.description.filterIndex;
    if (mode_ == kModeOpen) {
        QString path;
        bool autodetect = false;
        TakeOpenChoice(path, answer.codePage, autodetect);
        // Several files show only a note in the path field; one file may have been typed over.
        if (runDialog_.answer.files.size() >= 2)
            answer.files = runDialog_.answer.files;
        else if (!path.isEmpty())
            answer.files = {InFolder(runDialog_.description.folder, path)};
        // TakeOpenChoice has turned autodetect into 0, which is also the code of the ANSI page; -1
        // keeps the two apart.
        if (autodetect)
            answer.codePage = kAutodetectCode;
        return answer;
    }
    TakeSaveChoice(answer.codePage, answer.signature);
    // An empty path stays empty: the caller asks again.
    const QString path = edPath->text();
    // Browsing moves runDialog_'s folder: after a browse to C:/b/x.txt, typing y.txt gives
    // C:/b/y.txt.
    answer.files = {path.isEmpty() ? path : InFolder(runDialog_.description.folder, path)};
    return answer;
}

void TFileEncodingDlg::PrepareForOpen(CallerFileDialog* openDialog, int32_t codePage)
{
    // The order matters: FillEncodings reads mode_, SelectCodePage checks whether the box is
    // hidden, and UpdatePathFromDialog reads openDialog_.
    mode_ = kModeOpen;
    openDialog_ = openDialog;
    saveDialog_ = nullptr;
    cbPreamble->hide();
    FillEncodings();
    SelectCodePage(codePage);
    UpdatePathFromDialog();
}

void TFileEncodingDlg::TakeOpenChoice(QString& path, int32_t& codePage, bool& autodetect) const
{
    // With several files chosen this is the explanatory note, not a path; the names are in the
    // open dialog's answer.
    path = edPath->text();
    const int32_t code = SelectedCode();
    autodetect = code == kAutodetectCode;
    codePage = autodetect ? 0 : code;
}

void TFileEncodingDlg::PrepareForSave(CallerFileDialog* saveDialog, int32_t codePage, bool useSignature)
{
    saveDialog_ = saveDialog;
    openDialog_ = nullptr;
    mode_ = kModeSave;
    // Shown before the selection, which sets its enabled state only while it shows.
    cbPreamble->show();
    FillEncodings();
    SelectCodePage(codePage);
    // The tick is kept even when the page has no signature and the box is disabled, so it counts
    // again once the user picks a Unicode encoding.
    cbPreamble->setChecked(useSignature);
}

void TFileEncodingDlg::TakeSaveChoice(int32_t& codePage, bool& useSignature) const
{
    codePage = SelectedCode();
    // A page without a signature gets none, whatever the disabled box still shows.
    useSignature = cbPreamble->isChecked() && cbPreamble->isEnabled();
}

void TFileEncodingDlg::FillEncodings()
{
    // The list depends on the mode alone, so a second run in the same mode keeps the items and
    // also the last selection.
    if (filledMode_ == mode_)
        return;
    // Clearing and adding items moves the current index; cbEncodingsChange would then look into
    // codePages_ while it is out of step with the combo box.
    const QSignalBlocker blocker(cbEncodings);
    cbEncodings->clear();
    const std::vector<EncodingDescription> list = EncodingList();
    codePages_.clear();
    codePages_.reserve(list.size() + 1);
    if (mode_ == kModeOpen) {
        cbEncodings->addItem(QStringLiteral("Unicode (autodetect)"));
        codePages_.push_back(kAutodetectCode);
    }
    for (const EncodingDescription& encoding : list) {
        if (encoding.codePage == kSeparatorCode)
            cbEncodings->insertSeparator(cbEncodings->count());
        else
            cbEncodings->addItem(encoding.name);
        // Separators are pushed too, since they take up an index in the combo box. In open mode
        // index 0 holds -1 and the encodings follow from index 1.
        codePages_.push_back(encoding.codePage);
    }
    filledMode_ = mode_;
    cbEncodings->setCurrentIndex(0);
}

void TFileEncodingDlg::SelectCodePage(int32_t codePage)
{
    const auto found = std::find(codePages_.begin(), codePages_.end(), codePage);
    // The separator's code is in codePages_ as well, so it is ruled out by name. For an unlisted
    // page the current item stays: item 0 after a fresh fill, otherwise the last choice.
    if (codePage != kSeparatorCode && found != codePages_.end()) {
        const QSignalBlocker blocker(cbEncodings);
        cbEncodings->setCurrentIndex(int(found - codePages_.begin()));
    }
    // Called directly because the signal is blocked above, and because the box needs its state
    // even if the index did not change.
    if (!cbPreamble->isHidden())
        UpdatePreambleCheckBox();
}

void TFileEncodingDlg::UpdatePathFromDialog()
{
    // Undoes the read-only state left by the constructor or by an earlier choice of several files.
    edPath->setReadOnly(false);
    const QStringList files = openDialog_ ? openDialog_->answer.files : QStringList();
    if (files.size() >= 2) {
        edPath->setText(kMultipleFilesText);
        edPath->setReadOnly(true);
    } else if (files.size() == 1) {
        edPath->setText(files.front());
    } else {
        edPath->clear();
    }
}

void TFileEncodingDlg::UpdatePreambleCheckBox()
{
    // The test is isHidden, not isVisible: the Prepare steps run before exec() shows the dialog,
    // when no child is visible yet.
    if (!cbPreamble->isHidden())
        cbPreamble->setEnabled(IsUnicodeCodePage(SelectedCode()));
}

void TFileEncodingDlg::btnBrowseClick()
{
    CallerFileDialog* caller = mode_ == kModeOpen ? openDialog_ : saveDialog_;
    if (!caller)
        return;
    // A copy, so the changes below serve this run only; the caller's dialog is updated after an
    // accepted answer.
    platform::FileDialogDescription description = caller->description;
    description.owner = this;
    if (mode_ == kModeSave && !edPath->text().isEmpty()) {
        // The save dialog starts where the path field points.
        const QFileInfo path(edPath->text());
        // C:/docs/a.txt gives folder C:/docs and name a.txt, while an existing directory C:/docs
        // is taken whole, with no name. A directory that does not exist is split like a file.
        description.folder = path.isDir() ? path.filePath() : path.path();
        description.fileName = path.isDir() ? QString() : path.fileName();
    }
    const platform::FileDialogAnswer answer = platform::RunFileDialog(description);
    if (!answer.accepted || answer.files.isEmpty())
        return;
    caller->answer = answer;
    // The next browse starts with this filter and in this folder.
    caller->description.filterIndex = answer.filterIndex;
    caller->description.folder = QFileInfo(answer.files.front()).path();
    if (mode_ == kModeOpen)
        UpdatePathFromDialog();
    else
        edPath->setText(answer.files.front());
}

void TFileEncodingDlg::cbEncodingsChange()
{
    const int index = cbEncodings->currentIndex();
    // Separators cannot be chosen: the item above stands in.
    if (index > 0 && size_t(index) < codePages_.size() && codePages_[size_t(index)] == kSeparatorCode)
        cbEncodings->setCurrentIndex(index - 1);
    // After a step off a separator, the index change has already run this method once; the
    // repeated update finds the same selection and changes nothing.
    UpdatePreambleCheckBox();
}

int32_t TFileEncodingDlg::SelectedCode() const
{
    const int index = cbEncodings->currentIndex();
    // Without a selection the index is -1. The separator code returned then is no Unicode page, so
    // the signature box gets disabled.
    return index >= 0 && size_t(index) < codePages_.size() ? codePages_[size_t(index)] : kSeparatorCode;
}

// The meta-object code, compiled with what this file has already parsed.
#include "moc_TFileEncodingDlg.cpp"
