// fileinfoclass: the messages of the document's engine result, their
// bookmarks and line markers, the results list, moving to a message, and the
// export of messages.

#include "editor/DocumentMessages.h"

#include "editor/BusyCursor.h"
#include "editor/CursorHelpers.h"
#include "editor/EngineBinding.h"
#include "editor/EngineResults.h"
#include "editor/MainFormServices.h"
#include "editor/MessagesModel.h"
#include "editor/fileinfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/msginfoclass.h"
#include "editor/prgclass.h"
#include "editor/prgconfigclass.h"
#include "editor/volatileclass.h"
#include "foundation/FileStoreW.h"
#include "foundation/IntStoreW.h"
#include "foundation/NetworkConfigClassW.h"
#include "foundation/PointerArrayManagerW.h"
#include "platform/Exception.h"
#include "gui/ClipboardText.h"
#include "gui/EditDocument.h"
#include "gui/EditView.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace {

// Slots of the counts array: fileinfoclass::MessageCount's counts.
constexpr int kCountSlots = 18;

// The bookmark numbers messages use, and the count after which the user is told that not all can be set.
constexpr int32_t kLastBookmarkNumber = 32768;
constexpr int32_t kBookmarkNoticeCount = 10000;

// Once per run, whichever document: the PHP tip was queued; the bookmark-limit notice was shown.
bool PhpTipQueued = false;
bool BookmarkLimitShown = false;

// Gives -1 for a type outside these four. ReadMessage skips the counting then, so such a message
// is part of kCountAll but not of kCountSum.
int CountIndexOfType(int32_t type)
{
    switch (type) {
    case msginfoclass::kError: return fileinfoclass::kCountErrors;
    case msginfoclass::kWarning: return fileinfoclass::kCountWarnings;
    case msginfoclass::kMessage: return fileinfoclass::kCountMessages;
    case msginfoclass::kComment: return fileinfoclass::kCountComments;
    default: return -1;
    }
}

// Gives 0 while there is no program object or configuration, which reads as every marker option
// being off.
uint32_t EditorOptions()
{
    return prg && prg->Config ? prg->Config->EditorFlags40 : 0;
}

// Gives 0 without an interface object; GoToMessage then highlights a message's text instead of
// selecting it.
uint32_t InterfaceOptions2()
{
    return prg && prg->Interface ? prg->Interface->Flags2V45 : 0;
}

void QueuePhpTip(uint32_t resultFlags)
{
    if (!(resultFlags & zovengine::kResultHasPhp) || PhpTipQueued)
        return;
    // Set before the interface is asked, so the first PHP result of the run settles the matter: if
    // the notice flag is off at that moment, a later result does not queue the tip either.
    PhpTipQueued = true;
    if (prg && prg->Interface && (prg->Interface->TipFlags & interfaceclass::kTipFlagsPhpSyntaxNotice) && prg->Volatile)
        prg->Volatile->AddCommand(u"-IFACETIPFLAGPHPSYNTAXCHECK", volatileclass::kRemoveEqualCommands);
}

void ShowBookmarkLimitNotice()
{
    // Set ahead of the message, so a call that gets here again while the message is being shown
    // finds the notice already given.
    BookmarkLimitShown = true;
    ShowMainFormMessage(
        u"The maximum number of bookmarks has been exceeded. This is usually caused by more messages than can be "
        u"properly bookmarked. Clicking on some messages may not take you to the correct location in the document. "
        u"One possible solution to this problem is to reduce the maximum number of errors and/or warnings Markvane "
        u"will generate before aborting. This can be set in the Validator Engine Options. This message is only "
        u"displayed once per session.",
        u"Markvane: Maximum Number of Bookmarks Exceeded", nullptr, u"Too many bookmarks.",
        MainFormServices::kInformationIcon | MainFormServices::kNoStatusEcho);
}

// The line kind a message gives a line whose present kind is `present`.
int32_t MarkerKindFor(int32_t type, int32_t present, uint32_t options)
{
    // An error outranks a warning and a warning outranks a message, whatever order they come in: a
    // line marked for a warning turns into an error line when an error follows, and a later
    // warning leaves it so. A type whose option is off gives back the present kind and changes
    // nothing.
    if (type == msginfoclass::kError && (options & prgconfigclass::kEditorFlags40MarkErrorLines))
        return EditDocument::kErrorLineMarker;
    if (type == msginfoclass::kWarning && (options & prgconfigclass::kEditorFlags40MarkWarningLines) &&
        present != EditDocument::kErrorLineMarker)
        return EditDocument::kWarningLineMarker;
    if (type == msginfoclass::kMessage && (options & prgconfigclass::kEditorFlags40MarkMessageLines) &&
        present != EditDocument::kErrorLineMarker && present != EditDocument::kWarningLineMarker)
        return EditDocument::kMessageLineMarker;
    return present;
}

} // namespace

void ResetMessageNoticesForTests()
{
    PhpTipQueued = false;
    BookmarkLimitShown = false;
}

// Null empties the view, an empty string leaves just the closing "---", and "abc" becomes "abc", a
// line break and "---".
void ShowMessageLineText(const char16_t* text)
{
    MainFormServices* form = MainForm();
    EditView* view = form ? form->ResultsMessageView() : nullptr;
    if (!view)
        return;
    QString shown;
    if (text) {
        if (*text)
            shown = QString::fromUtf16(text) + QStringLiteral("\r\n");
        shown += QStringLiteral("---");
    }
    if (EditDocument* document = view->editDocument())
        document->loadText(shown);
    else
        view->setText(shown);
}

// --- Reading the messages -------------------------------------------------------------------------------

msginfoclass* fileinfoclass::MessageAt(uint32_t index) const
{
    // Null for an index past the end or without a message store; the loops over messages test for
    // it before they use the result.
    return Messages && index < Messages->getCount() ? Messages->itemAs<msginfoclass>(index) : nullptr;
}

int32_t fileinfoclass::MessageCount(int index) const
{
    const IntStoreW* counts = Messages ? Messages->getNumbers() : nullptr;
    return counts && index < int(counts->getCount()) ? (*counts)[index] : 0;
}

// Reads the engine's messages once for each result and keeps them until ClearResults sets
// MessagesRetrieved back to 0. Callers can therefore ask for them freely before use. Returns 0
// when they were read or not asked for, 3 when they are already here, 4 when there is no result
// and -1 when memory ran out on the way.
int fileinfoclass::RetrieveMessages(uint32_t flags)
{
    // Done ahead of the kRetrieve test, so the XHTML flag can be brought up to date without
    // touching the messages.
    if (flags & kRefreshXhtmlFlag)
        DocFlags = IsXhtml(EditDocument.get()) ? (DocFlags | DocXhtml) : (DocFlags & ~DocXhtml);
    if (!(flags & kRetrieve))
        return 0;
    if (MessagesRetrieved)
        return 3;
    // The list must not show messages that are about to go.
    if (ResultsList && ResultsList->Tag() == this)
        ResultsList->Clear();
    // The selection points at a message that Messages owns, so it has to go before the messages
    // do.
    SelectedMessage = nullptr;
    Messages->removeAll(0);
    if (ResultHandle.get() < 0) {
        // Having no result counts as read too: later calls return 3 at once until ClearResults
        // resets the flag.
        MessagesRetrieved = 1;
        return 4;
    }
    // A new store starts each count at zero, so nothing is carried over from an earlier result.
    // The reference below must be taken after this, since it refers into the store just set.
    Messages->setNumbers(std::make_unique<IntStoreW>(kCountSlots, 0));
    IntStoreW& counts = *Messages->getNumbers();
    ResultFlags = EngineFunctions.ZOVGetFlag ? uint32_t(EngineFunctions.ZOVGetFlag(ResultHandle.get(), zovengine::kResultFlags, 0))
                                             : 0u;
    QueuePhpTip(ResultFlags);

    const int32_t reported = EngineResultInteger(ResultHandle.get(), zovengine::kMessageCount);
    // This is the number the engine reports, noted before anything is read. If the reading breaks
    // off it is higher than Messages->getCount(), which is why loops over the messages take the
    // smaller of the two.
    counts[kCountAll] = reported;
    int result = 0;
    try {
        // The engine numbers its messages from 1 while Messages counts from 0, so message 1 is at
        // index 0.
        for (int32_t number = 1; number <= reported; ++number)
            ReadMessage(number, counts);
    } catch (const std::bad_alloc&) {
        // The messages read so far stay, and the counts describe them.
        result = -1;
    } catch (const EOutOfMemoryError&) {
        result = -1;
    }
    // Stands after the handlers so that the sum is also right for a reading that stopped early.
    counts[kCountSum] = counts[kCountErrors] + counts[kCountWarnings] + counts[kCountMessages] + counts[kCountComments];
    // Must be set before RebuildBookmarks, which ends in UpdateLineMarkers: that one sets no
    // markers while the flag is 0.
    MessagesRetrieved = 1;
    RebuildBookmarks();
    return result;
}

// Builds one message from the engine's values, hands it to Messages and counts it by type. Until
// the hand-over the message belongs to the local pointer, so an exception on the way frees it and
// leaves the list and the counts as they were.
void fileinfoclass::ReadMessage(int32_t number, IntStoreW& counts)
{
    auto message = std::make_unique<msginfoclass>();
    // The engine's own number, by which SyncMessageLines later writes a moved line back to the
    // result.
    message->Number = number;
    message->Owner = this;
    message->Type = EngineResultItemInteger(ResultHandle.get(), zovengine::kMessageType, number);
    message->Line = EngineResultItemInteger(ResultHandle.get(), zovengine::kMessageLine, number);
    message->CharPos = EngineResultItemInteger(ResultHandle.get(), zovengine::kMessageCharacter, number);
    message->Span = EngineResultItemInteger(ResultHandle.get(), zovengine::kMessageSpan, number);
    message->EngineFlags = uint32_t(EngineResultItemInteger(ResultHandle.get(), zovengine::kMessageFlags, number));
    message->Text.setString(EngineResultItemText(ResultHandle.get(), zovengine::kMessageText, number));
    message->TypeName.setString(EngineDisplayName(zovengine::kTypeName, message->Type));
    message->Shown = 1;
    message->ImageIndex = msginfoclass::ImageIndexOfType(message->Type);
    // The line text is made from the message as filled in so far; SyncMessageLines makes it again
    // when the line changes.
    FormatMessageLineText(this, message.get(), 0);
    // Pushed first and released after: if the push throws, the local pointer still frees the
    // message, and once it has succeeded Messages is the owner.
    Messages->push(message.get());
    const msginfoclass* kept = message.release();
    if (const int slot = CountIndexOfType(kept->Type); slot > 0)
        ++counts[slot];
}

// Takes over a result. A negative handle is turned away, and so is a new result when
// kAttachKeepPresent is set and the document already has one. The messages are not read here but
// by the next RetrieveMessages.
void fileinfoclass::AttachResults(EngineHandle result, uint32_t flags)
{
    // A result turned away is freed with the parameter.
    if (result.get() < 0 || ((flags & kAttachKeepPresent) && ResultHandle.get() >= 0))
        return;
    if (result.get() == ResultHandle.get()) {
        // Already the document's: freeing it here would leave the document a dead handle.
        result.Release();
        return;
    }
    // The old result has to be cleared before the new handle moves in, or ClearResults would free
    // the new one. It also resets MessagesRetrieved, so that the new result's messages get read.
    ClearResults(kClearResult);
    ResultHandle = std::move(result);
    AssignScheme();
}

// Works in two independent steps: kClearResult drops the result with its messages and markers,
// kClearRefresh then brings the results display up to date. With kClearRefresh alone the result
// stays and is shown again.
int fileinfoclass::ClearResults(uint32_t flags)
{
    MessagesModel* list = ResultsList;
    // True just when the list holds another document's messages; an empty list does not count, so
    // kClearRefreshIfShown still lets the refresh through for it.
    const bool listShowedOther = list && list->Tag() && list->Tag() != this;
    uint32_t refresh = flags;
    // After a clearing, the whole display is out of date, so the refresh is widened to all its
    // parts; without one, the caller's flags decide.
    if ((flags & kClearResult) && (flags & kClearRefresh))
        refresh |= kClearRefreshAll;
    if (flags & kClearResult) {
        // The list is shared between documents and its tag tells whose messages it holds. Another
        // document's messages stay in view.
        if (list && list->Tag() == this) {
            list->SetTag(nullptr);
            list->Clear();
            ShowMessageLineText(nullptr);
        }
        // Makes the next RetrieveMessages read again instead of returning 3.
        MessagesRetrieved = 0;
        SelectedMessage = nullptr;
        // The messages go with their result; their bookmarks go with them.
        Messages->removeAll(0);
        ClearMarkers(kClearHighlights);
        // With kClearHandedOn somebody else now owns the handle, so it is let go without being
        // freed.
        if (flags & kClearHandedOn)
            ResultHandle.Release();
        else
            ResultHandle.Free();
        DocFlags &= ~DocResultMark;
    }
    // The refresh is left out when the caller wants it for a shown document only and the list is
    // showing another one.
    if ((flags & kClearRefresh) && !((flags & kClearRefreshIfShown) && listShowedOther))
        RefreshResultsUi(refresh & kClearRefreshAll);
    return 0;
}

int fileinfoclass::RefreshResultsUi(uint32_t flags)
{
    if (!prg || !prg->Volatile || prg->Volatile->Closing)
        return 3;
    // Done even when the message page is hidden, because reading the messages also sets the
    // bookmarks and line markers in the text.
    RetrieveMessages(kRetrieve);
    MainFormServices* form = MainForm();
    // Without a main form the page counts as shown, so the list is still filled.
    const bool messagePageShown = !form || form->MessagePageShown();
    int result = 0;
    if (messagePageShown)
        result = FillMessagesView(flags & (kSyncLinesFirst | kForceRefill));
    if ((flags & kSummaryAndFirstMessage) && messagePageShown && form) {
        form->ShowResultsSummary(0);
        form->FocusResultMessage(nullptr, MainFormServices::kFocusFromList | MainFormServices::kFocusKeepCaret
                                              | MainFormServices::kFocusSelectedWhenNull);
    }
    return result;
}

// --- The results list -------------------------------------------------------------------------------------

int fileinfoclass::FillMessagesView(uint32_t flags)
{
    // Fills the list with this document's messages unless it already holds them. Returns 0 when
    // filled, 1 when there is no result and the placeholder is shown, 2 when nothing had to be
    // done and -1 without a list or document.
    MessagesModel* list = ResultsList;
    if (!list || !EditDocument)
        return -1;
    const int32_t lines = EditDocument->lineCount();
    // Taking the tag away defeats the test below and so forces a refill. A changed line count does
    // this as well: if the list was filled at 120 lines and the document now has 121, the line
    // numbers shown may be out of date.
    if ((flags & kForceRefill) || lines != ShownLineCount)
        list->SetTag(nullptr);
    if (list->Tag() == this)
        return 2;
    ShownLineCount = lines;
    // Comes before the filling so that the list gets the corrected lines. The tag is not this
    // document here, so SyncMessageLines does not notify the list.
    if (flags & kSyncLinesFirst)
        SyncMessageLines();
    list->Clear();
    list->SetTag(nullptr);
    if (ResultHandle.get() < 0) {
        list->ShowPlaceholder(QString::fromUtf16(volatileclass::EmptyPanelText(volatileclass::kMessagesPanel)));
        ShowMessageLineText(nullptr);
        return 1;
    }
    list->HidePlaceholder();
    RetrieveMessages(kRetrieve);
    BusyCursor busy;
    // These are plain pointers and Messages stays the owner, so the list has to be cleared before
    // the messages are removed, as RetrieveMessages and ClearResults do. Messages with Shown at 0
    // are left out.
    std::vector<msginfoclass*> shown;
    shown.reserve(Messages->getCount());
    for (uint32_t index = 0; index < Messages->getCount(); ++index) {
        if (msginfoclass* message = MessageAt(index); message && message->Shown)
            shown.push_back(message);
    }
    list->SetMessages(std::move(shown));
    // Set after the messages are in, since the tag is the promise that the list holds this
    // document's messages.
    list->SetTag(this);
    // Without a column this applies the present sort order again and does not change it.
    SortMessages(nullptr, 0);
    return 0;
}

// Keeps the sort order in MessageSortState, so it outlasts a refill of the list. A column outside
// 0 to 2 leaves the state alone.
int fileinfoclass::SortMessages(const int* column, uint32_t flags)
{
    if (!ResultsList)
        return -1;
    if ((flags & kSortByClickedColumn) && column) {
        struct ColumnKey {
            uint32_t key;
            uint32_t first;
        };
        static constexpr ColumnKey kKeys[] = {{MessagesModel::kByType, 3}, {MessagesModel::kByLine, 9},
                                              {MessagesModel::kByText, 17}};
        if (*column >= 0 && *column < 3) {
            const ColumnKey& key = kKeys[*column];
            // A click on the column already sorted by turns the direction round; a click on
            // another one replaces the whole state by that column's first value, which drops the
            // old key. The first value must contain the column's own key bit, or a second click
            // would not be recognised.
            MessageSortState = (MessageSortState & key.key) ? (MessageSortState ^ MessagesModel::kAscending) : key.first;
            MessageSortState |= MessagesModel::kSorted;
        }
    }
    // While kSorted is not set, the list keeps the order in which it was filled.
    if (MessageSortState & MessagesModel::kSorted)
        ResultsList->Sort(MessageSortState);
    return 0;
}

// --- Bookmarks and line markers ----------------------------------------------------------------------------

int fileinfoclass::RebuildBookmarks()
{
    // Gives the messages new bookmarks, numbered from 0, and then new line markers. Run after a
    // reading, it is what ties a message to its place in the text.
    if (!EditDocument)
        return -8;
    const int32_t reported = Messages->getNumbers() ? MessageCount(kCountAll) : -1;
    // With 500 reported and 320 read this gives 320. The negative value is raised to 0 before the
    // conversion, which would otherwise turn -1 into a huge count.
    const uint32_t count = std::min<uint32_t>(Messages->getCount(), uint32_t(std::max(reported, 0)));
    // The old bookmarks go first, since the new ones use the same names again from number 0. This
    // loop runs over the whole list, not just up to count.
    for (uint32_t index = 0; index < Messages->getCount(); ++index) {
        msginfoclass* message = MessageAt(index);
        if (message && message->BookmarkIndex >= 0) {
            GetBookmarkLine(EditDocument.get(), message->BookmarkIndex, kRemoveBookmark);
            message->BookmarkIndex = -1;
        }
    }
    const int32_t lines = EditDocument->lineCount();
    int32_t next = 0;
    for (uint32_t index = 0; index < count; ++index) {
        msginfoclass* message = MessageAt(index);
        if (!message)
            continue;
        // The notice comes at the message after number 10000 was given out; bookmarks go on being
        // set after it, up to number 32768.
        if (next > kBookmarkNoticeCount && !BookmarkLimitShown)
            ShowBookmarkLimitNotice();
        // A message without a line, or with one beyond the document, gets no bookmark. Its index
        // stays negative and GoToMessage then shows its text without moving the caret.
        if (message->Line <= 0 || message->Line > lines || next > kLastBookmarkNumber)
            continue;
        const int32_t line = message->Line - 1;
        int32_t offset = EditDocument->lineStart(line);
        // CharPos counts from 1 and is held to the line's end. For a line starting at 200 with 10
        // characters, position 4 gives offset 203 and position 50 gives 210; position 0 stays at
        // the line's start.
        if (message->CharPos > 0)
            offset += std::min(message->CharPos - 1, EditDocument->lineLength(line));
        // The number moves on just when the bookmark was really added, so the numbers in use have
        // no gaps.
        if (EditDocument->addBookmark(MessageBookmarkName(next), offset, message))
            message->BookmarkIndex = next++;
    }
    UpdateLineMarkers();
    return 0;
}

int fileinfoclass::UpdateLineMarkers()
{
    // Old markers go first, so that markers of a previous result or of an option now switched off
    // do not stay. Without kClearHighlights the highlighted text is kept.
    ClearMarkers(0);
    int result = 0;
    const uint32_t options = EditorOptions();
    if (!MessagesRetrieved) {
        result = 3;
    } else if ((options & prgconfigclass::kEditorFlags40MessageLineHighlighting) && Messages->getNumbers() &&
               EditDocument) {
        const int32_t lines = EditDocument->lineCount();
        const uint32_t count = std::min<uint32_t>(Messages->getCount(), uint32_t(std::max(MessageCount(kCountAll), 0)));
        for (uint32_t index = 0; index < count; ++index) {
            const msginfoclass* message = MessageAt(index);
            if (!message || message->Line <= 0 || message->Line > lines)
                continue;
            // The present kind is read back from the document for each message, so several
            // messages on one line end with the highest-ranking kind.
            const int32_t present = GetLineMarkerKind(message->Line - 1);
            const int32_t kind = MarkerKindFor(message->Type, present, options);
            if (kind != present)
                MarkLine(message->Line - 1, kind);
        }
    }
    // Repainted even when no marker was set, because old ones may just have been cleared.
    if (MainFormServices* form = MainForm())
        form->RepaintDocumentViews(EditDocument.get());
    return result;
}

int fileinfoclass::MarkLine(int32_t line, int32_t kind)
{
    // The line counts from 0 here, unlike a message's Line. Returns 1 when the marker was set and
    // 0 when there is no such line or document.
    if (!EditDocument || line < 0 || line >= EditDocument->lineCount())
        return 0;
    EditDocument->setLineMarker(line, kind);
    return 1;
}

int32_t fileinfoclass::GetLineMarkerKind(int32_t line) const
{
    return EditDocument ? EditDocument->lineMarker(line) : 0;
}

int32_t fileinfoclass::GetBookmarkLine(::EditDocument* document, int32_t n, uint32_t flags)
{
    // Returns the line counted from 1, to compare with a message's Line, or -1 when the bookmark
    // or the document is missing. The line is looked up before the removal, so a removed bookmark
    // still reports where it was.
    if (!document)
        return -1;
    const QString name = MessageBookmarkName(n);
    const int32_t line = document->bookmarkLine(name);
    if (line < 0)
        return -1;
    if (flags & kRemoveBookmark)
        document->removeBookmark(name);
    return line + 1;
}

void fileinfoclass::ClearMarkers(uint32_t flags)
{
    if (!EditDocument)
        return;
    EditDocument->clearLineMarkers();
    if (flags & kClearHighlights)
        EditDocument->clearHighlight();
}

int fileinfoclass::SyncMessageLines()
{
    if (ResultHandle.get() < 0)
        return -1;
    RetrieveMessages(kRetrieve);
    bool changed = false;
    for (uint32_t index = 0; index < Messages->getCount(); ++index) {
        msginfoclass* message = MessageAt(index);
        if (!message || message->BookmarkIndex < 0)
            continue;
        const int32_t line = GetBookmarkLine(EditDocument.get(), message->BookmarkIndex, 0);
        // A bookmark that can no longer be found leaves the message with the last line known for
        // it.
        if (line <= 0 || line == message->Line)
            continue;
        message->Line = line;
        if (EngineFunctions.ZOVSetInteger2)
            EngineFunctions.ZOVSetInteger2(ResultHandle.get(), zovengine::kMessageLine, message->Number, line);
        FormatMessageLineText(this, message, 0);
        changed = true;
    }
    // The markers and the list are brought up to date once after the loop, not for each moved
    // message.
    if (changed) {
        UpdateLineMarkers();
        if (ResultsList && ResultsList->Tag() == this)
            ResultsList->MessagesChanged();
    }
    return 0;
}

// --- Moving to a message ------------------------------------------------------------------------------------

int fileinfoclass::GoToMessage(msginfoclass* message, uint32_t flags)
{
    // Returns -1 without a message, -2 when there is a bookmark to go to but no document in view,
    // and 0 otherwise. The bookmark is looked up in the document of the current edit view, so this
    // document has to be the one in front.
    if (!message)
        return -1;
    MainFormServices* form = MainForm();
    EditView* view = form ? form->GetCurrentEditView() : nullptr;
    ::EditDocument* document = view ? view->editDocument() : nullptr;
    if (view) {
        view->setCaretOffset(view->caretOffset());
        if (document)
            document->clearHighlight();
    }
    // Set before the early returns, so that a message without a bookmark can still be copied as
    // the selected one.
    SelectedMessage = message;
    ShowMessageLineText(message->Text.getString());
    if (form)
        form->ShowEditorsPage();
    if ((flags & kSelectOnly) || message->BookmarkIndex < 0)
        return 0;
    if (!document)
        return -2;

    // The bookmark gives the offset, not Line and CharPos, so the caret goes to where the bookmark
    // is now.
    const int32_t offset = document->bookmarkOffset(MessageBookmarkName(message->BookmarkIndex));
    if (offset < 0)
        return 0;
    SetCursorAndFlash(view, offset, kFlashLine);
    view->revealCaretLine();
    view->setFocus();
    // Without a character position or a span there is no stretch of text to mark, and the flashed
    // line has to do.
    if (message->CharPos <= 0 || message->Span <= 0)
        return 0;
    const int32_t line = document->lineFromOffset(offset);
    const int32_t lineStart = document->lineStart(line);
    // The end lies just past the marked text. For a line starting at 200, position 4 and span 5
    // give 208, so 203 to 207 are marked. A longer span stops one past the line's text, and at the
    // document's end.
    const int32_t end = std::min({lineStart + message->CharPos + message->Span - 1,
                                  lineStart + document->lineLength(line) + 1, document->length()});
    // The start comes from the bookmark and the end from CharPos, so after editing the start can
    // lie at or past the end; nothing is marked then.
    if (offset >= end)
        return 0;
    if (InterfaceOptions2() & interfaceclass::kFlags2V45SelectMessageText) {
        view->setSelection(offset, end);
    } else {
        // This call takes a length where setSelection takes an end offset.
        document->setHighlight(offset, end - offset);
        view->setCaretOffset(offset);
    }
    return 0;
}

// --- Export -------------------------------------------------------------------------------------------------

void fileinfoclass::FormatMessage(const msginfoclass* message, StrStoreW& out, int32_t index, uint32_t) const
{
    // Emptied first, so a caller can use one buffer for many messages and gets an empty text for a
    // null message.
    out.setString(u"");
    if (!message)
        return;
    // The index counts from 0 and is shown from 1: index 0 starts the text with "1. " and ends it
    // with a blank line. A negative index, used for a single message, leaves out the number and
    // ends with one line break.
    if (index >= 0) {
        out.appendString(StrStoreW(int(index + 1)));
        out.appendString(u". ");
    }
    out.appendString(message->TypeName);
    if (message->Line > 0) {
        out.appendString(u" in line ");
        out.appendString(StrStoreW(int(message->Line)));
    }
    if (message->CharPos > 0) {
        out.appendString(u" at character ");
        out.appendString(StrStoreW(int(message->CharPos)));
    }
    out.appendString(u": ");
    out.appendString(message->Text);
    out.appendString(index >= 0 ? u"\n\n" : u"\n");
}

int fileinfoclass::CopyMessagesToClipboard(uint32_t flags)
{
    // Nothing is copied, and the clipboard is left alone, without kCopyMessages or when XML is
    // asked for.
    if (!(flags & kCopyMessages) || (flags & kCopyAsXml))
        return 0;
    BusyCursor busy;
    RetrieveMessages(kRetrieve);
    StrStoreW text;
    if (flags & kCopySelectedMessage) {
        // The pointer is looked up in the list before it is used; with no selected message the
        // clipboard keeps what it had.
        if (SelectedMessage && Messages->contains(SelectedMessage)) {
            FormatMessage(SelectedMessage, text, -1, 0);
            PutTextOnClipboard(text.toQString());
        }
        return 0;
    }
    FileStoreW lines;
    StrStoreW name;
    text.setString(u"\nValidator message export for \"");
    text.appendString(GetFileName(name, kNamePath | kNameWebAddress));
    // The header's two parts stand on lines of their own.
    text.appendString(u"\":\nGenerated by Markvane Zaru v11.02 (");
    text.appendString(kMakerHomePageAddress);
    text.appendString(u")\n\n");
    lines.addText(text, 0);
    // Held to the messages really read, as the reported count can be higher.
    const uint32_t count = std::min<uint32_t>(Messages->getCount(), uint32_t(std::max(MessageCount(kCountAll), 0)));
    for (uint32_t index = 0; index < count; ++index) {
        FormatMessage(MessageAt(index), text, int32_t(index), 0);
        lines.addText(text, 0);
    }
    StrStoreW joined;
    lines.joinLines(joined, FileStoreW::JoinWithCrLf | FileStoreW::JoinReturnText);
    PutTextOnClipboard(joined.toQString());
    return 0;
}
