#pragma once
// One run of the markup library over a document: its reports as messages,
// and for the clean-up tools its repaired document.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TidyDocument {
public:
    // line and column (code points, tab = 1) are 1-based; 0 when the report has no position.
    struct Report {
        int line = 0;
        int column = 0;
        int32_t type = 0;     // message type 1 to 4
        uint32_t source = 0;  // kFromTidy or kFromAccessibility
        unsigned code = 0;    // the library's report code; 0 for the engine's own notices
        std::string_view text; // valid during the call of the sink
    };
    using ReportSink = std::function<void(Report&&)>;

    // The markup library compares every attribute of a tag with every other
    // one, so a tag with many thousands would take minutes. It sees only the
    // first ones; the rest become blanks that keep every line and column.
    static constexpr size_t kAttributesChecked = 100;
    // The library recurses per nesting level: the stack of a thread that runs
    // it, deep enough for deep documents.
    static constexpr size_t kStackSize = size_t(256) * 1024 * 1024;

    // For a process that ends once its run has answered: the library's
    // documents are left to the end of the process, which returns their
    // memory at once, where freeing a large tree node by node takes a tenth
    // of the run.
    static void LeaveToProcessEnd();

    // Where the library's blocks of one document come from.
    struct Memory;

    TidyDocument();
    ~TidyDocument();
    TidyDocument(const TidyDocument&) = delete;
    TidyDocument& operator=(const TidyDocument&) = delete;

    // Parses and diagnoses the text, handing every report to the sink;
    // `repairAdvice` adds the warnings of the repair pass (HTML5's removed
    // elements and attributes, proprietary attributes).
    void Diagnose(std::string_view text, bool accessibility, bool repairAdvice, const ReportSink& sink);
    // Parses and repairs the text; the repaired document, or nothing when
    // the library refuses to write one for errors it cannot repair.
    std::optional<std::string> Clean(std::string_view text, uint32_t cleanupOptions, const ReportSink& sink);

private:
    // false when the text holds a tag the library must not see whole and
    // `blankCrowded` is false (the clean-up would lose attributes).
    bool Parse(std::string_view text, const ReportSink& sink, bool blankCrowded);
    void EndReports();

    std::unique_ptr<Memory> memory_;
    const void* doc_; // the library's document
    static std::atomic<bool> leftToProcessEnd_;
};
