#pragma once
// TOlmTipForm: one small window for two uses. Given a tip list it shows the
// tips of the day one at a time, with Previous and Next and a box that keeps
// them coming at start-up. Without one it shows a show-once notice tied to one
// bit of a flags word: while the bit is set the notice comes again, and
// ticking "Do not show this again" clears it for good.
//
// At most one tip window exists; OlmTipForm refers to it. The operations at the
// end are what the editor core's ShowTipOnce, ShowStartupTips and
// DestroyTipWindow reach.

#include "gui/FocusReturn.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RaisedVerticalLabel;

class TOlmTipForm : public QDialog {
public:
    // Owned by owner; without one the tip window's module owns it.
    explicit TOlmTipForm(QWidget* owner);
    ~TOlmTipForm() override;

    // Fills the window for its mode: the next tip, or the notice's box unticked;
    // a notice with an owner form is centred on it.
    void PrepareDisplay();
    // The text's lines, after one empty line unless it begins with a line feed.
    void SetTipText(const char16_t* text);
    void ShowNextTip();
    void ShowPreviousTip();
    // The tip at index, with "Tip #n of count" as the caption.
    void ShowTip(int32_t index);
    // The notice's bit from the box, the window's position, and in tips mode the
    // tip last shown and the start-up box. Runs on every close and again when the
    // window goes, so running it twice changes nothing.
    void SaveState();

    // Shows the window modally. While its loop runs the window must not be
    // destroyed: it is ended (done) and deleted later instead.
    int RunModal();
    bool RunningModal() const { return runningModal_; }

    void done(int result) override;

    // Shows the window modelessly with the focus on it; while a box of the
    // program is up it waits for the box to go, so that it never stands over
    // a box whose buttons the user must reach.
    void ShowTakingFocus();
    // The same for a notice that comes by itself, while the user may be typing:
    // it shows without taking the keys, which go on reaching the text.
    void ShowLeavingKeys();
    // The tips of the start-up come a moment after the main window, when the
    // user may have begun typing into the text already: they show without the
    // keys, and take them a moment later unless the user is typing by then.
    void ShowAtStart();
    // The program ends the window: not the user's close.
    void EndForShutdown();

    QLabel* TipImage = nullptr;
    RaisedVerticalLabel* RzLabel1 = nullptr;
    QPlainTextEdit* TipTextBox = nullptr;
    QCheckBox* NotAgainCheckBox = nullptr;
    QPushButton* PreviousTipButton = nullptr;
    QPushButton* NextTipButton = nullptr;
    QPushButton* OKBtn = nullptr;

    // The tip list (ended by an empty text), or null for a notice.
    const char16_t* const* Tips = nullptr;
    // The tip on show; -1 before the first.
    int32_t CurrentIndex = 0;
    bool ShowAtStartup = true;
    int32_t TipCount = 0;
    // The form a notice is centred on and owned by.
    QPointer<QWidget> OwnerForm;
    uint32_t* NoticeWord = nullptr;
    uint32_t NoticeBit = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The user closed the notice: it stays away for the rest of the run.
    void RememberClosedNotice() const;
    // Another window of the program was activated: by a request older than the
    // tips' own (the keys are taken back), or later, by the user (the claim ends).
    void LoseActivation();
    void TakeKeysUnlessTyping();

    bool runningModal_ = false;
    bool endedByProgram_ = false;
    // Shown to take the keys, and not yet turned away from: the window system
    // may not have given them yet, or have given them for a moment only.
    bool claimsKeys_ = false;
    // Given the keys in the window system's current delivery of events, which
    // may still hold an activation of another window asked for before the
    // tips' own (the start-up's); the program's queued work ends it.
    bool justActivated_ = false;
    // Had the keys (or was about to) when a box of the program came: takes them back when it goes.
    bool keysBeforeBox_ = false;
    // A window never shown has no place of its own worth keeping.
    bool shown_ = false;
    // Where the keys went before the window took them; they go back there when it closes.
    FocusReturn focusBefore_;
};

// The tip window, or null.
extern QPointer<TOlmTipForm> OlmTipForm;

// The window's operations as the editor core calls them (flags of ShowTipOnce
// and ShowStartupTips in editor/StartupWindows.h).
void ShowTipFormOnce(QWidget* owner, const char16_t* text, uint32_t* flagsWord, uint32_t flags, uint32_t bit);
void ShowTipsOfTheDay(uint32_t flags);
// Ends the tip window at shutdown: deleted now, or, while it runs its modal
// loop, that loop is ended and the window deleted once the loop has returned.
void DestroyTipForm();
