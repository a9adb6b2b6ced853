/*
 * Feeds arbitrary bytes to the engine, the file loader, the markup reader, the CSS matcher and the
 * reply reader, and aborts at the first property that does not hold. Some bodies take settings
 * from the leading bytes and use the rest as the document. Results go to Check, directly or
 * through ReadTree, CheckMessages and CheckToolAnswer. No expected output exists for random input,
 * so the properties are either limits on an answer or the agreement of two routes to the same
 * answer: a second run, another way of loading, an encode and decode.
 */
#include "FuzzTargets.h"

#include "engine/css/CssTokenizer.h"
#include "engine/css/CssValueMatcher.h"
#include "engine/css/CssValueSyntax.h"
#include "engine/script/ScriptSyntaxLoader.h"
#include "engine/shared/TextPositions.h"
#include "engine/worker/WorkerProtocol.h"
#include "engine/worker/WorkerTask.h"
#include "engine/ZovEngineApi.h"

#include "editor/UpdateReplyScript.h"
#include "foundation/ErrorStoreW.h"
#include "foundation/FileStoreW.h"
#include "foundation/OlmNodeAttributeStoreW.h"
#include "foundation/OlmNodeClassW.h"
#include "foundation/TextFileDecoding.h"
#include "platform/SystemMessageBox.h"
#include "tests/support/FileStoreLines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An unknown code page reads as ANSI after a message box; here it answers silently.
class QuietMessageBoxes {
public:
    // Setting a handler returns the one it replaces. That one is kept for the destructor, so the
    // silent answer lasts only for the scope of the object.
    QuietMessageBoxes()
        : previous_(platform::SetSystemMessageBoxHandler(
              [](void*, std::u16string_view, std::u16string_view, uint32_t) { return int(platform::IDOK); }))
    {
    }
    ~QuietMessageBoxes() { platform::SetSystemMessageBoxHandler(previous_); }

private:
    platform::SystemMessageBoxHandler previous_;
};

// Unlike assert, this also works in builds that define NDEBUG. The text goes to stderr first
// because abort does not return.
void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken invariant: %s\n", what);
        std::abort();
    }
}

// A stream over the bytes; fmemopen refuses an empty buffer, /dev/null is empty too.
FILE* OpenBytes(const uint8_t* data, size_t size)
{
    if (size == 0)
        return std::fopen("/dev/null", "rb");
    // The cast only satisfies fmemopen's signature, since mode "rb" never writes. The stream reads
    // the caller's bytes in place, so they must outlive it.
    return fmemopen(const_cast<uint8_t*>(data), size, "rb");
}

// Walks the tree the way its users do and checks that it hangs together.
void Visit(const OlmNodeClassW& node, int depth)
{
    // Children of the root have depth 1, and the extra level leaves room for content inside an
    // element at the maximum depth. Checking on entry also stops the recursion below before a
    // runaway tree can exhaust the stack.
    Check(depth <= OlmNodeClassW::MaxElementDepth + 1, "nesting limit");
    if (node.isElement()) {
        Check(node.getName() != nullptr && node.getAttributeCount() >= 1, "element without a name");
        // Starts at 1: the check above demands slot 0 of every element, and it is not read as an
        // attribute with a value. A count of 1 therefore gives no rounds.
        for (uint32_t i = 1; i < node.getAttributeCount(); ++i) {
            const OlmNodeAttributeStoreW* attribute = node.getAttribute(i);
            Check(attribute->hasValue(), "a read attribute has a value");
            // Only the lookup by name is exercised; its result is not compared with the attribute
            // at hand.
            node.getAttributeValue(attribute->getString(), int(attribute->getLength()));
        }
    } else {
        Check(node.getChildCount() == 0 && node.getAttributeCount() == 0, "content node with children");
        Check(node.getKind() != OlmNodeClassW::KindDropped, "dropped text kept");
    }
    for (uint32_t i = 0; i < node.getChildCount(); ++i) {
        const OlmNodeClassW* child = node.getChild(i);
        Check(child->getParent() == &node, "parent link");
        if (child->isElement())
            Check(node.findChild(child->getName()) != nullptr, "findChild");
        Visit(*child, depth + 1);
    }
}

// Builds a fresh tree from a loaded file and checks the result code, the error state and the
// nodes. The root itself is not passed to Visit, so the parent links of its children are checked
// here.
void ReadTree(FileStoreW& file, unsigned flags)
{
    OlmNodeClassW root;
    const int result = root.loadNodeTree(file, flags);
    Check(result >= OlmNodeClassW::UnclosedCData && result <= OlmNodeClassW::ReadEndOfFile, "result range");
    // Compares two booleans, so it fails both for an error without a report and for a report
    // without an error. ReadEndTag counts as a failure beside the negative codes. The error object
    // may be null, which reads as no error.
    Check((result < 0 || result == OlmNodeClassW::ReadEndTag) == (root.getError() && root.getError()->hasError()),
          "an error is reported exactly when the reading failed");
    if (root.getError()) {
        StrStoreW text;
        root.getError()->getErrorString(text);
    }
    for (uint32_t i = 0; i < root.getChildCount(); ++i) {
        Check(root.getChild(i)->getParent() == &root, "parent link");
        Visit(*root.getChild(i), 1);
    }
}

// UTF-16 units of every line, counted the way the engine counts them.
std::vector<int> LineLengths(std::string_view text)
{
    // Starting with one entry gives an empty text one line and a text ending in a line feed an
    // empty last line. A carriage return counts as a unit of its line: "ab\r\nc" gives 3 and 1.
    std::vector<int> lengths(1, 0);
    for (const char c : text) {
        if (c == '\n')
            lengths.push_back(0);
        else
            lengths.back() += Utf16UnitsOfLeadByte(static_cast<unsigned char>(c));
    }
    return lengths;
}

// Whatever is not one of the four checks is a tool, so a new check kind must be added here or
// CheckToolAnswer will hold it to the rules for tools.
bool IsToolKind(int32_t kind)
{
    return kind != zovengine::kValidateHtml && kind != zovengine::kValidateSpecial &&
           kind != zovengine::kValidateCss && kind != zovengine::kValidateJavaScript;
}

void CheckMessages(const WorkerResponse& response, const std::vector<int>& lines)
{
    bool generalSeen = false;
    int lastLine = 0;
    int lastCharacter = 0;
    for (const WorkerMessage& message : response.messages) {
        Check(message.type >= zovengine::kError && message.type <= zovengine::kMessage, "message type");
        // A power of two shares no bit with the number below it: 4 & 3 is 0, but 6 & 5 is 4 and
        // fails. Zero would pass that test, so it is excluded first.
        Check(message.flags != 0 && (message.flags & (message.flags - 1)) == 0 && message.flags <= zovengine::kFromEngine,
              "one source bit");
        // The sum is taken in 64 bits, so a huge offset cannot wrap around and appear to lie
        // inside the texts.
        Check(message.textLength > 0 && uint64_t(message.textOffset) + message.textLength <= response.messageTexts.size(),
              "message text");
        if (message.line == 0) {
            Check(message.character == 0 && message.span == 0, "a general message has no column");
            generalSeen = true;
            continue;
        }
        Check(!generalSeen, "general messages come last");
        Check(message.line >= 1 && size_t(message.line) <= lines.size(), "line inside the text");
        const int length = lines[size_t(message.line - 1)];
        // The column may be one past the last unit, for a message at the line's end. On a line of
        // 3 units columns 1 to 4 pass, and from column 2 the span may be at most 2.
        Check(message.character >= 1 && message.character <= length + 1, "column inside the line");
        Check(message.span >= 0 && message.character + message.span <= length + 1, "span inside the line");
        // Several messages may share one position. The zeros that both variables start with let
        // the first message pass.
        Check(message.line > lastLine || (message.line == lastLine && message.character >= lastCharacter),
              "messages in document order");
        lastLine = message.line;
        lastCharacter = message.character;
    }
}

// Many of these checks have the form "not A, or B", which reads as "if A, then B". They rule out
// contradictory answers, such as new output together with the flag for unchanged text.
void CheckToolAnswer(const WorkerRequest& request, const WorkerResponse& response)
{
    if (!IsToolKind(request.kind)) {
        Check(!response.hasOutput && response.outcomeFlags == 0 && response.failureFlags == 0, "a check has no output");
        return;
    }
    Check(response.resultFlags == 0 && response.spellRuns.empty(), "a tool has no check results");
    Check(!(response.hasOutput && (response.outcomeFlags & zovengine::kOutcomeUnchanged)), "unchanged has no output");
    Check(!response.hasOutput || response.output != request.text, "output differs from the text");
    Check(!(response.failureFlags & zovengine::kToolFailed) || (response.outcomeFlags & zovengine::kOutcomeNotReplaced),
          "a failed tool replaces nothing");
    if (response.hasOutput && (request.kind == zovengine::kToolLowercaseTags ||
                               request.kind == zovengine::kToolUppercaseTags)) {
        // Equal total size alone would miss a line feed that moved, so the lengths of the lines
        // are compared too.
        Check(response.output.size() == request.text.size() &&
                  LineLengths(response.output) == LineLengths(request.text),
              "changing the case of names keeps every line's length");
    }
    if (response.hasOutput && request.kind == zovengine::kToolRemoveTags)
        Check(response.output.size() <= request.text.size(), "removing tags adds nothing");
}

} // namespace

// Builds a request from the input, runs it in this process and checks the answer on its own, after
// encoding and against a second run.
void FuzzEngineWorker(const uint8_t* data, size_t size)
{
    static const int32_t kinds[] = {zovengine::kToolLowercaseTags, zovengine::kToolUppercaseTags,
                                    zovengine::kToolRemoveTags,    zovengine::kToolTemplate,
                                    zovengine::kValidateHtml,      zovengine::kValidateSpecial,
                                    zovengine::kValidateCss,       zovengine::kToolQuoteAttributes,
                                    zovengine::kToolTidyWithDialog, zovengine::kToolTidy,
                                    zovengine::kValidateJavaScript};
    if (size < 2)
        return;
#ifdef ZOV_SCRIPT_SYNTAX_MODULE
    // The static initializer runs once per process, on the first input long enough to get here;
    // the comma expression only gives it a value to store.
    static const bool moduleChosen = (ScriptSyntaxLoader::UseModule(ZOV_SCRIPT_SYNTAX_MODULE), true);
    (void)moduleChosen;
#endif
    WorkerRequest request;
    // The remainder picks the kind and the quotient the clean-up bits: with 11 kinds, byte 30
    // gives index 8, kToolTidyWithDialog, and quotient 2, masked to the two options. Adding or
    // moving an entry changes what the kept inputs replay.
    request.kind = kinds[data[0] % std::size(kinds)];
    request.cleanupOptions = (data[0] / std::size(kinds)) & (kCleanupIndent | kCleanupXhtml);
    request.switches = data[1];
    // Date and time are fixed so that the request depends on the input bytes alone, and a kept
    // input replays the same on another day.
    request.dateText = "2024-02-29";
    request.timeText = "23:59";
    request.text = std::string_view(reinterpret_cast<const char*>(data + 2), size - 2);

    const WorkerResponse response = WorkerTask::Run(request);
    const std::vector<int> lines = LineLengths(request.text);
    CheckMessages(response, lines);
    CheckToolAnswer(request, response);
    // A run gives its place twice, as line and column and as a byte offset. Each is checked
    // against its own measure, UTF-16 units for the column and bytes for the offset.
    for (const SpellRun& run : response.spellRuns) {
        Check(run.line >= 1 && size_t(run.line) <= lines.size() && run.character >= 1 &&
                  run.character <= lines[size_t(run.line - 1)] + 1 && run.length > 0 &&
                  run.offset + run.length <= request.text.size(),
              "spelling run inside the text");
    }

    // The answer crosses the process boundary whole, and a second run gives the same one.
    const std::string answer = WorkerProtocol::EncodeResponse(response);
    const std::optional<WorkerResponse> decoded = WorkerProtocol::DecodeResponse(answer);
    // The encoded bytes are compared, so a field the decoder loses shows up when the answer is
    // encoded again.
    Check(decoded && WorkerProtocol::EncodeResponse(*decoded) == answer, "the answer decodes");
    Check(WorkerProtocol::EncodeResponse(WorkerTask::Run(request)) == answer, "the same request, the same answer");
}

// The markup library leaks some nodes of malformed documents. The worker runs
// one document per process, so nothing accumulates; only leaks of our own count.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its name, so renaming it would drop the suppressions
    // without an error. An entry matches by part of a module's name and must change when the
    // library's file name does.
    return "leak:libtidy.so\nleak:libmozjs-102.so\n";
}

void FuzzMarkupReader(const uint8_t* data, size_t size)
{
    FileStoreW file;
    FILE* stream = OpenBytes(data, size);
    if (!stream || file.loadFileEx(stream, true, -1, FileStoreW::LoadSniffContent) != FileStoreW::LoadSucceeded)
        return;
    // Both passes read the same loaded file, so the second also shows whether the first left it
    // readable.
    ReadTree(file, OlmNodeClassW::LoadFirst | OlmNodeClassW::LoadAsChildren);
    ReadTree(file, OlmNodeClassW::LoadFirst | OlmNodeClassW::LoadAsChildren | OlmNodeClassW::LoadDropText);
}

void FuzzTextFileLoad(const uint8_t* data, size_t size)
{
    static const int32_t codePages[] = {-1, 0, 1200, 1201, 65001, 1252, 932, 12000, 65000, 50220, 20127, 12345};
    // Bits 0 to 2 are the load flags, bits 3 to 7 the code page index and bit 7 also the hint.
    // Selector 138 gives flags 2, index 17 % 12 = 5, which is 1252, and hint 1. All twelve pages
    // can be reached with either hint. An empty input uses selector 0.
    const uint8_t selector = size > 0 ? data[0] : 0;
    const int32_t codePage = codePages[(selector >> 3) % std::size(codePages)];
    const unsigned flags = selector & 0x7;
    const int32_t hint = selector >> 7;
    if (size > 0) {
        ++data;
        --size;
    }

    const QuietMessageBoxes quiet;
    FileStoreW store;
    store.setSniffHint(hint);
    FILE* stream = OpenBytes(data, size);
    Check(stream != nullptr, "stream");
    Check(store.loadFileEx(stream, true, codePage, flags) == FileStoreW::LoadSucceeded, "a readable stream loads");
    const std::vector<std::u16string> lines = LinesOf(store);
    for (const std::u16string& line : lines)
        Check(line.find_first_of(u"\r\n") == std::u16string::npos, "no line break inside a line");

    // The same bytes through the whole text and the public splitter.
    FileStoreW whole;
    whole.setSniffHint(hint);
    stream = OpenBytes(data, size);
    Check(whole.loadWholeFile(stream, codePage, flags) == FileStoreW::LoadSucceeded, "whole load");
    // The stream is closed here after loadWholeFile; no such call follows loadFileEx above.
    std::fclose(stream);
    Check(whole.getCodePage() == store.getCodePage() && whole.hasBOM() == store.hasBOM(), "same detection");
    whole.splitTextIntoLines();
    Check(LinesOf(whole) == lines, "the lines do not depend on how the text was cut");

    // UTF-16 holds every unit: written and read back, the lines stay.
    char* buffer = nullptr;
    size_t written = 0;
    // open_memstream sets the buffer and its size reliably only on a flush or close, so the stream
    // is closed before either is used. The buffer is then ours to free.
    FILE* memory = open_memstream(&buffer, &written);
    Check(store.writeFileEx(memory, 1200, 1, nullptr, 0) == FileStoreW::WriteSucceeded, "UTF-16 write");
    std::fclose(memory);
    FileStoreW again;
    stream = OpenBytes(reinterpret_cast<const uint8_t*>(buffer), written);
    Check(again.loadFileEx(stream, true, 1200, FileStoreW::LoadNoUnicodeTest) == FileStoreW::LoadSucceeded, "reload");
    // Freed only after the reload, because the stream reads this memory in place.
    std::free(buffer);
    Check(LinesOf(again) == lines, "UTF-16 round trip");

    // The store's own encoding and the sniffer on the raw bytes.
    memory = open_memstream(&buffer, &written);
    // Only run, not compared: a code page such as 1252 cannot hold every character, so no round
    // trip is promised.
    store.writeFile(memory, nullptr, 0);
    std::fclose(memory);
    std::free(buffer);
    // The copy supplies the terminating NUL that the fuzzer's bytes lack and c_str() callers rely
    // on.
    const std::string text(reinterpret_cast<const char*>(data), size);
    int32_t declared = -1;
    DetectEncodingFromContent(text.c_str(), declared, hint);
    DetectDeclaredCharset(text.c_str(), declared);
}

void FuzzCssValueSyntax(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string_view syntax = input.substr(0, cut);
    // Without a NUL the value is empty. The case needs its own branch because npos + 1 wraps to 0
    // and would make the whole input the value.
    const std::string_view value = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    const std::unique_ptr<CssSyntaxNode> tree = CssValueSyntax::Compile(syntax);
    if (!tree)
        return;
    std::vector<CssToken> tokens;
    // Binding the loop to the member keeps the whole temporary result alive until the loop ends.
    for (const CssToken& token : CssTokenizer::Tokenize(value).tokens)
        if (token.kind != CssTokenKind::kWhitespace)
            tokens.push_back(token);
    CssValueMatcher matcher(value, tokens);
    const CssValueMatcher::Result result = matcher.Match(*tree);
    const bool mismatch = result == CssValueMatcher::Result::kMismatch;
    // The index counts tokens without whitespace. It may equal their number, when the value ends
    // before the syntax is satisfied.
    Check(!mismatch || matcher.FailedAt() <= tokens.size(), "the failing token lies inside the value");
    // The second match runs on what the first left cached in the tree.
    CssValueMatcher again(value, tokens);
    Check(again.Match(*tree) == result && (!mismatch || again.FailedAt() == matcher.FailedAt()),
          "the same value, the same answer");
}

void FuzzUpdateReply(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = SplitUpdateReply(text);
    // A reply of a single line feed must therefore still give at least one line.
    Check(lines.isEmpty() == text.isEmpty(), "only an empty reply has no lines");
    qsizetype characters = 0;
    for (const QString& line : lines) {
        Check(!line.contains(QLatin1Char('\n')), "no line feed inside a line");
        characters += line.size();
        const UpdateReplyStep step = ReadUpdateReplyLine(line);
        if (step.command == UpdateReplyCommand::kNone) {
            Check(step.argument.isEmpty(), "a line that names no command has no argument");
            continue;
        }
        // The argument must be shorter than the line, since the command takes up some of it.
        Check(line.endsWith(step.argument) && step.argument.size() < line.size(),
              "the argument is the end of its own line");
    }
    // Lines are separated by at least one character each: "a\nb" gives 2 + 2 - 1 = 3, its full
    // size. The size is that of the decoded text, as invalid UTF-8 changes the count. Fewer
    // characters are allowed, for breaks that are dropped.
    Check(characters + lines.size() - 1 <= text.size(), "the lines come from the text");
}
