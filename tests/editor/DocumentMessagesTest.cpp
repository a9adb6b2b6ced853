// The messages of a document's result: bookmarks, line markers, the results
// list, moving to a message, edits carried back, clearing and the export.
// Results of chosen messages are served by a stand-in for the engine's
// result calls; everything else goes to the engine library.

#include "editor/ValidationTestSupport.h"
#include "support/StrStoreText.h"

#include "editor/msginfoclass.h"
#include "editor/interfaceclass.h"
#include "editor/prgconfigclass.h"
#include "foundation/PointerArrayManagerW.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPersistentModelIndex>

#include <map>

namespace {

// Serves made-up validation results to the document code and checks what it builds from them:
// bookmarks, line marks, list rows, caret moves, clipboard text. WithResult stores messages in
// g_results under a fake handle and attaches that handle to a new document. The document then asks
// through the EngineFunctions table, where the Fake functions answer for handles in g_results and
// pass other handles to the saved table g_engine. Calls that change or free a fake result are
// logged in g_calls for the tests to compare. SetUp must swap the table before a document gets its
// result, and TearDown puts it back.
struct FakeMessage {
    // 1 is an error, 2 a warning, 3 a comment and 4 a message, as the counts in FakeGetIntegerEZ
    // show.
    int type;
    // Counted from 1, while the line calls of EditDocument count from 0. With 0 the message has no
    // line.
    int line;
    // Counted from 1 within the line, so 3 lies two units after the line's start. Both 0 and 1
    // lead to the start itself.
    int character;
    int span;
    std::u16string text;
};

struct FakeResult {
    std::vector<FakeMessage> messages;
    // Handed out whole by FakeGetFlag.
    unsigned flags = 0;
};

// Fake result handles, far from the engine's own.
constexpr int kFirstFakeHandle = 900000;

// A handle is fake exactly as long as it has an entry here. Once erased, calls with it go on to
// the engine.
std::map<int, FakeResult> g_results;
// Not reset between tests, so no handle comes twice within one run of the program.
int g_nextHandle = kFirstFakeHandle;
// Holds "line index=value" and "free handle" entries in the order of the calls. SetUp empties it,
// so a test sees only its own.
std::vector<std::string> g_calls;
// The table as it was before the fakes went in. The fakes must forward through this copy, since
// EngineFunctions would lead straight back to them and recurse without end.
zovengine::EngineFunctionTable g_engine;

// Takes the engine's index, which starts at 1: index 1 gives messages[0]. Index 0, an index past
// the last message and an unknown handle all give null.
const FakeMessage* Item(int handle, int index)
{
    const auto found = g_results.find(handle);
    if (found == g_results.end() || index < 1 || index > int(found->second.messages.size()))
        return nullptr;
    return &found->second.messages[size_t(index - 1)];
}

int FakeGetIntegerEZ(int handle, int id)
{
    const auto found = g_results.find(handle);
    if (found == g_results.end())
        return g_engine.ZOVGetIntegerEZ(handle, id);
    const std::vector<FakeMessage>& messages = found->second.messages;
    // Counts afresh on each call, so the numbers follow from the messages and need no upkeep.
    auto ofType = [&](int type) {
        return int(std::count_if(messages.begin(), messages.end(), [&](const FakeMessage& m) { return m.type == type; }));
    };
    switch (id) {
    case zovengine::kMessageCount: return int(messages.size());
    case zovengine::kErrorCount: return ofType(1);
    case zovengine::kWarningCount: return ofType(2);
    case zovengine::kMessageTypeCount: return ofType(4);
    case zovengine::kCommentCount: return ofType(3);
    default: return -1;
    }
}

int FakeGetInteger2EZ(int handle, int id, int index)
{
    const FakeMessage* message = Item(handle, index);
    // Item gives null both for a foreign handle and for a bad index. This test tells them apart:
    // the first goes to the engine, the second is answered with -1 below.
    if (!g_results.count(handle))
        return g_engine.ZOVGetInteger2EZ(handle, id, index);
    if (!message)
        return -1;
    switch (id) {
    case zovengine::kMessageType: return message->type;
    case zovengine::kMessageLine: return message->line;
    case zovengine::kMessageCharacter: return message->character;
    case zovengine::kMessageSpan: return message->span;
    default: return 0;
    }
}

// The pointer leads into the string kept in g_results, so it holds until that result is freed or
// the map is cleared. Adding further results does not move it, because a std::map keeps its
// entries in place.
const char16_t* FakeGetString2W(int handle, int id, int index)
{
    if (!g_results.count(handle))
        return g_engine.ZOVGetString2W(handle, id, index);
    const FakeMessage* message = Item(handle, index);
    return message && id == zovengine::kMessageText ? message->text.c_str() : nullptr;
}

// For a fake handle both id and mask are ignored and the full flags word comes back. A result with
// any flag set therefore answers nonzero to every flag question.
int FakeGetFlag(int handle, int id, unsigned mask)
{
    const auto found = g_results.find(handle);
    return found == g_results.end() ? g_engine.ZOVGetFlag(handle, id, mask) : int(found->second.flags);
}

// Only logs the change; the stored message keeps its old line. A new line number seen in a test
// therefore cannot have been read back from the fake.
int FakeSetInteger2(int handle, int id, int index, int value)
{
    if (!g_results.count(handle))
        return g_engine.ZOVSetInteger2(handle, id, index, value);
    g_calls.push_back("line " + std::to_string(index) + "=" + std::to_string(value));
    return 0;
}

// Erasing does the lookup as well: a count of 0 means the handle was not fake and belongs to the
// engine. A second free of the same fake handle would thus go to the engine and leave no log
// entry.
int FakeFreeHandle(int handle, int flags)
{
    if (!g_results.erase(handle))
        return g_engine.ZOVFreeHandle(handle, flags);
    g_calls.push_back("free " + std::to_string(handle));
    return 0;
}

class DocumentMessages : public ValidationTest {
protected:
    void SetUp() override
    {
        ValidationTest::SetUp();
        // Copied after the base class has set up, so that forwarding and the restore in TearDown
        // use the table as that left it. It must come before the assignments below, or the copy
        // would hold the fakes.
        g_engine = EngineFunctions;
        EngineFunctions.ZOVGetIntegerEZ = FakeGetIntegerEZ;
        EngineFunctions.ZOVGetInteger2EZ = FakeGetInteger2EZ;
        EngineFunctions.ZOVGetString2W = FakeGetString2W;
        EngineFunctions.ZOVGetFlag = FakeGetFlag;
        EngineFunctions.ZOVSetInteger2 = FakeSetInteger2;
        EngineFunctions.ZOVFreeHandle = FakeFreeHandle;
        g_calls.clear();
    }

    void TearDown() override
    {
        // The documents go while the fakes and g_results are still in place, so a fake handle
        // freed on the way does not reach the engine. The null checks matter because GoogleTest
        // runs TearDown even after a fatal failure in SetUp.
        if (prg && prg->Volatile)
            prg->Volatile->ClearDocuments(volatileclass::kDeleteDocuments);
        EngineFunctions = g_engine;
        g_results.clear();
        ValidationTest::TearDown();
    }

    // A document of the given text with a result of the given messages.
    fileinfoclass* WithResult(const QString& text, std::vector<FakeMessage> messages, unsigned flags = 0)
    {
        auto* document = new fileinfoclass(prg->Volatile->Documents.get());
        // The document is entered in the program's list, which TearDown clears with
        // kDeleteDocuments. Tests use the returned pointer without deleting it.
        prg->Volatile->Documents->push(document);
        document->EditDocument->setText(text);
        const int handle = g_nextHandle++;
        // Must be stored before AttachResults, so that whatever is asked about the handle from
        // then on finds the fake result.
        g_results[handle] = {std::move(messages), flags};
        document->AttachResults(EngineHandle(handle), 0);
        // All documents of a test share this one list, which shows the document that filled it
        // last. As a member of the fixture it outlives TearDown, where the documents go.
        document->ResultsList = &list_;
        return document;
    }

    // The messages of the list, by their texts.
    std::vector<std::u16string> Rows() const
    {
        // Read in row order, so this shows the effect of sorting, unlike MessageAt of the
        // document.
        std::vector<std::u16string> rows;
        for (int row = 0; row < list_.rowCount(); ++row)
            rows.push_back(list_.MessageAt(row)->Text.toQString().toStdU16String());
        return rows;
    }

    MessagesModel list_;
};

// The lines are 10, 11, 5, 6 and 5 units long without their CR LF breaks; the expected offsets and
// cuts below depend on this.
const QString kFiveLines = QStringLiteral("first line\r\nsecond line\r\nthird\r\nfourth\r\nfifth");

} // namespace

TEST_F(DocumentMessages, MessagesGetBookmarksAtTheirPlacesAndMarkTheirLines)
{
    fileinfoclass* document = WithResult(kFiveLines, {
                                                         {2, 2, 3, 2, u"warning on 2"},
                                                         {1, 2, 1, 0, u"error on 2"},
                                                         {2, 3, 0, 0, u"warning on 3"},
                                                         {4, 3, 0, 0, u"message on 3"},
                                                         {3, 4, 0, 0, u"comment on 4"},
                                                         {4, 5, 0, 0, u"message on 5"},
                                                         {1, 99, 1, 1, u"beyond the end"},
                                                         {2, 0, 0, 0, u"no line"},
                                                         {1, 1, 50, 0, u"past the line's end"},
                                                     });
    ASSERT_EQ(document->RetrieveMessages(fileinfoclass::kRetrieve), 0);
    const EditDocument& text = *document->EditDocument;
    const int32_t expectedBookmarks[] = {0, 1, 2, 3, 4, 5, -1, -1, 6};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(document->MessageAt(i)->BookmarkIndex, expectedBookmarks[i]) << i;
    EXPECT_EQ(text.bookmarkOffset(QStringLiteral("mark0")), text.lineStart(1) + 2);
    EXPECT_EQ(text.bookmarkOffset(QStringLiteral("mark1")), text.lineStart(1));
    // Character 50 on a line of 10 units is cut to the line's end, so the message keeps a bookmark
    // although its character does not exist.
    EXPECT_EQ(text.bookmarkOffset(QStringLiteral("mark6")), text.lineStart(0) + text.lineLength(0));
    EXPECT_EQ(text.bookmarkData(QStringLiteral("mark2")), document->MessageAt(2));

    // An error outranks a warning, a warning a message; comments mark nothing.
    const int32_t expectedKinds[] = {1, 1, 2, 0, 3};
    // Index 1 holds a warning and an error and shows 1; index 2 holds a warning and a message and
    // shows 2. Index 4 holds only a message of type 4 and shows 3, so marker kinds are not the
    // type numbers.
    for (int32_t line = 0; line < 5; ++line)
        EXPECT_EQ(document->GetLineMarkerKind(line), expectedKinds[line]) << line;
    EXPECT_EQ(document->MessageCount(fileinfoclass::kCountMessages), 2) << "messages are type 4";
    EXPECT_EQ(document->MessageCount(fileinfoclass::kCountComments), 1) << "comments are type 3";
    EXPECT_EQ(document->MessageAt(3)->ImageIndex, msginfoclass::kMessageImage);
    EXPECT_EQ(document->MessageAt(4)->ImageIndex, msginfoclass::kCommentImage);
    EXPECT_EQ(Utf8(document->MessageAt(7)->LineText), "");

    // With message lines off nothing is marked.
    prg->Config->EditorFlags40 &= ~prgconfigclass::kEditorFlags40MessageLineHighlighting;
    EXPECT_EQ(document->UpdateLineMarkers(), 0);
    EXPECT_EQ(document->GetLineMarkerKind(1), 0);

    // A document's messages go with it, and their bookmarks with them.
    EXPECT_EQ(document->ClearResults(fileinfoclass::kClearResult), 0);
    EXPECT_EQ(text.bookmarkCount(), 0);
    EXPECT_EQ(document->RetrieveMessages(fileinfoclass::kRetrieve), 4) << "no result now";
}

TEST_F(DocumentMessages, TheListFillsSortsStablyAndGivesWayToThePlaceholderWithoutResult)
{
    auto* bare = new fileinfoclass(prg->Volatile->Documents.get());
    prg->Volatile->Documents->push(bare);
    bare->ResultsList = &list_;
    // The return values tell the cases apart: 1 when there is no result, 0 when the list was
    // filled, 2 when it already shows this document.
    EXPECT_EQ(bare->FillMessagesView(0), 1);
    EXPECT_TRUE(list_.PlaceholderShown());
    EXPECT_EQ(list_.PlaceholderText(),
              QStringLiteral("You must first validate the document (F6 or click here) to see the messages."));

    fileinfoclass* empty = WithResult(kFiveLines, {});
    EXPECT_EQ(empty->FillMessagesView(0), 0);
    EXPECT_FALSE(list_.PlaceholderShown()) << "a result without messages shows the empty list";
    EXPECT_EQ(list_.rowCount(), 0);

    fileinfoclass* document = WithResult(kFiveLines, {
                                                         {2, 3, 0, 0, u"cherry"},
                                                         {1, 0, 0, 0, u"apple"},
                                                         {2, 1, 0, 0, u"Banana"},
                                                         {1, 2, 0, 0, u"banana"},
                                                         {4, 2, 0, 0, u"Apple"},
                                                     });
    ASSERT_EQ(document->FillMessagesView(0), 0);
    EXPECT_EQ(list_.Tag(), document);
    EXPECT_EQ(document->FillMessagesView(0), 2) << "already shown";
    // Before any click the rows stand in the order of the result, not sorted.
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"cherry", u"apple", u"Banana", u"banana", u"Apple"}));
    EXPECT_EQ(list_.data(list_.index(0, MessagesModel::kTypeColumn)).toString(), QStringLiteral("Warning"));
    EXPECT_EQ(list_.data(list_.index(1, MessagesModel::kLineColumn)).toString(), QString());
    // A persistent index is moved along by the model when rows change places. It starts on
    // "cherry" in row 0 and must end in row 4 after the last sort.
    const QPersistentModelIndex selected(list_.index(0, 0));

    struct Click {
        int column;
        std::vector<std::u16string> rows;
    };
    const Click clicks[] = {
        {1, {u"Banana", u"banana", u"Apple", u"cherry", u"apple"}}, // by line, no line last
        {1, {u"apple", u"cherry", u"banana", u"Apple", u"Banana"}}, // reversed
        {0, {u"apple", u"banana", u"cherry", u"Banana", u"Apple"}}, // by type, equal types in the list's order
        {0, {u"Apple", u"cherry", u"Banana", u"apple", u"banana"}},
        {2, {u"Apple", u"apple", u"Banana", u"banana", u"cherry"}}, // by text without case, then by line
    };
    for (const Click& click : clicks) {
        ASSERT_EQ(document->SortMessages(&click.column, fileinfoclass::kSortByClickedColumn), 0);
        EXPECT_EQ(Rows(), click.rows) << click.column;
    }
    EXPECT_EQ(Utf8(list_.MessageAt(selected.row())->Text), "cherry") << "the selection follows its message";
    // A refill keeps the chosen order.
    ASSERT_EQ(document->FillMessagesView(fileinfoclass::kForceRefill), 0);
    EXPECT_EQ(Rows(), clicks[4].rows);
}

TEST_F(DocumentMessages, GoingToAMessageMovesTheCaretToItsPlaceAndSpan)
{
    fileinfoclass* document = WithResult(kFiveLines, {
                                                         {2, 2, 3, 2, u"two units"},
                                                         {1, 3, 4, 9, u"past the end"},
                                                         {1, 4, 0, 5, u"no character"},
                                                         {1, 0, 0, 0, u"no line"},
                                                     });
    ASSERT_EQ(document->RetrieveMessages(fileinfoclass::kRetrieve), 0);
    // Must be asked before form_->view is set below, as it checks the answer without a view.
    EXPECT_EQ(document->GoToMessage(document->MessageAt(0), 0), -2) << "no document in the current view";
    EditView view;
    view.setEditDocument(document->EditDocument.get());
    form_->view = &view;
    prg->Interface->Flags2V45 |= interfaceclass::kFlags2V45SelectMessageText;

    const EditDocument& text = *document->EditDocument;
    struct Case {
        uint32_t index;
        int32_t start;
        int32_t end;
    };
    // Case 0 starts at character 3 and spans 2 units, giving offsets 2 to 4 of its line. Case 2
    // has character 0, so its span of 5 is dropped and the selection is empty at the line's start.
    const Case cases[] = {
        {0, text.lineStart(1) + 2, text.lineStart(1) + 4},
        // Cut at the line's end plus one, inside the line break, which the editor keeps whole.
        {1, text.lineStart(2) + 3, text.lineStart(2) + text.lineLength(2)},
        {2, text.lineStart(3), text.lineStart(3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(document->GoToMessage(document->MessageAt(c.index), 0), 0);
        EXPECT_EQ(view.selectionStart(), c.start) << c.index;
        EXPECT_EQ(view.selectionEnd(), c.end) << c.index;
        EXPECT_EQ(view.caretOffset(), c.end) << c.index;
    }
    // The text may sit in an attached document or in the view itself, so whichever is there is
    // read. It belongs to the last case above, message 2.
    EXPECT_EQ(form_->messageView.editDocument() ? form_->messageView.editDocument()->text() : form_->messageView.text(),
              QStringLiteral("no character\r\n---"));

    // Highlighted instead of selected: the caret stays at the start.
    prg->Interface->Flags2V45 &= ~interfaceclass::kFlags2V45SelectMessageText;
    EXPECT_EQ(document->GoToMessage(document->MessageAt(0), 0), 0);
    EXPECT_FALSE(view.hasSelection());
    EXPECT_EQ(view.caretOffset(), text.lineStart(1) + 2);

    // Flag 1 only selects the message; one without a place does not move the caret.
    for (const auto& [index, flags] : {std::pair{0u, 1u}, std::pair{3u, 0u}}) {
        // Put at 0 first so that any move would show. Message 0 does have a place, so there it is
        // the flag alone that holds the caret still.
        view.setCaretOffset(0);
        EXPECT_EQ(document->GoToMessage(document->MessageAt(index), flags), 0);
        EXPECT_EQ(view.caretOffset(), 0);
        EXPECT_EQ(document->SelectedMessage, document->MessageAt(index));
    }
    EXPECT_EQ(document->GoToMessage(nullptr, 0), -1);
}

TEST_F(DocumentMessages, EditedLinesFlowBackIntoTheMessagesAndTheEngine)
{
    fileinfoclass* document = WithResult(kFiveLines, {{2, 2, 3, 2, u"moves"}, {1, 4, 1, 1, u"moves too"}});
    ASSERT_EQ(document->FillMessagesView(0), 0);
    ASSERT_TRUE(document->EditDocument->insertText(0, u"new one\r\nnew two\r\n"));
    ASSERT_EQ(document->FillMessagesView(fileinfoclass::kSyncLinesFirst), 0) << "the line count changed: refilled";
    EXPECT_EQ(document->MessageAt(0)->Line, 4);
    EXPECT_EQ(document->MessageAt(1)->Line, 6);
    EXPECT_EQ(list_.data(list_.index(0, MessagesModel::kLineColumn)).toString(), QStringLiteral("4"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"line 1=4", "line 2=6"}));
    EXPECT_EQ(document->GetLineMarkerKind(5), 1);
    EXPECT_EQ(document->GetLineMarkerKind(3), 2);
}

TEST_F(DocumentMessages, BookmarksStopAtTheirLastNumberAndTheLimitIsToldOncePerRun)
{
    // All messages share one place, yet each gets a bookmark number of its own. Numbers 0 to 32768
    // are used, so the message at index 32769 is the first without one.
    std::vector<FakeMessage> many(32771, FakeMessage{1, 1, 1, 0, u"x"});
    fileinfoclass* document = WithResult(QStringLiteral("one line"), many);
    ASSERT_EQ(document->RetrieveMessages(fileinfoclass::kRetrieve), 0);
    EXPECT_EQ(document->MessageAt(32768)->BookmarkIndex, 32768);
    EXPECT_EQ(document->MessageAt(32769)->BookmarkIndex, -1);
    fileinfoclass* second = WithResult(QStringLiteral("one line"), std::vector<FakeMessage>(10002, FakeMessage{1, 1, 1, 0, u"y"}));
    ASSERT_EQ(second->RetrieveMessages(fileinfoclass::kRetrieve), 0);
    // Counted after both documents: the second retrieval has added no further message box.
    ASSERT_EQ(form_->messages.size(), 1u);
    EXPECT_EQ(form_->messages[0].title, u"Markvane: Maximum Number of Bookmarks Exceeded");
    EXPECT_EQ(form_->messages[0].flags, 0x102u);
}

TEST_F(DocumentMessages, ClearingDropsTheResultTheListAndTheMarks)
{
    fileinfoclass* document = WithResult(kFiveLines, {{1, 2, 1, 3, u"gone"}});
    // Taken now because ClearResults sets the handle to -1, and the log entry below needs the
    // number.
    const int handle = document->ResultHandle.get();
    ASSERT_EQ(document->FillMessagesView(0), 0);
    EditView view;
    view.setEditDocument(document->EditDocument.get());
    form_->view = &view;
    // Makes the message the selected one, so that the null check after clearing proves something.
    document->GoToMessage(document->MessageAt(0), 0);

    EXPECT_EQ(document->ClearResults(fileinfoclass::kClearResult | fileinfoclass::kClearRefresh), 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"free " + std::to_string(handle)});
    EXPECT_EQ(document->ResultHandle.get(), -1);
    EXPECT_EQ(document->SelectedMessage, nullptr);
    EXPECT_EQ(list_.rowCount(), 0);
    EXPECT_TRUE(list_.PlaceholderShown());
    EXPECT_EQ(document->GetLineMarkerKind(1), 0);
    EXPECT_EQ(document->EditDocument->bookmarkCount(), 0);

    // A second result offered while one is kept is freed with flag 2.
    const int kept = g_nextHandle++;
    const int offered = g_nextHandle++;
    // Empty results suffice here. They make both handles known to the fakes, so that the free
    // lands in g_calls and not in the engine.
    g_results[kept] = {};
    g_results[offered] = {};
    document->AttachResults(EngineHandle(kept), 0);
    document->AttachResults(EngineHandle(offered), fileinfoclass::kAttachKeepPresent);
    EXPECT_EQ(document->ResultHandle.get(), kept);
    EXPECT_EQ(g_calls.back(), "free " + std::to_string(offered));
}

TEST_F(DocumentMessages, MessagesAreCopiedAsANumberedExportOrOneByOne)
{
    // The second message has no line, so its export reads "2. Message: second text" without a
    // place.
    fileinfoclass* document = WithResult(kFiveLines, {{1, 2, 3, 1, u"first text"}, {4, 0, 0, 0, u"second text"}});
    document->Path.setString(u"/pages/page.html");
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text to start from, which shows that the XML call leaves the clipboard alone
    // although it returns 0.
    clipboard->setText(QStringLiteral("before"));
    EXPECT_EQ(document->CopyMessagesToClipboard(fileinfoclass::kCopyMessages | fileinfoclass::kCopyAsXml), 0);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before")) << "flag 2 copies nothing";

    EXPECT_EQ(document->CopyMessagesToClipboard(fileinfoclass::kCopyMessages), 0);
    // Joined with CR LF, it reaches the clipboard with LF breaks, as all text leaving the program.
    EXPECT_EQ(clipboard->text(),
              QStringLiteral("\nValidator message export for \"/pages/page.html\":\n"
                             "Generated by Markvane Zaru v11.02 (https://www.nortavel.example/)\n\n"
                             "1. Error in line 2 at character 3: first text\n\n"
                             "2. Message: second text\n"));

    // The selected message is what kCopySelectedMessage copies next, without the heading and
    // without a number.
    document->GoToMessage(document->MessageAt(0), fileinfoclass::kSelectOnly);
    EXPECT_EQ(document->CopyMessagesToClipboard(fileinfoclass::kCopyMessages | fileinfoclass::kCopySelectedMessage),
              0);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Error in line 2 at character 3: first text\n"));
}

TEST_F(DocumentMessages, APhpResultQueuesItsTipOncePerRun)
{
    for (int run = 0; run < 2; ++run) {
        // The result has no messages; its flag alone must bring up the tip. Each run uses a new
        // document, so the single entry below is not due to one document remembering it.
        fileinfoclass* php = WithResult(QStringLiteral("<?php x ?>"), {}, zovengine::kResultHasPhp);
        ASSERT_EQ(php->RetrieveMessages(fileinfoclass::kRetrieve), 0);
    }
    // Must be fatal on failure, since the next line reads entry 0.
    ASSERT_EQ(prg->Volatile->CommandQueue.getCount(), 1u);
    EXPECT_EQ(Utf8(prg->Volatile->CommandQueue.getEntry(0)->getText()), "-IFACETIPFLAGPHPSYNTAXCHECK");
}
