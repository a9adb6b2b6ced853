#include "forms/TOlmTipForm.h"

#include "editor/MainFormServices.h"
#include "editor/SettingsRegistry.h"
#include "editor/StartupWindows.h"
#include "editor/WindowPlacement.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/volatileclass.h"
#include "forms/RaisedVerticalLabel.h"
#include "mainform/ProgramState.h"
#include "forms/TipTable.h"
#include "gui/KeyboardQuiet.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

QPointer<TOlmTipForm> OlmTipForm;

namespace {

constexpr QSize kClientSize(492, 212);
// The smallest outer size, 500 by 200, less a usual frame: Qt's minimum is the client's.
constexpr QSize kMinimumClientSize(492, 170);
constexpr int kImageSize = 32;
// How often a tip window waiting for a box of the program looks whether it has gone.
constexpr int kBoxWaitMs = 200;
// How long the tips of the start-up stand without the keys, to see whether the user is typing.
constexpr int kTypingSettleMs = 250;

const QString kNoticeBoxCaption = QStringLiteral("&Do not show this again");
const QString kTipsBoxCaption = QStringLiteral("&Show tips at startup");

// Windows ended at shutdown while their modal loop ran, still to be deleted.
QList<QPointer<TOlmTipForm>> endedWindows;
bool cleanupRegistered = false;

// A tip window without a parent widget belongs to this module. Whatever is
// left of them when the application object goes is deleted first, since a
// widget cannot outlive it; the words they would save to may be gone by then.
void DeleteLeftWindows()
{
    cleanupRegistered = false;
    QList<QPointer<TOlmTipForm>> windows = std::exchange(endedWindows, {});
    windows.append(std::exchange(OlmTipForm, nullptr));
    for (const QPointer<TOlmTipForm>& window : windows) {
        if (!window || window->parent())
            continue;
        window->NoticeWord = nullptr;
        window->Tips = nullptr;
        delete window.data();
    }
}

void KeepUntilApplicationEnds()
{
    if (cleanupRegistered)
        return;
    qAddPostRoutine(DeleteLeftWindows);
    cleanupRegistered = true;
}

// The new window becomes the tip window.
TOlmTipForm* MakeTipWindow(QWidget* owner)
{
    KeepUntilApplicationEnds();
    OlmTipForm = new TOlmTipForm(owner);   // owned by owner, else by this module
    return OlmTipForm;
}

// Deletes the tip window to make room for another (its state is saved as it
// goes). A window inside its modal loop cannot go: false, and the caller shows
// nothing, so a notice's bit stays set and the notice comes another time.
bool MakeRoom()
{
    if (!OlmTipForm)
        return true;
    if (OlmTipForm->RunningModal())
        return false;
    delete std::exchange(OlmTipForm, nullptr).data();
    return true;
}

bool ClosedThisRun(const uint32_t* flagsWord, uint32_t bit)
{
    return prg && prg->Volatile && prg->Volatile->NoticesClosed.count({flagsWord, bit}) != 0;
}

bool QuietStart() { return prg && prg->Volatile && (prg->Volatile->StateFlags & volatileclass::StateQuietStart); }

QPushButton* Button(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

TOlmTipForm::TOlmTipForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("OlmTipForm"));
    setWindowTitle(QStringLiteral("Tip"));
    QFont verdana(QStringLiteral("Verdana"));

    TipImage = new QLabel(this);
    TipImage->setObjectName(QStringLiteral("TipImage"));
    TipImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kImageSize, kImageSize));
    RzLabel1 = new RaisedVerticalLabel(QStringLiteral("TIPS"), this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    QFont heading = verdana;
    heading.setPointSize(20);
    heading.setBold(true);
    RzLabel1->setFont(heading);
    TipTextBox = new QPlainTextEdit(this);
    TipTextBox->setObjectName(QStringLiteral("TipTextBox"));
    TipTextBox->setFont(verdana);
    TipTextBox->setReadOnly(true);
    TipTextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NotAgainCheckBox = new QCheckBox(kNoticeBoxCaption, this);
    NotAgainCheckBox->setObjectName(QStringLiteral("NotAgainCheckBox"));
    PreviousTipButton = Button(QStringLiteral("&Previous Tip"), "PreviousTipButton", this);
    NextTipButton = Button(QStringLiteral("&Next Tip"), "NextTipButton", this);
    OKBtn = Button(QStringLiteral("OK"), "OKBtn", this);
    OKBtn->setDefault(true);

    auto* side = new QVBoxLayout;
    side->addWidget(TipImage, 0, Qt::AlignHCenter);
    side->addWidget(RzLabel1, 0, Qt::AlignHCenter);
    side->addStretch(1);
    auto* upper = new QHBoxLayout;
    upper->addLayout(side);
    upper->addWidget(TipTextBox, 1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(NotAgainCheckBox);
    lower->addStretch(1);
    lower->addWidget(PreviousTipButton);
    lower->addWidget(NextTipButton);
    lower->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(upper, 1);
    layout->addLayout(lower);

    connect(NextTipButton, &QPushButton::clicked, this, &TOlmTipForm::ShowNextTip);
    connect(PreviousTipButton, &QPushButton::clicked, this, &TOlmTipForm::ShowPreviousTip);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    setMinimumSize(kMinimumClientSize);
    resize(kClientSize);
    RestoreFormPosition(TipFormPosition, this);
    OKBtn->setFocus();
}

TOlmTipForm::~TOlmTipForm()
{
    if (OlmTipForm == this)
        OlmTipForm = nullptr;
    SaveState();
}

void TOlmTipForm::PrepareDisplay()
{
    if (Tips) {
        TipCount = 0;
        while (Tips[TipCount][0] != u'\0')
            ++TipCount;
        // A stored index outside the list (a damaged setting) starts over, as a new installation does.
        if (CurrentIndex >= TipCount)
            CurrentIndex = TipCount - 1;
        if (CurrentIndex < -1)
            CurrentIndex = -1;
        ShowNextTip();
        PreviousTipButton->setVisible(true);
        NextTipButton->setVisible(true);
        NotAgainCheckBox->setText(kTipsBoxCaption);
        NotAgainCheckBox->setChecked(ShowAtStartup);
    } else {
        PreviousTipButton->setVisible(false);
        NextTipButton->setVisible(false);
        NotAgainCheckBox->setChecked(false);
    }
    if (OwnerForm) {
        const QRect owner = OwnerForm->window()->frameGeometry();
        const QRect own = frameGeometry();
        move(owner.left() + (owner.width() - own.width()) / 2, owner.top() + (owner.height() - own.height()) / 2);
    }
}

void TOlmTipForm::SetTipText(const char16_t* text)
{
    QString lines = text ? QString::fromUtf16(text) : QString();
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The empty first line keeps the text off the memo's top edge.
    if (!lines.startsWith(QLatin1Char('\n')))
        lines.prepend(QLatin1Char('\n'));
    TipTextBox->setPlainText(lines);
    TipTextBox->moveCursor(QTextCursor::Start);
    TipTextBox->ensureCursorVisible();
}

void TOlmTipForm::ShowNextTip()
{
    if (!Tips || TipCount <= 0)
        return;
    if (++CurrentIndex >= TipCount)
        CurrentIndex = 0;
    ShowTip(CurrentIndex);
}

void TOlmTipForm::ShowPreviousTip()
{
    if (!Tips || TipCount <= 0)
        return;
    if (--CurrentIndex < 0)
        CurrentIndex = TipCount - 1;
    ShowTip(CurrentIndex);
}

void TOlmTipForm::ShowTip(int32_t index)
{
    if (!Tips || index < 0 || index >= TipCount)
        return;
    CurrentIndex = index;
    SetTipText(Tips[index]);
    setWindowTitle(QStringLiteral("Tip #%1 of %2").arg(index + 1).arg(TipCount));
}

void TOlmTipForm::SaveState()
{
    const bool ticked = NotAgainCheckBox->isChecked();
    if (NoticeWord)
        *NoticeWord = ticked ? (*NoticeWord & ~NoticeBit) : (*NoticeWord | NoticeBit);
    // A notice placed over its owner leaves the tip window's own place as it was.
    if (shown_)
        SaveFormPosition(TipFormPosition, this, OwnerForm ? kKeepStoredLeftTop : 0);
    if (!Tips)
        return;
    ShowAtStartup = ticked;
    if (!prg || !prg->Interface)
        return;
    interfaceclass& settings = *prg->Interface;
    settings.TipCurrentIndex = CurrentIndex;
    settings.TipFlags = ticked ? (settings.TipFlags | interfaceclass::kTipFlagsStartupTips)
                               : (settings.TipFlags & ~interfaceclass::kTipFlagsStartupTips);
}

int TOlmTipForm::RunModal()
{
    const QPointer<TOlmTipForm> self(this);
    runningModal_ = true;
    const int result = exec();
    if (self)
        runningModal_ = false;
    return result;
}

void TOlmTipForm::done(int result)
{
    SaveState();
    RememberClosedNotice();
    QDialog::done(result);
}

void TOlmTipForm::EndForShutdown()
{
    endedByProgram_ = true;
    done(QDialog::Accepted);
}

void TOlmTipForm::closeEvent(QCloseEvent* event)
{
    SaveState();
    RememberClosedNotice();
    QDialog::closeEvent(event);
}

void TOlmTipForm::RememberClosedNotice() const
{
    if (NoticeWord && !endedByProgram_ && prg && prg->Volatile)
        prg->Volatile->NoticesClosed.emplace(NoticeWord, NoticeBit);
}

bool TOlmTipForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (claimsKeys_ && !std::exchange(justActivated_, true))
            QMetaObject::invokeMethod(this, [this] { justActivated_ = false; }, Qt::QueuedConnection);
        break;
    case QEvent::WindowDeactivate: LoseActivation(); break;
    // A box's own focus hand-back, when it goes, may miss a window that the
    // window system had not yet given the keys; the tips take them back.
    case QEvent::WindowBlocked: keysBeforeBox_ = isVisible() && (isActiveWindow() || claimsKeys_); break;
    case QEvent::WindowUnblocked:
        if (std::exchange(keysBeforeBox_, false) && isVisible())
            QTimer::singleShot(0, this, &TOlmTipForm::ShowTakingFocus);
        break;
    default: break;
    }
    return QDialog::event(event);
}

void TOlmTipForm::LoseActivation()
{
    // A box takes the keys for a while (see WindowBlocked); a menu or another program is not fought over.
    const QWidget* active = QApplication::activeWindow();
    if (!claimsKeys_ || QApplication::activeModalWidget() || !isVisible())
        return;
    if (justActivated_ && active && active != this && !QApplication::activePopupWidget()) {
        QTimer::singleShot(0, this, &TOlmTipForm::ShowTakingFocus);
        return;
    }
    claimsKeys_ = false;
}

void TOlmTipForm::showEvent(QShowEvent* event)
{
    shown_ = true;
    QDialog::showEvent(event);
}

void TOlmTipForm::hideEvent(QHideEvent* event)
{
    claimsKeys_ = false;
    keysBeforeBox_ = false;
    QDialog::hideEvent(event);
    focusBefore_.giveBack(parentWidget());
}

void TOlmTipForm::ShowTakingFocus()
{
    if (QWidget* box = QApplication::activeModalWidget(); box && box != this) {
        QTimer::singleShot(kBoxWaitMs, this, &TOlmTipForm::ShowTakingFocus);
        return;
    }
    if (!isVisible())
        focusBefore_ = FocusReturn();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    show();
    raise();
    claimsKeys_ = true;
    activateWindow();
    OKBtn->setFocus(Qt::ActiveWindowFocusReason);
}

void TOlmTipForm::ShowLeavingKeys()
{
    if (QWidget* box = QApplication::activeModalWidget(); box && box != this) {
        QTimer::singleShot(kBoxWaitMs, this, &TOlmTipForm::ShowLeavingKeys);
        return;
    }
    claimsKeys_ = false;
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    raise();
}

void TOlmTipForm::ShowAtStart()
{
    if (QWidget* box = QApplication::activeModalWidget(); box && box != this) {
        QTimer::singleShot(kBoxWaitMs, this, &TOlmTipForm::ShowAtStart);
        return;
    }
    ShowLeavingKeys();
    // Keys typed while the program was still busy reach it only once its loop
    // runs again; the wait lets them be seen before the keys are taken.
    QTimer::singleShot(kTypingSettleMs, this, &TOlmTipForm::TakeKeysUnlessTyping);
}

void TOlmTipForm::TakeKeysUnlessTyping()
{
    if (!isVisible() || KeyboardQuiet::Typing())
        return;
    if (QWidget* box = QApplication::activeModalWidget(); box && box != this) {
        QTimer::singleShot(kBoxWaitMs, this, &TOlmTipForm::TakeKeysUnlessTyping);
        return;
    }
    focusBefore_ = FocusReturn();
    ShowTakingFocus();
}

void ShowTipFormOnce(QWidget* owner, const char16_t* text, uint32_t* flagsWord, uint32_t flags, uint32_t bit)
{
    if (!flagsWord)
        return;
    // Asked for before start-up has finished, a notice is dropped, not kept: its bit stays set.
    // Once closed by the user, a notice stays away for the rest of the run, even with its box unticked.
    const bool due = (flags & kTipShowAlways) ||
                     ((*flagsWord & bit) && StartupFinished() && !ClosedThisRun(flagsWord, bit));
    if (!due || !MakeRoom())
        return;
    // A notice over a form is modal.
    if (owner)
        flags |= kTipModal;
    TOlmTipForm* window = MakeTipWindow(owner);
    window->NoticeWord = flagsWord;
    window->NoticeBit = bit;
    window->SetTipText(text);
    window->OwnerForm = owner;
    window->PrepareDisplay();
    if (!(flags & kTipModal)) {
        window->ShowLeavingKeys();
        return;
    }
    const QPointer<TOlmTipForm> shown(window);
    window->RunModal();
    // A window ended at shutdown meanwhile is no longer ours to delete here.
    if (owner && shown && OlmTipForm == shown)
        delete std::exchange(OlmTipForm, nullptr).data();
}

void ShowTipsOfTheDay(uint32_t flags)
{
    if (!prg || !prg->Interface)
        return;
    if (OlmTipForm && OlmTipForm->Tips) {
        OlmTipForm->ShowTakingFocus();
        return;
    }
    const interfaceclass& settings = *prg->Interface;
    const bool due = ((settings.TipFlags & interfaceclass::kTipFlagsStartupTips) && !QuietStart()) ||
                     (flags & kTipsOnRequest);
    if (!due || !MakeRoom())
        return;
    MainFormServices* mainForm = MainForm();
    TOlmTipForm* window = MakeTipWindow(mainForm ? mainForm->Window() : nullptr);
    window->Tips = TipsOfTheDay;
    window->CurrentIndex = settings.TipCurrentIndex;
    window->ShowAtStartup = (settings.TipFlags & interfaceclass::kTipFlagsStartupTips) != 0;
    window->PrepareDisplay();
    if (flags & kTipsOnRequest)
        window->ShowTakingFocus();
    else
        window->ShowAtStart();
}

void DestroyTipForm()
{
    TOlmTipForm* window = std::exchange(OlmTipForm, nullptr).data();
    if (!window)
        return;
    if (!window->RunningModal()) {
        delete window;
        return;
    }
    // Deleting a window inside its own modal loop pulls the loop from under the
    // code that runs it: the loop is ended, and the window goes once it has returned.
    window->EndForShutdown();
    endedWindows.append(window);
    window->deleteLater();
}
