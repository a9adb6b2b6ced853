// The main window's services for telling the user something: the status
// message with its colour, hold and beep, the message box with its status
// echo, the stock notices, the caption and the document part of the status bar.

#include "mainform/TZOVQEForm.h"

#include "editor/MessageDialogs.h"
#include "editor/CursorHelpers.h"
#include "editor/OlmTDInfo.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgclass.h"
#include "editor/tabinfoclass.h"
#include "editor/volatileclass.h"
#include "mainform/ProgramState.h"
#include "platform/Exception.h"
#include "platform/SystemMessageBox.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"
#include "gui/KeyboardQuiet.h"
#include "gui/WinColor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <utility>

namespace {

// Puts text on the status label, in message boxes and in the window title. A status message must
// first pass statusHold_, which can refuse it; then the label's text, colour and hold are set.
// Menu hints take the same path, but remember the message they cover and put it back when the menu
// closes. The caption is built from the current tab's document and its modified and read-only
// state. Document changes reach the bar through UpdateStatusBar, with StatusBarTag recording which
// state word is showing.
constexpr char16_t kProductCaption[] = u"Markvane Zaru v11.02";
constexpr char16_t kShuttingDownCaption[] = u"[shutting down]";
constexpr char16_t kDefaultBoxTitle[] = u"Markvane Zaru";

// Windows colour values of the three kinds of messages.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x008000;
// The bytes run blue, green, red from the high end, so 0x800000 is half-strength blue; read as RGB
// it would be dark red.
constexpr uint32_t kNavy = 0x800000;

// fileinfoclass::GetFileName: the full path, or a web document's address ("[Untitled]" without either).
constexpr uint32_t kFullPathOrAddress = 0x0A;

// The status-bar record of the modified item.
enum : int32_t { kTagReadOnly = 1, kTagChanged = 2, kTagUnchanged = 4, kTagAll = 7 };

bool IsEmpty(const char16_t* text) { return !text || !*text; }

// Milliseconds since the first call, which starts the clock. The cast to 32 bits wraps to 0 after
// about 49.7 days.
uint32_t SteadyTicks()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return uint32_t(clock.elapsed());
}

// Runs of line feeds become one space; carriage returns stay.
StrStoreW JoinLines(const char16_t* text)
{
    StrStoreW joined(text);
    // One pass can leave a new pair behind: three line feeds become two, then one, and the last
    // step makes that one a space. In "\r\n\r\n" no two line feeds touch, so each becomes its own
    // space.
    while (joined.replace(u"\n\n", u"\n", true, false) > 0) {
    }
    joined.replace(u"\n", u" ", true, false);
    return joined;
}

} // namespace

int MessageBoxTDStr(QWidget* owner, StrStoreW text, const char16_t* title, uint32_t style,
                    const char16_t* instruction, OlmTDInfo* info)
{
    return MessageBoxTD(owner, text.getString(), title, style, instruction, info);
}

// Null text holds no character, and a search for the terminator itself gives false, as the loop
// stops there.
bool WideStrHasChar(const char16_t* text, char16_t character)
{
    if (!text)
        return false;
    for (; *text; ++text)
        if (*text == character)
            return true;
    return false;
}

void TZOVQEForm::SetTickSource(std::function<uint32_t()> tickSource) { tickSource_ = std::move(tickSource); }

// An empty tickSource_ falls back to the steady clock, so setting an empty function restores it.
uint32_t TZOVQEForm::Ticks() const { return tickSource_ ? tickSource_() : SteadyTicks(); }

// Returns 2 when the hold refuses the message, with nothing changed, and 1 in the other cases,
// even when there was no text to show.
int TZOVQEForm::ShowStatusMessage(const char16_t* text, int flags)
{
    const uint32_t now = Ticks();
    if (!statusHold_.MayShow(uint32_t(flags), now))
        return 2;
    // Clearing ignores the text and is itself subject to the hold. It leaves the colour, the hold
    // and the last flags as they were.
    if (flags & kStatusClear) {
        SetStatusItemCaption(u"");
        TBXStatusBar->repaint();
        return 1;
    }
    // Empty text leaves the message that is showing in place.
    if (IsEmpty(text))
        return 1;
    StrStoreW shown(text);
    if (flags & kStatusStripTags)
        shown.removeTags();
    SetStatusMessageText(shown.getString(), flags);
    if ((flags & kStatusRememberNotification) && prg && prg->Interface) {
        StrStoreW& remembered = prg->Interface->QuickUpdateCheckLastMessage_liteV110;
        // The comparison uses the text as it came, tags included. The text is remembered even when
        // no box was asked for, so a later call with the same text and kStatusShowNotification
        // opens none.
        if (remembered.toQString() != QString::fromUtf16(text) && (flags & kStatusShowNotification)) {
            // It comes with the server's answer, maybe while the user types.
            const KeyboardQuiet::UnaskedQuestion keysTypedForTheText;
            MessageBoxTDStr(this, shown, u"Markvane: New Update Notification",
                            platform::MB_ICONINFORMATION | platform::MB_SETFOREGROUND,
                            u"A new update notification is available:", nullptr);
        }
        remembered.setString(text);
    }
    SetStatusColour(flags);
    // The hold gets the time read on entry, not the time at which the notification box was closed.
    statusHold_.Shown(uint32_t(flags), now);
    TBXStatusBar->repaint();
    // With the status bar hidden, the beep sounds only for messages that also had their tags
    // stripped.
    if ((flags & kStatusBeep) && (TBXStatusBar->isVisible() || (flags & kStatusStripTags)))
        QApplication::beep();
    // ShowHint reads these flags to restore the colour of a message it covers.
    statusHold_.SetLastFlags(uint32_t(flags));
    return 1;
}

// Red wins over green, and navy is what remains of the colour bits. Without a colour bit the label
// is reset only if an earlier message coloured it; otherwise nothing is touched.
void TZOVQEForm::SetStatusColour(int flags)
{
    QFont font = StatusTextStatusBarLabel->font();
    if (flags & StatusHold::kColours) {
        const uint32_t colour = (flags & kStatusRed) ? kRed : (flags & kStatusGreen) ? kGreen : kNavy;
        QPalette palette = StatusTextStatusBarLabel->palette();
        palette.setColor(QPalette::WindowText, platform::ColorFromWinColor(colour));
        StatusTextStatusBarLabel->setPalette(palette);
        font.setBold(true);
        statusColoured_ = true;
    } else if (statusColoured_) {
        // Back to the colour and style the status bar gives its items.
        StatusTextStatusBarLabel->setPalette(QPalette());
        font.setBold(false);
        statusColoured_ = false;
    } else {
        return;
    }
    StatusTextStatusBarLabel->setFont(font);
}

void TZOVQEForm::SetStatusMessageText(const char16_t* text, int flags)
{
    // Line feeds are joined because the label and the caption each show a single line.
    const StrStoreW shown = WideStrHasChar(text, u'\n') ? JoinLines(text) : StrStoreW(text);
    SetStatusItemCaption(shown.getString());
    if (flags & kStatusSetCaption)
        setWindowTitle(shown.toQString());
}

void TZOVQEForm::SetStatusItemCaption(const char16_t* text)
{
    // The label shows its text as it is: an ampersand needs no escaping here.
    StatusTextStatusBarLabel->setText(QString::fromUtf16(text ? text : u""));
}

// The text goes to the status bar before the box opens, so it is already there while the box
// waits. The return value is 0 unless the box is a question or kReturnButton is set.
int TZOVQEForm::ShowMessageBox(const char16_t* content, const char16_t* title, OlmTDInfo* info,
                               const char16_t* instruction, uint32_t flags)
{
    if (IsEmpty(title))
        title = kDefaultBoxTitle;
    // Without content the instruction is echoed; kStopIcon makes the echo red.
    if (!(flags & kNoStatusEcho))
        ShowStatusMessage(IsEmpty(content) ? instruction : content, (flags & kStopIcon) ? kStatusRed : 0);
    if (flags & kStatusEchoOnly)
        return 0;
    // A question returns the pressed button without kReturnButton, and keeps its question icon
    // whatever icon flags are set.
    if (flags & kYesNoQuestion)
        return MessageBoxTD(this, content, title, platform::MB_SETFOREGROUND | platform::MB_ICONQUESTION |
                                                      platform::MB_YESNO,
                            instruction, info);
    uint32_t style = platform::MB_SETFOREGROUND;
    if (flags & kInformationIcon)
        style |= platform::MB_ICONINFORMATION;
    else if (flags & kStopIcon)
        style |= platform::MB_ICONERROR;
    const int pressed = MessageBoxTD(this, content, title, style, instruction, info);
    return (flags & kReturnButton) ? pressed : 0;
}

// The flags are tested independently, so with both set the two boxes appear one after the other.
void TZOVQEForm::ShowNotAvailable(uint8_t flags)
{
    if (flags & kNotAvailableNoMessages)
        ShowMessageBox(u"There are no messages available.", u"Markvane: No Messages", nullptr,
                       u"No messages available.", kInformationIcon);
    if (flags & kNotAvailableTidy) {
        OlmTDInfo info;
        info.SetFooterInfo(u"HTML Tidy is included in the Professional and Business editions.", 0);
        ShowMessageBox(u"HTML Tidy support, including the pretty print and fix tool, is part of the Professional "
                       u"and Business editions.",
                       u"Markvane: Not Available", &info, u"HTML Tidy is not available in this edition.",
                       kInformationIcon);
    }
}

// The result points into captionBuffer_ and holds until the next call changes the buffer. Null
// means that the given document is not the current one, and the caption should stay. Besides
// building the text, a successful call sets the application title.
const char16_t* TZOVQEForm::BuildCaption(QTabBar* tabControl, fileinfoclass* document)
{
    if (ShuttingDown())
        return kShuttingDownCaption;
    captionBuffer_.setString(kProductCaption);
    if (!tabControl)
        tabControl = Documents().CurrentStrip();
    fileinfoclass* current = tabControl && tabinfoclass::BindingOf(tabControl) ? GetTabFileInfo(tabControl, -1)
                                                                                 : nullptr;
    if (current) {
        if (document && document != current)
            return nullptr;
        StrStoreW name;
        current->GetFileName(name, kFullPathOrAddress);
        if (!name.isEmpty()) {
            captionBuffer_.appendString(u" - ");
            captionBuffer_.appendString(name);
        }
        const EditDocument* text = current->EditDocument.get();
        // A modified, read-only /site/a.html adds " - /site/a.html** - [READ-ONLY]" to the product
        // caption.
        if (text && text->isModified())
            captionBuffer_.appendString(u"**");
        if (text && text->isReadOnly())
            captionBuffer_.appendString(u" - [READ-ONLY]");
    }
    SetApplicationTitle(captionBuffer_.toQString());
    return captionBuffer_.getString();
}

void TZOVQEForm::UpdateCaption(QTabBar* tabControl, fileinfoclass* document)
{
    if (const char16_t* caption = BuildCaption(tabControl, document))
        setWindowTitle(QString::fromUtf16(caption));
}

int TZOVQEForm::UpdateFormCaption(int flags)
{
    if (!(flags & kCaptionLeaveAsIs))
        UpdateCaption(nullptr, nullptr);
    return 1;
}

// A bit already set in StatusBarTag means its word is showing, so the label is not written again.
// Otherwise the three state bits are replaced and higher bits kept: a tag of 12 with bit 2 becomes
// 10.
void TZOVQEForm::SetModifiedText(int32_t bit, const char16_t* text)
{
    if (StatusBarTag & bit)
        return;
    DocModifiedStatusBarLabel->setText(QString::fromUtf16(text));
    StatusBarTag = (StatusBarTag & ~kTagAll) | bit;
}

// Read-only outranks the modified state, so a changed read-only document shows READ ONLY.
void TZOVQEForm::ShowDocumentState(int unchanged, int readOnly)
{
    if (readOnly)
        SetModifiedText(kTagReadOnly, u"READ ONLY");
    else if (unchanged)
        SetModifiedText(kTagUnchanged, u"UNCHANGED");
    else
        SetModifiedText(kTagChanged, u"CHANGED");
}

// Returns 1 when it is too early or too late to touch the bar, otherwise 0. The flags are handled
// in order and a later one overwrites an earlier one. The arguments unchanged and readOnly count
// only with kBarFromState.
int TZOVQEForm::UpdateStatusBar(uint8_t flags, int unchanged, int readOnly)
{
    if (ShuttingDown() || !prg->Volatile->StartupFinished)
        return 1;
    if (flags & kBarChanged)
        SetModifiedText(kTagChanged, u"CHANGED");
    if (flags & kBarUnchanged)
        SetModifiedText(kTagUnchanged, u"UNCHANGED");
    if (flags & kBarReadOnly)
        SetModifiedText(kTagReadOnly, u"READ ONLY");
    if (flags & kBarFromState)
        ShowDocumentState(unchanged, readOnly);
    if (flags & kBarInsertMode)
        EditorStatusBarInsOvrLabel->setText(CurrentEditView && CurrentEditView->overwriteMode() ? QStringLiteral("OVR")
                                                                                             : QStringLiteral("INS"));
    if (flags & kBarPosition) {
        QString position;
        if (CurrentEditView && CurrentEditView->editDocument()) {
            const ColumnLine caret = GetCursorColLine(CurrentEditView);
            position = QStringLiteral("%1: %2").arg(caret.line + 1).arg(caret.column + 1);
        }
        DocLocationStatusBarLabel->setText(position);
    }
    if (flags & kBarCurrentDocument) {
        if (fileinfoclass* document = Documents().Current()) {
            const EditDocument* text = document->EditDocument.get();
            ShowDocumentState(!text || !text->isModified(), text && text->isReadOnly());
        } else {
            // Handled by the next block, which must therefore stay below this one.
            flags |= kBarNoDocument;
        }
    }
    if (flags & kBarNoDocument) {
        DocModifiedStatusBarLabel->clear();
        // With the bits left set, SetModifiedText would take its word as still showing and leave
        // the label blank for the next document.
        StatusBarTag &= ~kTagAll;
    }
    return 0;
}

void TZOVQEForm::SetFileSaved(fileinfoclass* document)
{
    MarkDocument(document, false, u"TZOVQEForm::SetFileSaved(): file is NULL");
}

void TZOVQEForm::SetFileChanged(fileinfoclass* document)
{
    MarkDocument(document, true, u"TZOVQEForm::SetFileChanged(): file is NULL");
}

// Null stands for the current document; if there is none either, missingText is thrown. A document
// without text, or already in the wanted state, is left alone.
void TZOVQEForm::MarkDocument(fileinfoclass* document, bool modified, const char16_t* missingText)
{
    if (!document)
        document = Documents().Current();
    if (!document)
        throw Exception(missingText);
    EditDocument* text = document->EditDocument.get();
    if (!text || text->isModified() == modified)
        return;
    document->SetUnmodified(!modified);
    // The bar describes the current document, so marking another one must not change it. The state
    // is read again after SetUnmodified.
    if (document == Documents().Current())
        UpdateStatusBar(kBarFromState, !text->isModified(), text->isReadOnly());
}

void TZOVQEForm::ApplicationHint(QObject*)
{
    if (ShuttingDown())
        return;
    ShowStatusMessage(hintBuffer_.getString(), 0);
}

// An empty hint ends the hint and brings back what it covered. With "Saved" showing, hints A and
// then B keep "Saved" as the covered message, and the empty hint restores it with its colour.
void TZOVQEForm::ShowHint(const QString& hint)
{
    hintBuffer_ = StrStoreW(hint);
    if (ShuttingDown())
        return;
    const QString before = StatusTextStatusBarLabel->text();
    // The last flags count only while the label is coloured; after a reset they may belong to a
    // message that is gone.
    const int beforeFlags = statusColoured_ ? int(statusHold_.LastFlags() & StatusHold::kColours) : 0;
    if (!hint.isEmpty()) {
        ApplicationHint(this);
        // A menu that closes sends no empty hint of its own: its closing ends the hint.
        if (QWidget* popup = QApplication::activePopupWidget(); popup && !hintPopups_.contains(popup)) {
            hintPopups_.append(popup);
            popup->installEventFilter(this);
        }
        // Read back from the label, because the hold may have refused the hint. The text is then
        // unchanged and nothing is recorded as covered.
        const QString now = StatusTextStatusBarLabel->text();
        // From one item to the next the message under the hints stays the one the first covered.
        if (coveredByHint_ && before == shownHint_) {
            shownHint_ = now;
        } else if (now != before) {
            coveredByHint_ = CoveredStatus{before, beforeFlags};
            shownHint_ = now;
        }
        return;
    }
    if (!coveredByHint_)
        return;
    // The exchange empties coveredByHint_, so a second empty hint restores nothing.
    const CoveredStatus covered = *std::exchange(coveredByHint_, std::nullopt);
    // A message that arrived while the hint showed is newer than the one covered.
    if (before != shownHint_)
        return;
    // Written straight to the label, so the return of an old message meets no hold and starts
    // none.
    StatusTextStatusBarLabel->setText(covered.text);
    SetStatusColour(covered.flags);
    statusHold_.SetLastFlags(uint32_t(covered.flags));
}

// Returns false in every case, so the menu still receives its own Hide event.
bool TZOVQEForm::HintMenuEventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Hide || !watched->isWidgetType() || !hintPopups_.contains(watched))
        return false;
    // Undoes what ShowHint installed; the next hint over this menu installs the filter again.
    hintPopups_.removeAll(watched);
    watched->removeEventFilter(this);
    // Back from a submenu the menu it came from is still open, and its item under the mouse speaks for itself.
    const QWidget* open = QApplication::activePopupWidget();
    // While it is being hidden, the menu may still be reported as the active popup, so it counts
    // as closed.
    if (coveredByHint_ && (!open || open == watched))
        ShowHint(QString());
    return false;
}

// Ends a message only if it is still the one showing; a newer text keeps its place, its colour and
// its hold.
void TZOVQEForm::EndStatusText(const char16_t* text)
{
    if (StatusTextStatusBarLabel->text() != QString::fromUtf16(text))
        return;
    SetStatusItemCaption(u"");
    SetStatusColour(0);
    statusHold_.Release();
}

// --- The document part of the status bar while editing ----------------------------------------------------------

void TZOVQEForm::LMDEditStatusChanged(EditView* view, uint32_t changes)
{
    // Other views may report changes too, but the bar describes only CurrentEditView.
    if (ShuttingDown() || (prg->Volatile->StateFlags & volatileclass::StateConstructing) || view != CurrentEditView)
        return;
    uint8_t flags = 0;
    if (changes & EditView::StatusViewSettings)
        flags |= kBarInsertMode;
    if (changes & EditView::StatusCursor)
        flags |= kBarPosition;
    if (flags)
        UpdateStatusBar(flags, 0, 0);
}

// For the current view's document the bar, tabs and caption are all refreshed; for another, only
// its own state is.
void TZOVQEForm::DocChanged(EditDocument& document)
{
    if (ShuttingDown())
        return;
    // Only a change of the modified state reaches here, so none of this runs per keystroke.
    if (!CurrentEditView || CurrentEditView->editDocument() != &document) {
        // A document edited out of sight (replace in all documents) still shows its state on its tabs.
        if (fileinfoclass* owner = fileinfoclass::FromEditDocument(&document))
            owner->IsUnmodified();
        return;
    }
    fileinfoclass* current = Documents().Current();
    if (!current)
        return;
    RefreshChangedState();
    const EditDocument* text = current->EditDocument.get();
    // Once modified, a document loses StateReplaceable; the flag is tested first, so it is cleared
    // only when set.
    if (text && text->isModified() && (current->State & fileinfoclass::StateReplaceable))
        current->SetStateFlag(fileinfoclass::StateReplaceable, false);
}

// Brings the bar, the tabs and the caption into line with the current document. Without one the
// state word is cleared, and the caption is still rebuilt.
void TZOVQEForm::RefreshChangedState()
{
    if (ShuttingDown())
        return;
    if (fileinfoclass* current = Documents().Current()) {
        const EditDocument* text = current->EditDocument.get();
        UpdateStatusBar(kBarFromState, !text || !text->isModified(), text && text->isReadOnly());
        current->IsUnmodified();
    } else {
        UpdateStatusBar(kBarNoDocument, 0, 0);
    }
    UpdateCaption(nullptr, nullptr);
}
