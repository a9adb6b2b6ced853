#include "engine/html/HtmlChecker.h"

#include "engine/css/CssChecker.h"
#include "engine/shared/EngineVocabulary.h"
#include "engine/html/HtmlTreeCheck.h"
#include "engine/html/MarkupScanner.h"
#include "engine/shared/MessageQuotes.h"
#include "engine/script/ScriptChecker.h"
#include "engine/script/ScriptSyntaxLoader.h"
#include "engine/html/TidyDocument.h"
#include "engine/html/TidyMessagePolicy.h"
#include "engine/worker/WorkerThread.h"
#include "engine/ZovEngineApi.h"

#include <malloc.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

using zovengine::kError;
using zovengine::kFromMarkup;
using zovengine::kWarning;

// How much of the document's start decides whether it is XHTML.
constexpr size_t kPrologLength = 64 * 1024;

bool HasUpperCase(std::string_view name)
{
    return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool HasLetter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || uint8_t(c) >= 0x80; });
}

bool IsJavaScriptType(std::string_view type)
{
    const std::string lower = MarkupScanner::Lower(type);
    return lower.empty() || lower == "module" || lower.find("javascript") != std::string::npos ||
           lower.find("ecmascript") != std::string::npos;
}

const MarkupAttribute* FindAttribute(const MarkupToken& token, std::string_view name)
{
    for (const MarkupAttribute& attribute : token.attributes) {
        if (MarkupScanner::EqualsNoCase(attribute.name, name))
            return &attribute;
    }
    return nullptr;
}

// The names a message puts in quotes or angle brackets: "foo", <p>.
std::unordered_set<std::string> QuotedNames(std::string_view text)
{
    std::unordered_set<std::string> names;
    for (size_t i = 0; i < text.size(); ++i) {
        const char open = text[i];
        if (open != '"' && open != '<')
            continue;
        const char close = open == '"' ? '"' : '>';
        size_t begin = i + 1;
        if (begin < text.size() && text[begin] == '/')
            ++begin;
        const size_t end = text.find(close, begin);
        if (end == std::string_view::npos)
            break;
        std::string name = MarkupScanner::Lower(text.substr(begin, end - begin));
        if (name.size() > 2 && name.front() == '<' && name.back() == '>')
            name = name.substr(name[1] == '/' ? 2 : 1, name.size() - (name[1] == '/' ? 3 : 2));
        if (!name.empty() && name.size() < 64 && name.find(' ') == std::string::npos)
            names.insert(name);
        i = open == '"' ? end : i;
    }
    return names;
}

} // namespace

bool HtmlChecker::IsNamedHtml(std::string_view name)
{
    const std::string lower = MarkupScanner::Lower(name);
    return lower.ends_with(".html") || lower.ends_with(".htm");
}

bool HtmlChecker::IsXmlDocument(std::string_view name, std::string_view text)
{
    const std::string lower = MarkupScanner::Lower(name);
    if (lower.ends_with(".xhtml") || lower.ends_with(".xht"))
        return true;
    // A page named .html is HTML whatever it starts with, as browsers read it.
    if (IsNamedHtml(name))
        return false;
    const size_t first = text.substr(0, kPrologLength).find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return first != std::string_view::npos && text.compare(first, 5, "<?xml") == 0;
}

bool HtmlChecker::LooksLikeXhtml(std::string_view text)
{
    const std::string prolog = MarkupScanner::Lower(text.substr(0, kPrologLength));
    const size_t first = prolog.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && prolog.compare(first, 5, "<?xml") == 0)
        return true;
    const size_t doctype = prolog.find("<!doctype");
    if (doctype != std::string::npos) {
        const size_t end = prolog.find('>', doctype);
        return prolog.substr(doctype, end == std::string::npos ? std::string::npos : end - doctype).find("xhtml") !=
               std::string::npos;
    }
    const size_t html = prolog.find("<html");
    if (html == std::string::npos)
        return false;
    const size_t end = prolog.find('>', html);
    return prolog.substr(html, end == std::string::npos ? std::string::npos : end - html)
               .find("http://www.w3.org/1999/xhtml") != std::string::npos;
}

void HtmlChecker::Run()
{
    MaskPhp();
    // Browsers read a page named .html as HTML even under an XHTML doctype, so XHTML's
    // stricter spelling (lower case, quoted values, end tags) is not asked of it.
    xhtml_ = LooksLikeXhtml(text_) && !IsNamedHtml(documentName_);
    checkedLength_ = text_.size();
    ScanMarkup();
    MergeOpaque();
    // With the worker's generous heap top the heap never gives back by itself
    // what the scan freed, and each of the trees that follow is a peak of the run.
    malloc_trim(0);
    if (On(kCheckMarkupErrors | kCheckTidyAdvice | kCheckAccessibility))
        RunMarkupLibrary(text_.substr(0, checkedLength_));
    else
        CheckEmbeddedCode(messages_);
}

void HtmlChecker::CheckEmbeddedCode(MessageCollector& messages) const
{
    using Language = EmbeddedCode::Language;
    for (const EmbeddedCode& embedded : embedded_) {
        if (messages.Full())
            return;
        switch (embedded.language) {
        case Language::StyleSheet: CssChecker(messages).CheckStyleSheet(embedded.code, embedded.offset); break;
        case Language::Declarations: CssChecker(messages).CheckDeclarations(embedded.code, embedded.offset); break;
        case Language::ClassicScript:
        case Language::ModuleScript:
            ScriptChecker(messages,
                          embedded.language == Language::ModuleScript ? ScriptChecker::Language::ModuleScript
                                                                      : ScriptChecker::Language::ClassicScript,
                          On(kCheckJsLint))
                .Check(embedded.code, embedded.offset);
            break;
        case Language::Php:
            ScriptChecker(messages, ScriptChecker::Language::Php, false).Check(embedded.code, embedded.offset);
            break;
        }
    }
}

void HtmlChecker::AddFindings(const std::vector<HtmlFinding>& findings)
{
    for (const HtmlFinding& finding : findings) {
        if (messages_.Full())
            return;
        if (!InOpaque(finding.offset, finding.offset + finding.length))
            messages_.AddAt(finding.offset, finding.length, finding.type, kFromMarkup, finding.text);
    }
}

void HtmlChecker::ReportError(size_t offset, size_t length, std::string text)
{
    messages_.AddAt(offset, length, kError, kFromMarkup, text);
}

void HtmlChecker::RunMarkupLibrary(std::string_view text)
{
    struct Kept {
        int line;
        int column;
        int32_t type;
        uint32_t source;
        bool shownAlone; // only where our checks say nothing on its line
        std::string text;
    };
    // The page is parsed twice, into the tree our checks walk and with the
    // markup library, each on a thread of its own for a small page, one
    // after the other on one thread for a larger one. The style sheets and
    // scripts of the page are checked here, where the script parser, made
    // once per thread, is kept between runs: on a small page meanwhile, so
    // its start-up overlaps the parses. On a larger page each of the two
    // trees is a peak of the run, and a script parser started for the page
    // is added to neither: the code is checked once both are gone, and the
    // parser ends after it.
    std::optional<HtmlTreeCheck> tree;
    const auto startTree = [&] {
        tree.emplace(text, IsXmlDocument(documentName_, text_), On(kCheckMarkupErrors),
                     On(kCheckMarkupErrors), std::move(crowded_));
    };
    // A smaller page's two parses run at once, their trees together taking
    // little; larger pages take turns, as each tree takes many times the page
    // (the two together about 20 times, against 10 for the larger alone).
    const bool together = text.size() < kTreesInTurnFrom;
    if (together)
        startTree();
    std::vector<HtmlFinding> findings;
    std::vector<Kept> reports;
    {
        const WorkerThread library(TidyDocument::kStackSize, [&] {
            if (!together) {
                startTree();
                findings = tree->Take();
            }
            TidyDocument tidy;
            tidy.Diagnose(text, On(kCheckAccessibility), On(kCheckTidyAdvice), [&](TidyDocument::Report&& report) {
                using Verdict = TidyMessagePolicy::Verdict;
                const Verdict verdict =
                    report.source == zovengine::kFromTidy ? TidyMessagePolicy::For(report.code) : Verdict::Keep;
                // The switch of the library's messages leaves the engine's own notices alone.
                const bool wanted = report.source == zovengine::kFromAccessibility ? On(kCheckAccessibility)
                                    : report.source == zovengine::kFromTidy
                                        ? On(kCheckTidyAdvice) && verdict != Verdict::Drop
                                        : true;
                if (wanted && reports.size() < MessageCollector::kMessageLimit)
                    reports.push_back({report.line, report.column, report.type, report.source,
                                       verdict == Verdict::DropWhenCovered, std::string(report.text)});
            });
        });
        if (together)
            CheckEmbeddedCode(messages_);
    }
    if (together) {
        findings = tree->Take();
    } else {
        CheckEmbeddedCode(messages_);
        ScriptSyntaxLoader::End();
    }
    AddFindings(findings);

    // The library's report of a construct our own checks named on the same line says nothing new.
    std::unordered_map<int, std::unordered_set<std::string>> named; // line -> names in our messages
    for (const HtmlFinding& finding : findings) {
        auto& names = named[positions_.LineOfOffset(finding.offset)];
        names.merge(QuotedNames(finding.text));
    }
    for (const Kept& report : reports) {
        if (report.source != zovengine::kFromAccessibility) {
            const auto line = named.find(report.line);
            if (LineIsOpaque(report.line) || (report.shownAlone && line != named.end()))
                continue;
            if (line != named.end()) {
                const auto names = QuotedNames(report.text);
                if (std::any_of(names.begin(), names.end(), [&](const std::string& name) { return line->second.contains(name); }))
                    continue;
            }
        }
        messages_.AddAtColumn(report.line, report.column, report.type, report.source, report.text);
    }
}

void HtmlChecker::ReportOmittedEndTag(const OpenElement& element)
{
    if (xhtml_ && On(kCheckMarkupErrors) && EngineVocabulary::EndTagMayBeOmitted(element.name))
        ReportError(element.offset - 1, element.length + 1,
                    "The end tag of \"" + element.name + "\" is missing; XHTML requires it.");
}

void HtmlChecker::CheckStartTag(const MarkupToken& token, const std::string& lowerName)
{
    if (!xhtml_ || !On(kCheckMarkupErrors))
        return;
    if (HasUpperCase(token.name))
        ReportError(token.nameOffset, token.name.size(),
                    "Element names must be in lower case in XHTML: \"" + std::string(token.name) + "\".");
    for (const MarkupAttribute& attribute : token.attributes) {
        const std::string name(attribute.name);
        if (HasUpperCase(attribute.name))
            ReportError(attribute.nameOffset, name.size(),
                        "Attribute names must be in lower case in XHTML: \"" + name + "\".");
        if (!attribute.hasValue)
            ReportError(attribute.nameOffset, name.size(),
                        "Attribute \"" + name + "\" has no value; XHTML requires " + name + "=\"" + name + "\".");
        else if (attribute.quote == 0)
            ReportError(attribute.valueOffset, attribute.value.size(),
                        "The value of attribute \"" + name + "\" must be quoted in XHTML.");
    }
    if (EngineVocabulary::IsVoidElement(lowerName) && !token.selfClosing)
        ReportError(token.begin, token.end - token.begin,
                    "The empty element \"" + lowerName + "\" must end with \"/>\" in XHTML.");
}

void HtmlChecker::NoteCrowdedTag(const MarkupToken& token)
{
    if (token.attributes.size() <= HtmlTreeCheck::kAttributeLimit)
        return;
    crowded_.push_back({token.attributes[HtmlTreeCheck::kAttributeLimit].nameOffset, token.attributes.back().End()});
}

// An end tag holds its name alone.
void HtmlChecker::CheckEndTagSyntax(const MarkupToken& token)
{
    if (On(kCheckMarkupErrors) && !token.attributes.empty())
        ReportError(token.attributes.front().nameOffset, token.attributes.back().End() - token.attributes.front().nameOffset,
                    "An end tag cannot have attributes: " + QuotedEndTag(token.name) + " takes none.");
    else if (On(kCheckMarkupErrors) && token.selfClosing)
        ReportError(token.end - 2, 1,
                    "Stray \"/\" at the end of the end tag " + QuotedEndTag(token.name) + "; remove it.");
}

// Text directly inside a table, outside its cells, is moved before the table
// by every browser: the author meant it for a cell or a caption.
void HtmlChecker::CheckTableText(const MarkupToken& token, const std::string& parent)
{
    if (!On(kCheckMarkupErrors) || !EngineVocabulary::HoldsOnlyTableParts(parent))
        return;
    const std::string_view text = text_.substr(token.begin, token.end - token.begin);
    const size_t first = text.find_first_not_of(" \t\r\n\f");
    if (first == std::string_view::npos)
        return;
    const size_t last = text.find_last_not_of(" \t\r\n\f");
    ReportError(token.begin + first, last - first + 1,
                "Text cannot stand directly inside " + QuotedTag(parent) +
                    "; browsers move it before the table. Put it in a cell or a caption.");
}

void HtmlChecker::CheckEmbedded(const MarkupToken& token)
{
    if (On(kCheckCss)) {
        if (const MarkupAttribute* style = FindAttribute(token, "style"); style && style->hasValue)
            embedded_.push_back({EmbeddedCode::Language::Declarations, style->value, style->valueOffset});
    }
}

void HtmlChecker::MaskPhp()
{
    php_ = PhpMask::Find(text_, PhpMask::IsPhpName(documentName_));
    if (php_.empty())
        return;
    if (On(kCheckPhp)) {
        for (const PhpMask::Block& block : php_)
            embedded_.push_back({EmbeddedCode::Language::Php,
                                 text_.substr(block.codeBegin, block.codeEnd - block.codeBegin), block.codeBegin});
    } else {
        resultFlags_ |= zovengine::kResultHasPhp;
    }
    masked_ = PhpMask::Blank(text_, php_);
    text_ = masked_;
    for (const PhpMask::Block& block : php_)
        opaque_.push_back({block.begin, block.end});
}

// The tokens come in the order of the text, so one pass over the blocks serves them all.
bool HtmlChecker::HoldsPhp(size_t begin, size_t end)
{
    while (nextBlock_ < php_.size() && php_[nextBlock_].end <= begin)
        ++nextBlock_;
    return nextBlock_ < php_.size() && php_[nextBlock_].begin < end;
}

void HtmlChecker::MergeOpaque()
{
    if (opaque_.empty())
        return;
    std::sort(opaque_.begin(), opaque_.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    std::vector<Span> merged;
    for (const Span& span : opaque_) {
        if (!merged.empty() && span.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, span.end);
        else
            merged.push_back(span);
    }
    opaque_ = std::move(merged);
}

bool HtmlChecker::InOpaque(size_t begin, size_t end) const
{
    const auto after = std::upper_bound(opaque_.begin(), opaque_.end(), begin,
                                        [](size_t offset, const Span& span) { return offset < span.end; });
    return after != opaque_.end() && after->begin < std::max(end, begin + 1);
}

// The library's reports carry lines only in effect: a line that holds PHP is left to the PHP check.
bool HtmlChecker::LineIsOpaque(int line) const
{
    return !opaque_.empty() && line >= 1 && line <= positions_.LineCount() &&
           InOpaque(positions_.LineStart(line), positions_.LineEnd(line));
}

void HtmlChecker::AddSpellRun(size_t begin, size_t end)
{
    if (!On(kCheckSpelling) || spellText_ >= kSpellTextLimit)
        return;
    const std::string_view run = text_.substr(begin, std::min(end - begin, kSpellTextLimit - spellText_));
    if (!HasLetter(run))
        return;
    spellText_ += run.size();
    spellRuns_.push_back({positions_.LineOfOffset(begin), positions_.Utf16Column(begin), begin, run.size()});
}

void HtmlChecker::ScanMarkup()
{
    MarkupScanner scanner(text_);
    MarkupToken token;
    std::vector<OpenElement> open;
    std::unordered_map<std::string, size_t> openCount; // open elements by name, so stray end tags cost nothing
    auto pop = [&] {
        if (--openCount[open.back().name] == 0)
            openCount.erase(open.back().name);
        open.pop_back();
    };

    while (scanner.Next(token) && !messages_.Full()) {
        switch (token.kind) {
        case MarkupToken::StartTag: {
            std::string name = MarkupScanner::Lower(token.name);
            if (HoldsPhp(token.begin, token.end)) {
                opaque_.push_back({token.begin, token.end});
            } else {
                CheckStartTag(token, name);
                CheckEmbedded(token);
            }
            NoteCrowdedTag(token);
            if (name == "script") {
                const MarkupAttribute* type = FindAttribute(token, "type");
                scriptIsJavaScript_ = !type || IsJavaScriptType(type->value);
                scriptIsModule_ = type && MarkupScanner::EqualsNoCase(type->value, "module");
            }
            if (EngineVocabulary::IsVoidElement(name) || token.selfClosing)
                break;
            while (!open.empty() && EngineVocabulary::IsClosedByStartTag(open.back().name, name)) {
                ReportOmittedEndTag(open.back());
                pop();
            }
            ++openCount[name];
            open.push_back({std::move(name), token.nameOffset, token.name.size()});
            if (open.size() > kDepthLimit) {
                ReportError(token.begin, token.end - token.begin,
                            "Elements are nested more than " + std::to_string(kDepthLimit) +
                                " levels deep; the document was checked only up to here.");
                checkedLength_ = token.begin;
                return;
            }
            break;
        }
        case MarkupToken::EndTag: {
            const std::string name = MarkupScanner::Lower(token.name);
            CheckEndTagSyntax(token);
            if (xhtml_ && On(kCheckMarkupErrors) && HasUpperCase(token.name))
                ReportError(token.nameOffset, token.name.size(),
                            "Element names must be in lower case in XHTML: \"" + std::string(token.name) + "\".");
            if (!openCount.contains(name))
                break;
            while (open.back().name != name) {
                ReportOmittedEndTag(open.back());
                pop();
            }
            pop();
            break;
        }
        case MarkupToken::RawText: {
            const std::string_view content = text_.substr(token.begin, token.end - token.begin);
            if (HoldsPhp(token.begin, token.end)) {
                // What the block prints completes the code; the PHP check has the block itself.
            } else if (MarkupScanner::EqualsNoCase(token.name, "style")) {
                if (On(kCheckCss))
                    embedded_.push_back({EmbeddedCode::Language::StyleSheet, content, token.begin});
            } else if (MarkupScanner::EqualsNoCase(token.name, "script")) {
                if (On(kCheckJavaScript) && scriptIsJavaScript_)
                    embedded_.push_back({scriptIsModule_ ? EmbeddedCode::Language::ModuleScript
                                                         : EmbeddedCode::Language::ClassicScript,
                                         content, token.begin});
            } else {
                AddSpellRun(token.begin, token.end);
            }
            break;
        }
        case MarkupToken::Text:
            if (!open.empty())
                CheckTableText(token, open.back().name);
            AddSpellRun(token.begin, token.end);
            break;
        default:
            break;
        }
    }
    for (const OpenElement& element : open)
        ReportOmittedEndTag(element);
}
