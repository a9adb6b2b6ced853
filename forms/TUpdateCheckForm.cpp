/*
 * Shows a job's progress in a modeless window with a headline, a moving bar and a read-only log.
 * While the job runs Cancel is enabled and Close is not; SetDone reverses that once, called by
 * JobFinished or by a cancel that has no job to abort. The title bar's close button and Escape go
 * through FormClose, which picks the button handler that fits the state. CloseBtnClick hides the
 * window and, where a deletion list is set, hands it over for deletion. The auto-close option and
 * the window position live in the shared interface settings.
 */
#include "forms/TUpdateCheckForm.h"

#include "editor/EditorSetup.h"
#include "editor/WindowPlacement.h"
#include "editor/fileinfoextraclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "foundation/PointerArrayManagerW.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kProgressClientWidth = 542;
constexpr int kProgressClientHeight = 371;
constexpr int kProgressMinimumWidth = 500;
constexpr int kProgressMinimumHeight = 250;

// A borrowed pointer, null while the program object or its settings do not exist; each caller
// tests it.
interfaceclass* Settings() { return prg ? prg->Interface.get() : nullptr; }

// Missing settings count as the option being off.
bool Flags4Set(uint32_t bit)
{
    const interfaceclass* settings = Settings();
    return settings && (settings->Flags4 & bit);
}

// Changes the one bit and keeps the others: with flags 0x5, turning 0x4 off gives 0x1, and turning
// 0x2 on gives 0x7. Without settings the change is dropped.
void SetFlags4(uint32_t bit, bool on)
{
    if (interfaceclass* settings = Settings())
        settings->Flags4 = on ? (settings->Flags4 | bit) : (settings->Flags4 & ~bit);
}

// A log takes no line breaks or tabs from the keyboard.
class LogKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Swallowed keys do not reach the dialog either, so Enter in the log does not press
            // the default button and Tab does not move the focus.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TUpdateCheckForm::TUpdateCheckForm(QWidget* owner, fileinfoextraclass* job, bool synchronous)
    : QDialog(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      ProgressEditDocument(std::make_unique<EditDocument>()), job_(job), synchronous_(synchronous)
{
    setObjectName(QStringLiteral("UpdateCheckForm"));
    setWindowTitle(QStringLiteral("Markvane: Checking for Updates"));
    setModal(false);
    MainLabel = new QLabel(QStringLiteral("Checking for updates, please wait..."), this);
    MainLabel->setObjectName(QStringLiteral("MainLabel"));
    AdvProgressBar1 = new QProgressBar(this);
    AdvProgressBar1->setObjectName(QStringLiteral("AdvProgressBar1"));
    AdvProgressBar1->setRange(0, 0);   // moving while the transfer runs
    AdvProgressBar1->setTextVisible(false);
    ProgressEdit = new EditView(this);
    ProgressEdit->setObjectName(QStringLiteral("ProgressEdit"));
    ProgressEdit->setEditDocument(ProgressEditDocument.get());
    // The filter is a child of the view and is deleted with it.
    ProgressEdit->installEventFilter(new LogKeyFilter(ProgressEdit));

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    AutoCloseCheckBox = new QCheckBox(QStringLiteral("&Automatically close this dialog when done"), BottomPanel);
    AutoCloseCheckBox->setObjectName(QStringLiteral("AutoCloseCheckBox"));
    KeepOnTopCheckBox = new QCheckBox(QStringLiteral("&Keep window on top"), BottomPanel);
    KeepOnTopCheckBox->setObjectName(QStringLiteral("KeepOnTopCheckBox"));
    CloseBtn = new QPushButton(QStringLiteral("Close"), BottomPanel);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), BottomPanel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto* options = new QVBoxLayout;
    options->addWidget(AutoCloseCheckBox);
    options->addWidget(KeepOnTopCheckBox);
    auto* bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addLayout(options);
    bottom->addStretch(1);
    bottom->addWidget(CloseBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MainLabel);
    layout->addWidget(AdvProgressBar1);
    layout->addWidget(ProgressEdit, 1);
    layout->addWidget(BottomPanel);

    connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    // Connected to clicked and not to toggled: setChecked in UpdateAutoCloseCheckBox then
    // refreshes the box without writing the option back.
    connect(AutoCloseCheckBox, &QCheckBox::clicked, this, [this] { AutoCloseCheckBoxClick(); });
    connect(KeepOnTopCheckBox, &QCheckBox::clicked, this, [this] { KeepOnTopCheckBoxClick(); });

    resize(kProgressClientWidth, kProgressClientHeight);
    setMinimumSize(kProgressMinimumWidth, kProgressMinimumHeight);
    // Comes after the default size, so that a stored placement can replace it. Without settings
    // the default stays.
    if (interfaceclass* settings = Settings())
        RestoreFormPosition(settings->OpenFromWebProgressFormPosition, this);
    keepOnTop_ = Flags4Set(interfaceclass::kFlags4ProgressOnTop);
}

TUpdateCheckForm::~TUpdateCheckForm()
{
    // The view lets go of the log before the log goes.
    if (ProgressEdit)
        ProgressEdit->setEditDocument(nullptr);
}

void TUpdateCheckForm::SetHeadline(const QString& text) { MainLabel->setText(text); }

void TUpdateCheckForm::SetCaption(const QString& text) { setWindowTitle(text); }

void TUpdateCheckForm::ShowWindow()
{
    // Shown already in the topmost band when the option says so: no flicker.
    setWindowFlag(Qt::WindowStaysOnTopHint, keepOnTop_);
    show();
}

QString TUpdateCheckForm::LogText() const { return ProgressEditDocument->text(); }

// Opens the document for the length of one insertion and locks it again. The line break goes in
// front of every text but the first, so no empty last line is left: "a" and then "b" give "a\nb",
// with the caret at offset 3. An empty text added to an empty log leaves no trace.
void TUpdateCheckForm::AddLogLine(const QString& text)
{
    EditDocument& log = *ProgressEditDocument;
    log.setReadOnly(false);
    const int32_t end = log.length();
    log.insertText(end, end == 0 ? text : QStringLiteral("\n") + text);
    log.setReadOnly(true);
    ProgressEdit->setCaretOffset(log.length());
}

void TUpdateCheckForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not set the controls up again.
    if (!event->spontaneous())
        FormShow();
}

void TUpdateCheckForm::FormShow()
{
    // The job may end before the window is shown, or the window may be shown again later. The
    // finished state must then stay, or Cancel would be enabled with nothing left to cancel.
    if (done_) {
        UpdateAutoCloseCheckBox();
        return;
    }
    CancelBtn->setEnabled(true);
    CloseBtn->setEnabled(false);
    if (prg)
        SetupEditView(ProgressEdit, kStructureView);
    ProgressEdit->setLineNumbersVisible(true);
    ProgressEditDocument->setReadOnly(true);
    // A synchronous run closes by itself on success whatever the option says, so neither box is
    // offered.
    if (synchronous_) {
        AutoCloseCheckBox->setEnabled(false);
        AutoCloseCheckBox->hide();
        KeepOnTopCheckBox->setEnabled(false);
        KeepOnTopCheckBox->hide();
    } else {
        KeepOnTopCheckBox->setChecked(keepOnTop_);
    }
    UpdateAutoCloseCheckBox();
}

void TUpdateCheckForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The option may have changed elsewhere (the Open from the Web dialog's menu).
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateAutoCloseCheckBox();
}

void TUpdateCheckForm::UpdateAutoCloseCheckBox()
{
    AutoCloseCheckBox->setChecked(Flags4Set(interfaceclass::kFlags4CloseProgressWhenDone));
}

void TUpdateCheckForm::SetDone()
{
    // A second call would add " DONE" to the headline again and take the focus once more.
    if (done_)
        return;
    done_ = true;
    ProgressEditDocument->setReadOnly(true);
    CancelBtn->setEnabled(false);
    CloseBtn->setEnabled(true);
    CloseBtn->show();
    CloseBtn->setFocus();
    MainLabel->setText(MainLabel->text() + QStringLiteral(" DONE"));
    // Leaving the 0 to 0 range ends the busy movement, and the bar then stands full.
    AdvProgressBar1->setRange(0, 100);
    AdvProgressBar1->setValue(100);
}

void TUpdateCheckForm::JobFinished(int32_t result)
{
    SetDone();
    // A negative result keeps the window open even in a synchronous run or with auto-close on, so
    // the log can be read. A result of 0 closes it if either applies; otherwise it waits for the
    // user.
    if (result >= 0 && (Flags4Set(interfaceclass::kFlags4CloseProgressWhenDone) || synchronous_))
        CloseBtnClick();
    else
        SetWindowTopmost(this, keepOnTop_, true);
}

void TUpdateCheckForm::CloseBtnClick()
{
    // Once the window is in the deletion list, another close must not push it again, or it would
    // be deleted twice.
    if (retired_)
        return;
    if (synchronous_)
        EnableMainForm(true);
    // Must come before hide(), because SavePosition ignores a window that is not visible.
    SavePosition();
    hide();
    if (deletionList_) {
        retired_ = true;
        // The list alone owns it from now on: the main window's end must not free it too.
        setParent(nullptr);
        deletionList_->push(static_cast<QObject*>(this));
    }
}

void TUpdateCheckForm::CancelBtnClick()
{
    // Both buttons go off first, so a second click cannot abort again while the job winds down.
    // SetDone enables Close later.
    CancelBtn->setEnabled(false);
    CloseBtn->setEnabled(false);
    // The transfer's end event follows from the event loop and makes the window done.
    if (job_)
        job_->Abort();
    else
        SetDone();
}

void TUpdateCheckForm::FormClose()
{
    // The Cancel button's state serves as the running flag: while it is enabled, closing the
    // window aborts the job instead of hiding the window.
    if (CancelBtn->isEnabled())
        CancelBtnClick();
    else
        CloseBtnClick();
}

void TUpdateCheckForm::closeEvent(QCloseEvent* event)
{
    // Never closed by the library: hidden and retired by Close alone.
    event->ignore();
    FormClose();
}

// QDialog calls this for Escape, and its own version would hide the window at once, past the abort
// and the hand-over in CloseBtnClick.
void TUpdateCheckForm::reject() { FormClose(); }

void TUpdateCheckForm::AutoCloseCheckBoxClick()
{
    SetFlags4(interfaceclass::kFlags4CloseProgressWhenDone, AutoCloseCheckBox->isChecked());
}

// Changes this window only. The setting is not written, so the next window starts from the stored
// option again.
void TUpdateCheckForm::KeepOnTopCheckBoxClick()
{
    keepOnTop_ = KeepOnTopCheckBox->isChecked();
    SetWindowTopmost(this, keepOnTop_, false);
}

void TUpdateCheckForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    SavePosition();
}

void TUpdateCheckForm::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    SavePosition();
}

// Runs on each move and resize as well as on Close. The visibility test keeps geometry set while
// the window is hidden from replacing the stored position.
void TUpdateCheckForm::SavePosition()
{
    interfaceclass* settings = Settings();
    if (settings && isVisible())
        SaveFormPosition(settings->OpenFromWebProgressFormPosition, this, 0);
}
