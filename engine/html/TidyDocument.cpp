#include "engine/html/TidyDocument.h"

#include "engine/shared/AsciiText.h"
#include "engine/html/HtmlParseArena.h"
#include "engine/html/MarkupScanner.h"
#include "engine/worker/WorkerProtocol.h"
#include "engine/ZovEngineApi.h"

#include <tidy.h>
#include <tidybuffio.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

struct TidyDocument::Memory : TidyAllocator {
    HtmlParseArena arena;
};

namespace {

TidyDoc Doc(const void* doc)
{
    return static_cast<TidyDoc>(doc);
}

// The reports worth showing, as message types; 0 for the library's chatter
// (summaries, its own configuration, footnotes).
int32_t TypeOfLevel(TidyReportLevel level)
{
    switch (level) {
    case TidyInfo: return zovengine::kComment;
    case TidyWarning: return zovengine::kWarning;
    case TidyAccess: return zovengine::kMessage;
    case TidyError:
    case TidyBadDocument:
    case TidyFatal: return zovengine::kError;
    default: return 0;
    }
}

// The document's application data is the sink of the parse in progress.
Bool OnMessage(TidyMessage report)
{
    const auto* sink = static_cast<const TidyDocument::ReportSink*>(tidyGetAppData(tidyGetMessageDoc(report)));
    const TidyReportLevel level = tidyGetMessageLevel(report);
    const int32_t type = TypeOfLevel(level);
    if (sink && type != 0) {
        const char* text = tidyGetMessageDefault(report);
        (*sink)({tidyGetMessageLine(report), tidyGetMessageColumn(report), type,
                 level == TidyAccess ? uint32_t(zovengine::kFromAccessibility) : uint32_t(zovengine::kFromTidy),
                 tidyGetMessageCode(report), text ? std::string_view(text) : std::string_view()});
    }
    return no; // nothing goes to the library's own error output
}

// The library's many small blocks (a node, a name, an attribute) come from
// an arena, which gives each its size and no more; the system allocator's
// own header and rounding would nearly double a tree of small blocks.
TidyDocument::Memory& MemoryOf(TidyAllocator* allocator)
{
    return *static_cast<TidyDocument::Memory*>(allocator);
}

void* TIDY_CALL Allocate(TidyAllocator* allocator, size_t bytes)
{
    return MemoryOf(allocator).arena.Allocate(bytes);
}

void* TIDY_CALL Reallocate(TidyAllocator* allocator, void* block, size_t bytes)
{
    return MemoryOf(allocator).arena.Reallocate(block, bytes);
}

void TIDY_CALL Free(TidyAllocator* allocator, void* block)
{
    MemoryOf(allocator).arena.Deallocate(block);
}

// The library assumes its allocations succeed; the arena sends a failure
// where a failed operator new goes (the worker's new-handler ends it with its
// out-of-memory status). A panic is a failure the library cannot go on from.
void TIDY_CALL Panic(TidyAllocator*, ctmbstr)
{
    if (const std::new_handler handler = std::get_new_handler())
        handler();
    std::fputs("The markup library could not go on.\n", stderr);
    std::abort();
}

// A quick bound on the attributes of the tags: the words between a "<" and
// the next ">" (quoted spaces only make it larger). Most documents end here
// without being tokenized a second time.
bool MayHoldCrowdedTag(std::string_view text)
{
    size_t words = 0;
    bool inTag = false;
    bool inWord = false;
    for (const char c : text) {
        if (c == '<') {
            inTag = true;
            words = 0;
            inWord = false;
        } else if (c == '>') {
            inTag = false;
        } else if (inTag) {
            const bool space = AsciiText::IsSpace(c);
            if (!space && !inWord && ++words > TidyDocument::kAttributesChecked)
                return true;
            inWord = !space;
        }
    }
    return false;
}

struct CrowdedTag {
    size_t tag;   // offset of the "<"
    size_t begin; // of the first attribute not checked
    size_t end;   // after the last attribute
    size_t count; // attributes in all
};

std::vector<CrowdedTag> FindCrowdedTags(std::string_view text)
{
    std::vector<CrowdedTag> tags;
    if (!MayHoldCrowdedTag(text))
        return tags;
    MarkupScanner scanner(text);
    MarkupToken token;
    while (scanner.Next(token)) {
        if (token.kind != MarkupToken::StartTag || token.attributes.size() <= TidyDocument::kAttributesChecked)
            continue;
        tags.push_back({token.begin, token.attributes[TidyDocument::kAttributesChecked].nameOffset,
                        token.attributes.back().End(), token.attributes.size()});
    }
    return tags;
}

// Every code point of the range becomes one space and line feeds stay, so the
// library's lines and code point columns are those of the original text.
void AppendBlanked(std::string& out, std::string_view range)
{
    for (const char c : range) {
        if (c == '\n')
            out += '\n';
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            out += ' ';
    }
}

// The 1-based line and code point column of an offset, walking on from the previous answer.
class ColumnWalker {
public:
    explicit ColumnWalker(std::string_view text) : text_(text) {}
    std::pair<int, int> At(size_t offset)
    {
        for (; pos_ < offset && pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                column_ = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++column_;
            }
        }
        return {line_, column_};
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

const TidyAllocatorVtbl kAllocatorFunctions = {Allocate, Reallocate, Free, Panic};

std::unique_ptr<TidyDocument::Memory> NewMemory()
{
    auto memory = std::make_unique<TidyDocument::Memory>();
    memory->vtbl = &kAllocatorFunctions;
    return memory;
}

} // namespace

TidyDocument::TidyDocument() : memory_(NewMemory()), doc_(tidyCreateWithAllocator(memory_.get()))
{
    TidyDoc doc = Doc(doc_);
    tidySetMessageCallback(doc, OnMessage);
    tidyOptSetInt(doc, TidyShowErrors, INT_MAX);
    tidyOptSetBool(doc, TidyShowWarnings, yes);
    tidyOptSetBool(doc, TidyShowInfo, yes);
    tidyOptSetBool(doc, TidyQuiet, yes);
    // Tabs count one column, as the editor counts them.
    tidyOptSetInt(doc, TidyTabSize, 1);
    tidySetCharEncoding(doc, "utf8");
}

std::atomic<bool> TidyDocument::leftToProcessEnd_ = false;

void TidyDocument::LeaveToProcessEnd()
{
    leftToProcessEnd_ = true;
}

TidyDocument::~TidyDocument()
{
    if (!leftToProcessEnd_)
        tidyRelease(Doc(doc_));
}

bool TidyDocument::Parse(std::string_view text, const ReportSink& sink, bool blankCrowded)
{
    const std::vector<CrowdedTag> crowded = FindCrowdedTags(text);
    std::string blanked;
    if (!crowded.empty()) {
        ColumnWalker walker(text);
        for (const CrowdedTag& tag : crowded) {
            const auto [line, column] = walker.At(tag.tag);
            const std::string count = std::to_string(tag.count);
            const std::string checked = std::to_string(kAttributesChecked);
            if (blankCrowded)
                sink({line, column, zovengine::kWarning, zovengine::kFromEngine, 0,
                      "This tag has " + count + " attributes; only the first " + checked +
                          " were checked. Real elements need far fewer."});
            else
                sink({line, column, zovengine::kError, zovengine::kFromEngine, 0,
                      "This tag has " + count + " attributes, more than the clean-up can handle (" + checked +
                          "); remove the ones it does not need."});
        }
        if (!blankCrowded)
            return false;
        blanked.reserve(text.size());
        size_t copied = 0;
        for (const CrowdedTag& tag : crowded) {
            blanked.append(text.substr(copied, tag.begin - copied));
            AppendBlanked(blanked, text.substr(tag.begin, tag.end - tag.begin));
            copied = tag.end;
        }
        blanked.append(text.substr(copied));
        text = blanked;
    }
    // The library drops a NUL without counting its column; a replacement
    // character in its place keeps the columns after it (the clean-up drops it as before).
    std::string withoutNuls;
    if (blankCrowded && text.find('\0') != std::string_view::npos) {
        withoutNuls.reserve(text.size() + 64);
        for (const char c : text) {
            if (c == '\0')
                withoutNuls += "\xEF\xBF\xBD";
            else
                withoutNuls += c;
        }
        text = withoutNuls;
    }
    tidySetAppData(Doc(doc_), const_cast<ReportSink*>(&sink));
    TidyBuffer input;
    tidyBufInitWithAllocator(&input, memory_.get());
    // The buffer only reads the text; the library never writes to an attached buffer.
    tidyBufAttach(&input, reinterpret_cast<byte*>(const_cast<char*>(text.data())), uint(text.size()));
    tidyParseBuffer(Doc(doc_), &input);
    tidyBufDetach(&input);
    return true;
}

void TidyDocument::EndReports()
{
    tidySetAppData(Doc(doc_), nullptr);
}

void TidyDocument::Diagnose(std::string_view text, bool accessibility, bool repairAdvice, const ReportSink& sink)
{
    TidyDoc doc = Doc(doc_);
    tidyOptSetInt(doc, TidyAccessibilityCheckLevel, accessibility ? 1 : 0);
    // HTML allows autonomous custom elements ("<my-widget>"); the library calls them errors unless told.
    tidyOptSetInt(doc, TidyUseCustomTags, TidyCustomBlocklevel);
    Parse(text, sink, true);
    if (accessibility || repairAdvice)
        tidyCleanAndRepair(doc); // the accessibility checks look at the repaired tree
    tidyRunDiagnostics(doc);
    EndReports();
}

std::optional<std::string> TidyDocument::Clean(std::string_view text, uint32_t cleanupOptions, const ReportSink& sink)
{
    TidyDoc doc = Doc(doc_);
    tidyOptParseValue(doc, "indent", (cleanupOptions & kCleanupIndent) ? "auto" : "no");
    tidyOptSetBool(doc, TidyXhtmlOut, (cleanupOptions & kCleanupXhtml) ? yes : no);
    tidyOptSetInt(doc, TidyWrapLen, 0);
    tidyOptSetInt(doc, TidyNewline, TidyLF);
    tidyOptSetBool(doc, TidyMark, no);
    if (!Parse(text, sink, false))
        return std::nullopt;
    const int status = tidyCleanAndRepair(doc);
    EndReports();
    if (status < 0 || tidyErrorCount(doc) > 0)
        return std::nullopt;
    TidyBuffer output;
    tidyBufInitWithAllocator(&output, memory_.get());
    std::optional<std::string> cleaned;
    if (tidySaveBuffer(doc, &output) >= 0)
        cleaned = output.bp ? std::string(reinterpret_cast<const char*>(output.bp), output.size) : std::string();
    tidyBufFree(&output);
    return cleaned;
}
