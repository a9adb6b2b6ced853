#include "engine/TidyDocument.h"

#include "engine/WorkerProtocol.h"
#include "engine/ZovEngineApi.h"

#include <tidy.h>
#include <tidybuffio.h>

#include <climits>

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
                 text ? std::string_view(text) : std::string_view()});
    }
    return no; // nothing goes to the library's own error output
}

} // namespace

TidyDocument::TidyDocument() : doc_(tidyCreate())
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

TidyDocument::~TidyDocument()
{
    tidyRelease(Doc(doc_));
}

void TidyDocument::Parse(std::string_view text, const ReportSink& sink)
{
    tidySetAppData(Doc(doc_), const_cast<ReportSink*>(&sink));
    TidyBuffer input;
    tidyBufInit(&input);
    // The buffer only reads the text; the library never writes to an attached buffer.
    tidyBufAttach(&input, reinterpret_cast<byte*>(const_cast<char*>(text.data())), uint(text.size()));
    tidyParseBuffer(Doc(doc_), &input);
    tidyBufDetach(&input);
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
    Parse(text, sink);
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
    Parse(text, sink);
    const int status = tidyCleanAndRepair(doc);
    EndReports();
    if (status < 0 || tidyErrorCount(doc) > 0)
        return std::nullopt;
    TidyBuffer output;
    tidyBufInit(&output);
    std::optional<std::string> cleaned;
    if (tidySaveBuffer(doc, &output) >= 0)
        cleaned = output.bp ? std::string(reinterpret_cast<const char*>(output.bp), output.size) : std::string();
    tidyBufFree(&output);
    return cleaned;
}
