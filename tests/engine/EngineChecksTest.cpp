// The engine's own checks and the worker protocol, without a worker process.

#include "engine/shared/MessageCollector.h"
#include "engine/html/MarkupScanner.h"
#include "engine/shared/TextPositions.h"
#include "engine/worker/WorkerProtocol.h"
#include "engine/ZovEngineApi.h"

#include <gtest/gtest.h>

#include <string>

using namespace zovengine;

TEST(TextPositionsTest, ColumnsCountUtf16UnitsAndLinesStartAtLineFeeds)
{
    // Byte offsets: the emoji takes 3 to 6, x is 7, the two-byte letter 8 and 9, y 10, the line
    // feed 11, the tab 12 and z 13.
    const std::string text = "ab\n\xF0\x9F\x98\x80x\xC3\xA9y\n\tz";
    TextPositions positions(text);
    EXPECT_EQ(positions.LineCount(), 3);
    // A byte offset into the text with the line and UTF-16 column expected for it, both counted
    // from 1.
    struct Case {
        size_t offset;
        int line;
        int column;
    };
    for (const Case& test : {Case{0, 1, 1}, Case{2, 1, 3}, Case{3, 2, 1}, Case{7, 2, 3}, Case{8, 2, 4},
                             Case{10, 2, 5}, Case{12, 3, 1}, Case{13, 3, 2}}) {
        EXPECT_EQ(positions.LineOfOffset(test.offset), test.line) << test.offset;
        EXPECT_EQ(positions.Utf16Column(test.offset), test.column) << test.offset;
    }
    // Counted in code points the emoji is a single column, so column 2 is already x at offset 7,
    // the place that has UTF-16 column 3.
    EXPECT_EQ(positions.OffsetOfCodePointColumn(2, 2), 7u) << "a code point column past the emoji";
    EXPECT_EQ(positions.OffsetOfCodePointColumn(2, 99), 11u) << "clamped to the line's end";
    // The arguments are a begin and an end offset: bytes 3 up to 8 hold the emoji (2 units) and x
    // (1 unit), which makes 3.
    EXPECT_EQ(positions.Utf16Length(3, 8), 3);
}

TEST(MessageCollectorTest, MessagesComeInDocumentOrderWithTheirSpans)
{
    const std::string text = "<p>\n\xF0\x9F\x98\x80 <foo>x</foo>\n";
    TextPositions positions(text);
    MessageCollector messages(positions);
    // The messages are added in the reverse of the expected order, so only sorting in Finish can
    // put them right.
    messages.AddGeneral(kComment, kFromTidy, "about the document");
    // Column 3 counts code points: emoji, space, then the tag. In UTF-16 units the same place is
    // column 4, which is what the result must carry, and the span of 5 is the length of <foo>,
    // although the call passes no length.
    messages.AddAtColumn(2, 3, kError, kFromTidy, "<foo> is not recognized!");
    messages.AddAt(0, 3, kWarning, kFromMarkup, "first");
    std::string texts;
    // Finish fills texts with the message texts, and each record only holds an offset and a length
    // into it, so the two must be kept together.
    const std::vector<WorkerMessage> result = messages.Finish(texts);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(texts.substr(result[0].textOffset, result[0].textLength), "first");
    EXPECT_EQ((std::vector<int>{result[0].line, result[0].character, result[0].span}), (std::vector<int>{1, 1, 3}));
    EXPECT_EQ((std::vector<int>{result[1].line, result[1].character, result[1].span}), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(result[2].line, 0) << "messages without a place come last";
}

namespace {

using ScannedToken = std::pair<MarkupToken::Kind, std::string>;

// Each token the scanner reads from the text, with the text it covers.
std::vector<ScannedToken> ScannedTokens(const std::string& text)
{
    MarkupScanner scanner(text);
    MarkupToken token;
    std::vector<ScannedToken> seen;
    // Next refills the same token until it returns false at the end of the text. begin and end are
    // byte offsets, with end just past the token.
    while (scanner.Next(token))
        seen.emplace_back(token.kind, text.substr(token.begin, token.end - token.begin));
    return seen;
}

} // namespace

TEST(MarkupScannerTest, TokensOfAForgivingDocument)
{
    const std::string text = "<!DOCTYPE html><p class=a title='x>y' hidden>t<!-- <b> --><script>if (a<b) x='</p>';"
                             "</script><?php echo '>'; ?><img src=\"lost></p>";
    // A quoted > does not close a tag, script content runs to </script> despite the </p> in it,
    // and the instruction ends at ?> and not at the quoted >. The unclosed quote in the img tag
    // gives way at the next >, so the rest of the page is not swallowed. Joined together, the
    // tokens give back the whole text.
    const std::vector<ScannedToken> expected = {
        {MarkupToken::Declaration, "<!DOCTYPE html>"},
        {MarkupToken::StartTag, "<p class=a title='x>y' hidden>"},
        {MarkupToken::Text, "t"},
        {MarkupToken::Comment, "<!-- <b> -->"},
        {MarkupToken::StartTag, "<script>"},
        {MarkupToken::RawText, "if (a<b) x='</p>';"},
        {MarkupToken::EndTag, "</script>"},
        {MarkupToken::Instruction, "<?php echo '>'; ?>"},
        {MarkupToken::StartTag, "<img src=\"lost>"},
        {MarkupToken::EndTag, "</p>"},
    };
    EXPECT_EQ(ScannedTokens(text), expected);
}

TEST(MarkupScannerTest, APageEndingInsideRawTextEndsItsRawText)
{
    // A page being typed: its last characters open an end tag that is not there yet.
    for (const char* element : {"script", "style", "textarea", "title", "xmp"})
        for (const char* ending : {"if (a <", "a </", "a </scr"}) {
            const std::string start = std::string("<") + element + ">";
            const std::string text = start + ending;
            // The unfinished end tag stays part of the raw text: <script>a </scr gives the start
            // tag and "a </scr", with no end tag and no further token after it.
            const std::vector<ScannedToken> expected = {
                {MarkupToken::StartTag, start},
                {MarkupToken::RawText, ending},
            };
            EXPECT_EQ(ScannedTokens(text), expected) << text;
        }
}

TEST(WorkerProtocolTest, AnswersRoundTripAndDamagedOnesAreRefused)
{
    WorkerResponse response;
    response.outcomeFlags = kOutcomeUnchanged;
    response.changedCount = 3;
    response.AddGeneral(kError, kFromCss, "text");
    // An empty text must survive the round trip as a message of its own, beside one that has text.
    response.AddGeneral(kComment, kFromTidy, "");
    response.hasOutput = true;
    response.output = "a\nb";
    response.spellRuns = {{1, 4, 3, 5}};
    const std::string answer = WorkerProtocol::EncodeResponse(response);
    const std::optional<WorkerResponse> decoded = WorkerProtocol::DecodeResponse(answer);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->messages.size(), 2u);
    EXPECT_EQ(decoded->Text(decoded->messages[0]), "text");
    EXPECT_EQ(decoded->Text(decoded->messages[1]), "");
    EXPECT_EQ(decoded->output, "a\nb");
    EXPECT_EQ(decoded->spellRuns[0].offset, 3u);
    EXPECT_EQ(decoded->spellRuns[0].length, 5u);
    // Every proper prefix, including the empty one, must be refused, and so must one extra byte at
    // the end: an answer is accepted only at its exact length.
    for (size_t cut = 0; cut < answer.size(); ++cut)
        EXPECT_FALSE(WorkerProtocol::DecodeResponse(std::string_view(answer).substr(0, cut))) << cut;
    EXPECT_FALSE(WorkerProtocol::DecodeResponse(answer + "x"));
    // Encoding does not object to the false length, so the check has to be made in DecodeResponse,
    // before Text could reach past the stored characters.
    response.messages[0].textLength = 99; // a text beyond the store
    EXPECT_FALSE(WorkerProtocol::DecodeResponse(WorkerProtocol::EncodeResponse(response)));

    WorkerRequest request;
    request.kind = kToolTemplate;
    request.dateText = "today";
    const std::string text = "<p>x</p>";
    request.text = text;
    // The encoder writes only the header, and the caller appends the document text behind it.
    // DecodeRequest expects both as one run of bytes.
    const std::string bytes = WorkerProtocol::EncodeRequestHeader(request) + text;
    const std::optional<WorkerRequest> read = WorkerProtocol::DecodeRequest(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, kToolTemplate);
    EXPECT_EQ(read->dateText, "today");
    EXPECT_EQ(read->text, text);
}
