#pragma once
// Validation of an HTML or XHTML document: the markup library's messages,
// plus the engine's own checks in one pass over the markup: nesting depth,
// XHTML's stricter rules, the style sheets and scripts inside the document,
// server-side PHP blocks, and the text runs for the spelling check.

#include "engine/html/HtmlTreeCheck.h"
#include "engine/shared/MessageCollector.h"
#include "engine/html/PhpMask.h"
#include "engine/shared/TextPositions.h"
#include "engine/worker/WorkerProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MarkupToken;

class HtmlChecker {
public:
    // Deeper nesting ends the check at that tag: the markup library's cost
    // grows with depth times document size.
    static constexpr size_t kDepthLimit = 1000;
    // Text handed to the spelling check, at most.
    static constexpr size_t kSpellTextLimit = 4 * 1024 * 1024;

    HtmlChecker(TextPositions& positions, uint32_t switches, MessageCollector& messages)
        : positions_(positions), text_(positions.Text()), switches_(switches), messages_(messages)
    {
    }

    // The document's file name: ".xhtml" and ".xht" pages follow XML's syntax.
    void SetDocumentName(std::string name) { documentName_ = std::move(name); }
    void Run();

    // kResultHasPhp when the document holds PHP and the PHP check is off.
    uint32_t ResultFlags() const { return resultFlags_; }
    std::vector<SpellRun> TakeSpellRuns() { return std::move(spellRuns_); }

    static bool LooksLikeXhtml(std::string_view text);
    static bool IsNamedHtml(std::string_view name);
    // True for a page read by XML rules: an XHTML file name or an XML declaration.
    static bool IsXmlDocument(std::string_view name, std::string_view text);

private:
    // A style sheet, a declaration list or a script of the page: checked
    // apart from the markup, meanwhile the markup library runs.
    struct EmbeddedCode {
        enum class Language : uint8_t { StyleSheet, Declarations, ClassicScript, ModuleScript, Php };
        Language language;
        std::string_view code;
        size_t offset;
    };

    // Text the checks do not judge: a PHP block, or a tag or script that holds one.
    struct Span {
        size_t begin;
        size_t end;
    };

    struct OpenElement {
        std::string name; // lower case
        size_t offset;    // of the name in the start tag
        size_t length;
    };

    void MaskPhp();
    bool HoldsPhp(size_t begin, size_t end);
    void MergeOpaque();
    bool InOpaque(size_t begin, size_t end) const;
    bool LineIsOpaque(int line) const;
    void ScanMarkup();
    void RunMarkupLibrary(std::string_view text);
    void CheckEmbeddedCode(MessageCollector& messages) const;
    void AddFindings(const std::vector<struct HtmlFinding>& findings);
    void CheckStartTag(const MarkupToken& token, const std::string& lowerName);
    void NoteCrowdedTag(const MarkupToken& token);
    void CheckEmbedded(const MarkupToken& token);
    void CheckEndTagSyntax(const MarkupToken& token);
    void CheckTableText(const MarkupToken& token, const std::string& parent);
    void AddSpellRun(size_t begin, size_t end);
    void ReportOmittedEndTag(const OpenElement& element);
    void ReportError(size_t offset, size_t length, std::string text);
    bool On(uint32_t check) const { return (switches_ & check) != 0; }

    TextPositions& positions_;
    std::string_view text_;
    uint32_t switches_;
    MessageCollector& messages_;
    std::string documentName_;
    std::vector<PhpMask::Block> php_;
    std::string masked_; // the text with its PHP blocks blanked, when it has any
    size_t nextBlock_ = 0;
    std::vector<Span> opaque_; // in order, not overlapping
    bool xhtml_ = false;
    size_t checkedLength_ = 0; // the markup library sees the text up to here
    uint32_t resultFlags_ = 0;
    std::vector<SpellRun> spellRuns_;
    std::vector<HtmlTreeCheck::CrowdedTag> crowded_; // tags the parser sees only in part
    std::vector<EmbeddedCode> embedded_;
    size_t spellText_ = 0;
    bool scriptIsJavaScript_ = false;
    bool scriptIsModule_ = false;
};
