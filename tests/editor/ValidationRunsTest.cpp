// Validation and tool runs through the program's engine library, on real pages.

#include "editor/ValidationTestSupport.h"
#include "support/StrStoreText.h"

#include "editor/EngineResults.h"
#include "editor/ValidationRuns.h"
#include "editor/msginfoclass.h"
#include "editor/toolsclass.h"
#include "foundation/IntStoreW.h"
#include "foundation/PointerArrayManagerW.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// One message the page must give. The text is a fragment to look for, so the engine may word more
// around it, while type, line and character must be equal.
struct Expected {
    int32_t type;
    int32_t line;
    int32_t character;
    const char16_t* text;
};

// Walks the messages already read into the document, so RetrieveMessages has to come first. The
// first match is returned, and nullptr when no message agrees in all four points.
const msginfoclass* FindMessage(const fileinfoclass& document, const Expected& want)
{
    for (uint32_t i = 0; i < document.Messages->getCount(); ++i) {
        const msginfoclass* message = document.MessageAt(i);
        if (message->Text.toQString().contains(QString::fromUtf16(want.text)) && message->Type == want.type
            && message->Line == want.line && message->CharPos == want.character)
            return message;
    }
    return nullptr;
}

// Engine answers that a test bends, the rest passing through to the engine.
decltype(EngineFunctions.ZOVGetFlag) g_realGetFlag = nullptr;
// Like g_realGetFlag it is null while the engine's own function stands in the table, and
// RestoreEngine tells by that whether there is something to put back.
decltype(EngineFunctions.ZOVGetIntegerEZ) g_realGetInteger = nullptr;

// Answers 1 for the failure flag and 0 for the outcome, so the two disagree and the caller has to
// heed the failure. Other ids, and the failure id with another mask, go to the engine, so
// g_realGetFlag must be set before the first call.
int ToolFailsButSaysReplaced(int handle, int id, unsigned mask)
{
    if (id == zovengine::kToolFailure && mask == zovengine::kToolFailed)
        return 1;
    if (id == zovengine::kToolOutcome)
        return 0;
    return g_realGetFlag(handle, id, mask);
}

// Bends the line count alone to -1. The count is an answer apart from the tool's flags, so a run
// can end well and still have output that can't be read.
int OutputUnreadable(int handle, int id)
{
    return id == zovengine::kOutputLineCount ? -1 : g_realGetInteger(handle, id);
}

// The number of a handle as the trace shows it: with its kind's letter while it lives, bare after.
int HandleNumber(const std::string& text)
{
    // The first digit starts the number and atoi stops at the first character that is not one, so
    // "(r12" and "(12" both give 12. Text without digits gives -1.
    const size_t digits = text.find_first_of("0123456789");
    return digits == std::string::npos ? -1 : std::atoi(text.c_str() + digits);
}

// The jobs and results the engine gave out ("=j5", "=r6"), by their traced answers.
std::vector<std::string> JobsAndResultsMade(const std::vector<std::string>& lines)
{
    std::vector<std::string> made;
    for (const std::string& line : lines) {
        // The text after the last '=' is the answer: a line ending in "=j5" gives "j5". Without a
        // '=' rfind gives npos, and adding 1 wraps to 0, so the whole line is taken and then
        // dropped by the letter test.
        const std::string answer = line.substr(line.rfind('=') + 1);
        if (answer.size() > 1 && (answer[0] == 'j' || answer[0] == 'r'))
            made.push_back(answer);
    }
    return made;
}

// How often each handle number was passed to ZOVFreeHandle, also after it was gone.
std::map<int, int> FreesByHandle(const std::vector<std::string>& freeLines)
{
    // Keyed by the number without its letter, since a handle freed a second time is traced without
    // one. "ZOVFreeHandle(r6," is cut to "(r6" and counts for 6, and a later "(6" adds to the same
    // entry.
    std::map<int, int> frees;
    for (const std::string& line : freeLines)
        ++frees[HandleNumber(line.substr(line.find('('), line.find(',') - line.find('(')))];
    return frees;
}

// Adds the bending of engine functions to the common fixture, and a shorthand for opening a
// document and making it current.
class ValidationRuns : public ValidationTest {
protected:
    void TearDown() override
    {
        // Comes before the base class closes the documents and frees the root, so that this work
        // meets the engine's own functions even when a test ends with a bend in place.
        RestoreEngine();
        ValidationTest::TearDown();
    }

    static void RestoreEngine()
    {
        // The exchange puts the function back and empties the saved pointer in one step, so a
        // second call changes nothing. Tests call this themselves and TearDown calls it again.
        if (g_realGetFlag)
            EngineFunctions.ZOVGetFlag = std::exchange(g_realGetFlag, nullptr);
        if (g_realGetInteger)
            EngineFunctions.ZOVGetIntegerEZ = std::exchange(g_realGetInteger, nullptr);
    }

    // The current document of the main window, in the document list.
    fileinfoclass* Current(const std::string& name, const std::string& bytes)
    {
        // Calls that get nullptr for the document, such as RunProcessingTool(nullptr, ...), find
        // it through the form's current pointer, so it is set here along with the opening.
        form_->current = Open(name, bytes);
        return form_->current;
    }
};

} // namespace

TEST_F(ValidationRuns, AValidatedPageGivesItsMessagesReadOnceWithTypesLinesAndColumns)
{
    fileinfoclass* document = Current("faults.html", Fixture("faults.html"));
    const std::string path = FilePath("faults.html");
    ASSERT_EQ(ValidateDocument(document, kDocumentsOwnMode, kValidateSetJobFlag), 0);
    EXPECT_EQ(form_->statuses.front().text, "Validating " + path + "...");
    EXPECT_EQ(form_->summaries, 1);
    ASSERT_GE(document->ResultHandle.get(), 0);
    EXPECT_EQ(Utf8(prg->Tools->LastValidateToolFile), path);

    // The job: kind 6 for HTML, no mode, the flags, the lines one by one and the name.
    const std::vector<std::string> kinds = Traced("ZOVSetInteger(j");
    ASSERT_FALSE(kinds.empty());
    // The closing bracket belongs to the search: ",5001,6)" matches the value 6 and not a longer
    // number that begins with 6.
    EXPECT_NE(std::find_if(kinds.begin(), kinds.end(), [](const std::string& line) { return line.find(",5001,6)") != std::string::npos; }),
              kinds.end());
    EXPECT_TRUE(std::none_of(kinds.begin(), kinds.end(), [](const std::string& line) { return line.find(",5004,") != std::string::npos; }));
    EXPECT_EQ(Traced("ZOVSetFlag(j").size(), 5u) << "unicode, 2002/32, 0x4000, 0x8000, 0x2000";
    EXPECT_EQ(Traced("ZOVSetStringW(j").size(), size_t(document->EditDocument->lineCount() + 1)) << "the lines and the name";

    ASSERT_EQ(document->RetrieveMessages(fileinfoclass::kRetrieve), 0);
    // The answer 3 means the messages of this result are already in the list. A new result makes
    // the same call read again and answer 0, as the last line of the test shows.
    EXPECT_EQ(document->RetrieveMessages(fileinfoclass::kRetrieve), 3);
    EXPECT_EQ(Traced("ZOVGetIntegerEZ(r").size(), 1u) << "the count is read once";

    for (const Expected& want : {Expected{msginfoclass::kWarning, 9, 18, u"The attribute \"align\" on \"<div>\" is obsolete; use CSS instead."},
                                 Expected{msginfoclass::kError, 10, 28, u"Attributes must be separated by white space."},
                                 Expected{msginfoclass::kError, 11, 13, u"Unknown element \"<blinker>\"."}}) {
        const msginfoclass* message = FindMessage(*document, want);
        ASSERT_NE(message, nullptr) << QString::fromUtf16(want.text).toStdString();
        EXPECT_EQ(Utf8(message->TypeName), want.type == msginfoclass::kError ? "Error" : "Warning");
        EXPECT_EQ(Utf8(message->LineText), std::to_string(want.line));
        // The image follows the type: 0 for an error and 1 for a warning.
        EXPECT_EQ(message->ImageIndex, want.type == msginfoclass::kError ? 0 : 1);
    }
    // The counts are the types of the messages read, and the engine's own counts.
    int32_t byType[5] = {};
    for (uint32_t i = 0; i < document->Messages->getCount(); ++i)
        ++byType[document->MessageAt(i)->Type];
    EXPECT_EQ(document->MessageCount(fileinfoclass::kCountAll), int32_t(document->Messages->getCount()));
    EXPECT_EQ(document->MessageCount(fileinfoclass::kCountErrors), byType[1]);
    EXPECT_EQ(document->MessageCount(fileinfoclass::kCountWarnings), byType[2]);
    EXPECT_EQ(document->MessageCount(fileinfoclass::kCountMessages), byType[4]);
    EXPECT_EQ(document->MessageCount(fileinfoclass::kCountComments), byType[3]);
    EXPECT_EQ(document->MessageCount(fileinfoclass::kCountSum), byType[1] + byType[2] + byType[3] + byType[4]);
    // These two numbers come from the result and not from the list, so their agreement shows that
    // no error or warning was lost or doubled while reading.
    EXPECT_EQ(document->GetInteger(fileinfoclass::kGetErrors), byType[1]);
    EXPECT_EQ(document->GetInteger(fileinfoclass::kGetWarnings), byType[2]);

    // Validating again replaces the result and frees the old one.
    const int32_t first = document->ResultHandle.get();
    ASSERT_EQ(ValidateDocument(document, kDocumentsOwnMode, 0), 0);
    EXPECT_NE(document->ResultHandle.get(), first);
    // The comma after the number keeps result 7 from matching 70, and the letter r shows that the
    // handle was still alive when it was freed.
    EXPECT_EQ(Traced("ZOVFreeHandle(r" + std::to_string(first) + ",").size(), 1u);
    EXPECT_EQ(document->RetrieveMessages(fileinfoclass::kRetrieve), 0);
}

TEST_F(ValidationRuns, EveryJobAndResultIsFreedOnceWhenTheResultPassesToANewVersionThatCloses)
{
    fileinfoclass* document = Current("page.html", Fixture("faults.html"));
    ASSERT_EQ(ValidateDocument(document, kDocumentsOwnMode, 0), 0);
    // The second run replaces the first result, so the test covers a result freed by replacement
    // as well as one freed by closing.
    ASSERT_EQ(ValidateDocument(document, kDocumentsOwnMode, 0), 0);
    const int32_t result = document->ResultHandle.get();

    // The new version takes the result over; the old one keeps no claim on it.
    auto* version = new fileinfoclass(nullptr);
    ASSERT_EQ(version->CopyFrom(document, 0), 0);
    version->KeepLastMajorChange(document, u"edit");
    form_->UpdateForFileInfoChange(version, document, 0);
    form_->current = version;
    EXPECT_EQ(version->ResultHandle.get(), result);
    // -1 stands for no result. If both versions kept the handle, closing them would free it twice.
    EXPECT_EQ(document->ResultHandle.get(), -1);
    ASSERT_EQ(version->RetrieveMessages(fileinfoclass::kRetrieve), 0);
    EXPECT_GT(version->MessageCount(fileinfoclass::kCountAll), 0) << "the result still answers";

    // Closing the newest version takes the older one with it.
    prg->Volatile->ClearDocuments(volatileclass::kDeleteDocuments);
    // The form holds a bare pointer to a version that has just been deleted, so it is emptied
    // before anything asks for the current document.
    form_->current = nullptr;
    // Taken after the closing, so that the frees made by it are in the trace too.
    const std::vector<std::string> made = JobsAndResultsMade(TraceLines());
    EXPECT_EQ(made.size(), 4u) << "two jobs and their results";
    // The filter stops at the bracket, without a kind's letter, so that the free of a handle
    // already gone is found as well.
    const std::map<int, int> frees = FreesByHandle(Traced("ZOVFreeHandle("));
    for (const std::string& handle : made) {
        const auto found = frees.find(HandleNumber(handle));
        // A handle missing from the map counts as 0 frees, so a forgotten handle fails here just
        // as one freed twice does.
        EXPECT_EQ(found == frees.end() ? 0 : found->second, 1) << handle;
    }
}

TEST_F(ValidationRuns, TheJobKindFollowsTheDocumentTypeAndTheMode)
{
    struct Case {
        const char* name;
        const char* text;
        int mode;
        const char* kind;
        // Whether the value 0 goes out under 5004. The document's own mode sends none, while an
        // explicit mode 0 is sent.
        bool modeSent;
    };
    // The first three rows show the kind set by the document type or by the mode: 10 for the style
    // sheet, 14 for the script and 8 for special validation. The last two rows have the same text,
    // so the change from 8 to 6 comes from the mode alone.
    const Case cases[] = {
        {"style.css", "p { color: red; }", kDocumentsOwnMode, ",5001,10)", false},
        {"script.js", "var x = (1;", kDocumentsOwnMode, ",5001,14)", false},
        {"page.html", "<p>x", kSpecialValidation, ",5001,8)", false},
        {"full.html", "<p>x", 0, ",5001,6)", true},
    };
    for (const Case& c : cases) {
        // The search below looks through the whole trace, so lines of the case before would answer
        // for this one if they stayed.
        ClearTrace();
        fileinfoclass* document = Current(c.name, c.text);
        ASSERT_EQ(ValidateDocument(document, c.mode, 0), 0) << c.name;
        const std::vector<std::string> set = Traced("ZOVSetInteger(j");
        auto has = [&](const std::string& part) {
            return std::any_of(set.begin(), set.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(has(c.kind)) << c.name;
        EXPECT_EQ(has(",5004,0)"), c.modeSent) << c.name;
    }

    // An untitled document is named so in the job and the status text.
    ClearTrace();
    form_->statuses.clear();
    // Made by hand and not through Open, so that it has no path. It goes into the document list,
    // where TearDown finds and deletes it.
    auto* untitled = new fileinfoclass(prg->Volatile->Documents.get());
    prg->Volatile->Documents->push(untitled);
    untitled->EditDocument->setText(u"<p>new");
    ASSERT_EQ(ValidateDocument(untitled, kDocumentsOwnMode, 0), 0);
    EXPECT_EQ(form_->statuses.front().text, "Validating [Untitled]...");
    // The name is the last string set on the job, after the text lines, hence back().
    EXPECT_NE(Traced("ZOVSetStringW(j").back().find(",8000,\"[Untitled]\")"), std::string::npos);
}

TEST_F(ValidationRuns, AFileValidationShowsTheFilesOwnCountsAndPassesNoDocumentEncoding)
{
    // What the same page gives as a document.
    fileinfoclass* same = Current("same.html", Fixture("faults.html"));
    ASSERT_EQ(ValidateDocument(same, kDocumentsOwnMode, 0), 0);
    // Kept as the reference: the file run below must show the same counts after the file's path.
    const std::string counts = Utf8(ResultsSummaryText(same->ResultHandle.get()));

    // The current tab holds a clean page with a result of its own.
    fileinfoclass* current = Current("clean.html", Fixture("clean.html"));
    // Gives the current document an encoding that could leak into the file's job. If it did, the
    // count of integers set would be 3 and not 2.
    current->CodePage = 1252;
    ASSERT_EQ(ValidateDocument(current, kDocumentsOwnMode, 0), 0);
    const int32_t currentResult = current->ResultHandle.get();
    // The two runs above left status texts, summaries and trace lines. They are emptied so that
    // what follows is the file run's alone.
    form_->statuses.clear();
    form_->summaries = 0;
    ClearTrace();

    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the validation opens the file.
    std::ofstream(FilePath("faults.html"), std::ios::binary) << Fixture("faults.html");
    prg->Volatile->ExternalFile = StrStoreW(QString::fromStdString(FilePath("faults.html")));
    // No document is given. With this flag the path comes from ExternalFile, which therefore has
    // to be set first.
    ASSERT_EQ(ValidateDocument(nullptr, 0, kValidateExternalFile), 0);
    EXPECT_EQ(form_->summaries, 0) << "not the current tab's summary";
    EXPECT_EQ(form_->LastStatus(), FilePath("faults.html") + ": " + counts);
    // Searching backwards from position 0 can match at the very start only, so this asks whether
    // the text begins with the eight errors.
    EXPECT_EQ(counts.rfind("8 errors, ", 0), 0u);
    EXPECT_EQ(current->ResultHandle.get(), currentResult);
    EXPECT_TRUE(Traced("ZOVSetInteger(j").size() == 2u) << "kind and mode only, no code page";
    EXPECT_TRUE(Traced("ZOVSetFlag(j").size() == 5u) << "no unicode flag: 0x4000, 0x8000 and the three file flags";
    // No document takes over the result of a file run, so the run itself has to free it once the
    // counts are shown.
    EXPECT_EQ(Traced("ZOVFreeHandle(r").size(), 1u) << "the file's result is freed at once";
    EXPECT_EQ(Utf8(prg->Tools->LastValidateToolFile), FilePath("faults.html"));

    // Revalidation takes that file again; before any validation there is nothing to revalidate.
    ClearTrace();
    EXPECT_EQ(RevalidatePreviousDocument(), 0);
    EXPECT_EQ(Traced("ZOVRunJob(").size(), 1u);
    prg->Tools->LastValidateToolFile.setString(u"");
    EXPECT_EQ(RevalidatePreviousDocument(), 1);
    ASSERT_FALSE(form_->messages.empty());
    EXPECT_EQ(form_->messages.back().title, u"Markvane: No Previous Document");
}

TEST_F(ValidationRuns, AFailedRunKeepsThePreviousResult)
{
    fileinfoclass* document = Current("page.html", "<p>x");
    ASSERT_EQ(ValidateDocument(document, kDocumentsOwnMode, 0), 0);
    const int32_t kept = document->ResultHandle.get();
    // The setting names an engine function and the answer it is to give. The engine's -4 reaches
    // the caller as -3, the code of ValidateDocument for a failed run.
    setenv("ZOV_ENGINE_FAIL", "ZOVRunJob:-4", 1);
    ASSERT_GE(prg->Volatile->LoadDLLConfig(), 0);
    EXPECT_EQ(ValidateDocument(document, kDocumentsOwnMode, 0), -3);
    EXPECT_EQ(form_->LastStatus(), "Validation failed.");
    EXPECT_EQ(form_->statuses.back().flags, MainFormServices::kStatusRed);
    // The old handle is replaced after a run has succeeded, so the messages of the last good run
    // stay readable.
    EXPECT_EQ(document->ResultHandle.get(), kept);
    // Without the external file flag a null document is refused with -7. The current document does
    // not step in, although there is one.
    EXPECT_EQ(ValidateDocument(nullptr, kDocumentsOwnMode, 0), -7);
}

TEST_F(ValidationRuns, AToolsOutputBecomesANewVersionUnlessNothingChanged)
{
    fileinfoclass* original = Current("tool.html", "<P CLASS=\"A\">Text <B>Bold</B>\r\n<P>two");
    EditView view;
    view.setEditDocument(original->EditDocument.get());
    form_->view = &view;
    view.setCaretOffset(original->EditDocument->lineStart(1) + 2);

    ASSERT_EQ(RunProcessingTool(nullptr, zovengine::kToolLowercaseTags, kToolNewVersion), 0);
    // The new version takes the original's place in the list, and the original is reached through
    // PreviousVersion from then on.
    fileinfoclass* version = prg->Volatile->Documents->itemAs<fileinfoclass>(0);
    ASSERT_NE(version, original);
    EXPECT_EQ(version->PreviousVersion.get(), original);
    EXPECT_EQ(form_->current, version);
    // Tag and attribute names change, while the attribute's value "A" and the CR LF stay.
    EXPECT_EQ(version->EditDocument->text(), QStringLiteral("<p class=\"A\">Text <b>Bold</b>\r\n<p>two"));
    EXPECT_EQ(original->EditDocument->text(), QStringLiteral("<P CLASS=\"A\">Text <B>Bold</B>\r\n<P>two"));
    EXPECT_TRUE(version->EditDocument->isModified());
    EXPECT_FALSE(version->EditDocument->canUndo()) << "only Undo Last Major Change takes it back";
    // The label lies on the older version and names the step that led away from it.
    EXPECT_EQ(Utf8(original->ChangeLabel), Utf8(StrStoreW(EngineDisplayName(zovengine::kToolName, 1))));
    EXPECT_EQ(form_->LastStatus(), Utf8(original->ChangeLabel) + " processing completed successfully.");
    EXPECT_EQ(view.editDocument(), version->EditDocument.get());
    EXPECT_EQ(view.caretLine(), 1);
    EXPECT_EQ(view.caretColumn(), 2) << "the caret stays where it was";

    // Nothing to change: the same document stays.
    ASSERT_EQ(RunProcessingTool(nullptr, zovengine::kToolLowercaseTags, kToolNewVersion), 0);
    EXPECT_EQ(prg->Volatile->Documents->itemAs<fileinfoclass>(0), version);
    EXPECT_EQ(form_->LastStatus(), Utf8(original->ChangeLabel) + " did not change anything.");

    // Quoting counts its values, singular and plural.
    const StrStoreW quote(EngineDisplayName(zovengine::kToolName, zovengine::kToolQuoteAttributes));
    // The first text has one unquoted value. The second has three, for width, align and height,
    // and so needs the plural.
    for (const auto& [text, status] : {std::pair{"<td width=10>", " 1 attribute value quoted or changed."},
                                       std::pair{"<td width=10 align=left height=3>", " 3 attribute values quoted or changed."}}) {
        Current("quote.html", text);
        ASSERT_EQ(RunProcessingTool(nullptr, zovengine::kToolQuoteAttributes, kToolNewVersion), 0);
        EXPECT_EQ(form_->LastStatus(), Utf8(quote) + status);
    }
    EXPECT_EQ(Traced("ZOVFreeHandle(j").size(), Traced("ZOVFreeHandle(r").size()) << "every job and result freed";
}

TEST_F(ValidationRuns, AFailedToolOrUnreadableOutputLeavesTheText)
{
    const QString text = QStringLiteral("<p>Keep <b>me</b>");
    using Bend = void (*)();
    const Bend bends[] = {
        [] { g_realGetFlag = std::exchange(EngineFunctions.ZOVGetFlag, ToolFailsButSaysReplaced); },
        [] { g_realGetInteger = std::exchange(EngineFunctions.ZOVGetIntegerEZ, OutputUnreadable); },
    };
    for (Bend bend : bends) {
        // Opened before the bend is in place, so that loading runs on the engine's own answers.
        fileinfoclass* document = Current("keep.html", text.toStdString());
        bend();
        EXPECT_EQ(RunProcessingTool(nullptr, zovengine::kToolUppercaseTags, kToolNewVersion), -7);
        // Taken out before the next round, which would otherwise run with both bends and not show
        // which of them stopped the tool.
        RestoreEngine();
        // Each round adds another document, so the one under test is the last in the list and not
        // number 0.
        EXPECT_EQ(prg->Volatile->Documents->itemAs<fileinfoclass>(prg->Volatile->Documents->getCount() - 1), document);
        EXPECT_EQ(document->EditDocument->text(), text);
        EXPECT_FALSE(document->PreviousVersion);
        EXPECT_EQ(form_->statuses.back().flags, MainFormServices::kStatusRed);
        EXPECT_NE(form_->LastStatus().find(" processing encountered an error."), std::string::npos);
    }
}

TEST_F(ValidationRuns, AToolOnAFilePassesNoDocumentEncoding)
{
    fileinfoclass* current = Current("current.html", "<p>x");
    current->CodePage = 1252;
    // The hex escape ends at the '<', which is no hex digit. The single byte E9 is no valid UTF-8
    // here, so the file's encoding matters to the run.
    std::ofstream(FilePath("dropped.html"), std::ios::binary) << "<P>caf\xE9</P>\r\n";
    prg->Volatile->ExternalFile = StrStoreW(QString::fromStdString(FilePath("dropped.html")));
    ClearTrace();
    // The tool reads the file named in ExternalFile, and the current tab's text must stay as it
    // was.
    ASSERT_EQ(RunProcessingTool(nullptr, zovengine::kToolConvertTextFile, kToolExternalFile), 0);
    EXPECT_EQ(Traced("ZOVSetInteger(j").size(), 1u) << "the tool's kind only, no code page";
    EXPECT_EQ(Traced("ZOVSetFlag(j").size(), 3u) << "the three file flags, no unicode flag";
    EXPECT_EQ(Utf8(prg->Tools->LastToolFile), FilePath("dropped.html"));
    EXPECT_EQ(current->EditDocument->text(), QStringLiteral("<p>x"));
}

TEST_F(ValidationRuns, ANulInALineGoesToTheEngineAndComesBackAsACharacter)
{
    using namespace std::string_literals;
    // The s suffix makes a string with its length, so the NUL is a character of it. A plain
    // literal passed as a string would end at the "a".
    fileinfoclass* original = Current("nul.html", "<P>a\0b</P>\r\n<I>"s);
    // The length has to be given, since fromUtf16 would stop at the NUL: 3 + 1 + 1 + 1 + 4
    // characters, 2 for CR LF and 3 for the last tag make 15.
    ASSERT_EQ(original->EditDocument->text(), QString::fromUtf16(u"<P>a\0b</P>\r\n<I>", 15));
    ASSERT_EQ(RunProcessingTool(nullptr, zovengine::kToolLowercaseTags, kToolNewVersion), 0);
    fileinfoclass* version = prg->Volatile->Documents->itemAs<fileinfoclass>(0);
    ASSERT_NE(version, original);
    EXPECT_EQ(version->EditDocument->text(), QString::fromUtf16(u"<p>a\0b</p>\r\n<i>", 15));

    // A message about what follows the NUL has its own column.
    fileinfoclass* page = Current("nul-page.html", "<P>a\0b</P></X>\r\n<I>"s);
    ASSERT_EQ(page->EditDocument->text(), QString::fromUtf16(u"<P>a\0b</P></X>\r\n<I>", 19));
    ASSERT_EQ(ValidateDocument(page, kDocumentsOwnMode, kValidateSetJobFlag), 0);
    ASSERT_EQ(page->RetrieveMessages(fileinfoclass::kRetrieve), 0);
    bool found = false;
    // Lines and columns count from 1. "<P>a", the NUL, "b" and "</P>" are 10 characters, so the
    // stray tag starts in column 11. A dropped NUL would give 10.
    for (uint32_t i = 0; i < page->Messages->getCount(); ++i)
        found = found || (page->MessageAt(i)->Line == 1 && page->MessageAt(i)->CharPos == 11);
    EXPECT_TRUE(found) << "the stray </x> after the NUL";
}
