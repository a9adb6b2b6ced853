/*
 * Checks the values of HTML attributes against the syntax each one calls for and reports bad ones
 * to the sink. CheckAttribute judges a single attribute, mostly through Why, which tries tables of
 * rules and then falls back to boolean and URL rules; an empty reason means the value fits. Enter
 * leads to CheckElement, for rules that join several attributes, the text or earlier elements.
 * Both gather names, ids and references that Finish compares, so Finish must come last, while the
 * Gumbo tree that the references point into still exists.
 */
#include "engine/html/AttributeValueCheck.h"

#include "engine/shared/AsciiText.h"
#include "engine/html/GumboText.h"
#include "engine/html/KeywordSyntax.h"
#include "engine/html/LanguageTag.h"
#include "engine/shared/MessageQuotes.h"
#include "engine/html/SrcsetSyntax.h"
#include "engine/html/UrlSyntax.h"
#include "engine/html/ValueSyntax.h"
#include "engine/ZovEngineApi.h"

#include <algorithm>
#include <array>

namespace {

using AsciiText::LowerCase;
using AsciiText::Trimmed;

using zovengine::kError;
using zovengine::kWarning;
using Integer = ValueSyntax::Integer;
using Moment = ValueSyntax::Moment;

// Attributes that hold an integer; "*" for any element.
struct IntegerAttribute {
    std::string_view element;
    std::string_view attribute;
    Integer kind;
};
// Why uses the first row that fits. Rows with "*" for width and height count only for the elements
// in IsSized. In HTML a rowspan of 0 stretches the cell to the end of its row group, while colspan
// starts at 1, hence their different kinds.
constexpr std::array kIntegers{
    IntegerAttribute{"*", "tabindex", Integer::Any},           IntegerAttribute{"ol", "start", Integer::Any},
    IntegerAttribute{"td", "colspan", Integer::Positive},      IntegerAttribute{"th", "colspan", Integer::Positive},
    IntegerAttribute{"td", "rowspan", Integer::NonNegative},   IntegerAttribute{"th", "rowspan", Integer::NonNegative},
    IntegerAttribute{"*", "width", Integer::NonNegative},      IntegerAttribute{"*", "height", Integer::NonNegative},
    IntegerAttribute{"textarea", "rows", Integer::Positive},   IntegerAttribute{"textarea", "cols", Integer::Positive},
    IntegerAttribute{"input", "size", Integer::Positive},      IntegerAttribute{"select", "size", Integer::Positive},
    IntegerAttribute{"*", "maxlength", Integer::NonNegative},  IntegerAttribute{"*", "minlength", Integer::NonNegative},
    IntegerAttribute{"colgroup", "span", Integer::Positive},   IntegerAttribute{"col", "span", Integer::Positive},
};

// The kind of date or time each input type holds in value, min and max.
struct InputMoment {
    std::string_view type;
    Moment kind;
};
// The types are in lower case and compared exactly, so the input type must be lower-cased first,
// as CheckAttribute does.
constexpr std::array kInputMoments{
    InputMoment{"date", Moment::Date},  InputMoment{"month", Moment::Month},
    InputMoment{"week", Moment::Week},  InputMoment{"time", Moment::Time},
    InputMoment{"datetime-local", Moment::LocalDateTime},
};

// Attributes that hold a number with a fraction.
struct FloatAttribute {
    std::string_view element;
    std::string_view attribute;
};
constexpr std::array kFloats{
    FloatAttribute{"meter", "value"}, FloatAttribute{"meter", "min"},     FloatAttribute{"meter", "max"},
    FloatAttribute{"meter", "low"},   FloatAttribute{"meter", "high"},    FloatAttribute{"meter", "optimum"},
    FloatAttribute{"progress", "value"}, FloatAttribute{"progress", "max"},
};

// Gives the check the one-argument form that the keyword table stores, as does CheckFrameName. In
// HTML a target may be a keyword such as _blank, which a frame's own name may not be; the flag
// tells the two uses apart.
std::string CheckTarget(std::string_view value)
{
    return KeywordSyntax::CheckBrowsingContext(value, true);
}
std::string CheckFrameName(std::string_view value)
{
    return KeywordSyntax::CheckBrowsingContext(value, false);
}

// Attributes whose values are keywords or names; "*" for any element.
struct KeywordAttribute {
    std::string_view element;
    std::string_view attribute;
    // Returns the reason why the value is bad, or an empty string when it fits.
    std::string (*check)(std::string_view value);
};
constexpr std::array kKeywordAttributes{
    KeywordAttribute{"iframe", "sandbox", KeywordSyntax::CheckSandbox},
    KeywordAttribute{"a", "target", CheckTarget},
    KeywordAttribute{"area", "target", CheckTarget},
    KeywordAttribute{"base", "target", CheckTarget},
    KeywordAttribute{"form", "target", CheckTarget},
    KeywordAttribute{"button", "formtarget", CheckTarget},
    KeywordAttribute{"input", "formtarget", CheckTarget},
    KeywordAttribute{"iframe", "name", CheckFrameName},
    KeywordAttribute{"object", "name", CheckFrameName},
    KeywordAttribute{"meta", "http-equiv", KeywordSyntax::CheckHttpEquiv},
    KeywordAttribute{"*", "is", KeywordSyntax::CheckCustomElementName},
    KeywordAttribute{"input", "accept", KeywordSyntax::CheckAccept},
    KeywordAttribute{"map", "name", KeywordSyntax::CheckMapName},
    KeywordAttribute{"img", "usemap", KeywordSyntax::CheckHashName},
};

// Limits the width and height rules to these elements. On others, such as a table cell, the
// integer rule is skipped and the value goes on to the later rules in Why.
bool IsSized(std::string_view element)
{
    for (std::string_view sized : {"img", "iframe", "video", "canvas", "embed", "object", "source", "input"}) {
        if (sized == element)
            return true;
    }
    return false;
}

// Covers the attributes of an input whose syntax depends on its type. An empty result means either
// that the value fits or that there is no rule here, so Why goes on to its general rules in both
// cases.
std::string WhyForInput(std::string_view attributeName, std::string_view value, std::string_view type)
{
    if (attributeName == "step")
        return ValueSyntax::CheckStep(value);
    if (attributeName != "value" && attributeName != "min" && attributeName != "max")
        return std::string();
    // An input may start out empty whatever its type, so an empty "value" is fine. An empty "min"
    // or "max" is not let off and goes on to the check for the type.
    if (value.empty() && attributeName == "value")
        return std::string();
    for (const InputMoment& rule : kInputMoments) {
        if (rule.type == type)
            return ValueSyntax::CheckMoment(value, rule.kind);
    }
    if (type == "number" || type == "range")
        return ValueSyntax::CheckFloat(value);
    // Unlike dates and numbers, colours and URLs have no range, so only "value" is looked at.
    if (type == "color" && attributeName == "value")
        return ValueSyntax::CheckColour(value);
    if (type == "url" && attributeName == "value")
        return UrlSyntax::CheckAbsolute(value);
    return std::string();
}

} // namespace

// Tries the rules from the most specific to the most general, and the first table row that fits
// decides, even when it finds nothing wrong. The names must arrive in lower case, because the
// tables are compared exactly.
std::string AttributeValueCheck::Why(std::string_view name, std::string_view attributeName, std::string_view value,
                                     std::string_view inputType)
{
    // The time element takes more forms than ins and del, which record when a change was made and
    // so need a date, with or without a time.
    if (attributeName == "datetime" && (name == "time" || name == "ins" || name == "del"))
        return ValueSyntax::CheckMoment(value, name == "time" ? Moment::AnyMoment : Moment::DateOrGlobal);
    // Only a fault ends the search here. With none, attributes such as "maxlength" or "accept" on
    // an input still reach their rows in the tables below.
    if (name == "input")
        if (std::string why = WhyForInput(attributeName, value, inputType); !why.empty())
            return why;
    for (const FloatAttribute& rule : kFloats) {
        if (rule.element == name && rule.attribute == attributeName)
            return ValueSyntax::CheckFloat(value);
    }
    for (const IntegerAttribute& rule : kIntegers) {
        // Skips a row for another attribute, for another element, or for a width or height on an
        // element that is not sized. For "td" with "width" the row matches by "*" but IsSized says
        // no, so the loop goes on.
        if (rule.attribute != attributeName || (rule.element != "*" && rule.element != name) ||
            (rule.element == "*" && (attributeName == "width" || attributeName == "height") &&
             !IsSized(name)))
            continue;
        return ValueSyntax::CheckInteger(value, rule.kind);
    }
    for (const KeywordAttribute& rule : kKeywordAttributes) {
        if (rule.attribute == attributeName && (rule.element == "*" || rule.element == name))
            return rule.check(value);
    }
    if (ValueSyntax::IsBooleanAttribute(attributeName))
        return ValueSyntax::CheckBoolean(attributeName, value);
    const UrlSyntax::Holds url = UrlSyntax::WhatHolds(name, attributeName);
    // Emptiness is tested apart from the URL syntax, as only some attributes forbid it; the value
    // is trimmed first, so blanks alone count as empty.
    if (url == UrlSyntax::Holds::NonEmptyUrl && Trimmed(value).empty())
        return "the URL may not be empty; give an address, or remove the attribute.";
    if (url != UrlSyntax::Holds::Nothing)
        return UrlSyntax::Check(value);
    return std::string();
}

// Finds at most one reason for an attribute and reports it. Only a value without a fault is noted
// for Finish, so a malformed reference does not also get a finding for a missing target.
void AttributeValueCheck::CheckAttribute(const GumboElement& element, const std::string& name,
                                         const GumboAttribute& attribute, const std::string& attributeName)
{
    const std::string_view value = attribute.value;
    // Errors and warnings share one sentence: kError makes it begin with "Bad", any other type
    // with "Doubtful".
    auto bad = [&](int32_t type, const std::string& why) {
        sink_.Add(attribute, type,
                  std::string(type == kError ? "Bad" : "Doubtful") + " value " + QuotedExcerpt(value) + " for \"" +
                      attributeName + "\" on " + QuotedTag(name) + ": " + why);
    };
    if (attributeName == "lang" || attributeName == "hreflang" || attributeName == "srclang") {
        // A page names few languages many times over.
        auto [known, added] = languages_.try_emplace(std::string(value));
        // Both verdicts are worked out the first time a value is seen and kept, the fault first
        // and the advice second. The finding itself is not cached, so every attribute with a bad
        // value still gets its own.
        if (added)
            known->second = {LanguageTag::Check(value), LanguageTag::Advice(value)};
        // Advice is given only for a tag without a fault, so one attribute never gets both.
        if (!known->second.first.empty())
            bad(kError, known->second.first);
        else if (!known->second.second.empty())
            bad(kWarning, known->second.second);
        return;
    }
    // An input without a "type" is a text field in HTML, so "text" stands in for it. For other
    // elements the type is not used by Why.
    const GumboAttribute* type = name == "input" ? gumbo_get_attribute(&element.attributes, "type") : nullptr;
    std::string why = Why(name, attributeName, value, type ? LowerCase(Trimmed(type->value)) : "text");
    // These two need a second attribute of the element, which Why does not see: "srcset" is judged
    // by whether "sizes" is present, and "sizes" by whether the image loads lazily. They run only
    // while no other reason has been found.
    if (why.empty() && attributeName == "srcset" && (name == "img" || name == "source"))
        why = SrcsetSyntax::CheckSrcset(value, gumbo_get_attribute(&element.attributes, "sizes") != nullptr);
    if (why.empty() && attributeName == "sizes" && (name == "img" || name == "source")) {
        const GumboAttribute* loading = gumbo_get_attribute(&element.attributes, "loading");
        why = SrcsetSyntax::CheckSizes(value, loading && LowerCase(Trimmed(loading->value)) == "lazy");
    }
    if (!why.empty())
        return bad(kError, why);
    // The target may come later in the page, so the reference waits for Finish. It keeps a pointer
    // to the attribute for the position of the finding and a copy of the element's name for its
    // text.
    if (attributeName == "usemap")
        usemaps_.push_back({&attribute, name});
    else if (attributeName == "list" && name == "input")
        lists_.push_back({&attribute, name});
}

void AttributeValueCheck::Enter(const TreeElement& element)
{
    if (element.kind == TreeElement::Kind::Current)
        CheckElement(element.Element(), element.name);
}

// Holds the rules that no single attribute can answer, and collects the map names and datalist ids
// that Finish looks up.
void AttributeValueCheck::CheckElement(const GumboElement& element, const std::string& name)
{
    auto has = [&](const char* attribute) { return gumbo_get_attribute(&element.attributes, attribute) != nullptr; };
    // The two attributes depend on each other one way each: "sizes" is pointless without "srcset",
    // while "srcset" needs "sizes" only if it gives widths, as in "a.jpg 480w". One with pixel
    // densities such as "2x" does without.
    if (name == "img" || name == "source") {
        const GumboAttribute* srcset = gumbo_get_attribute(&element.attributes, "srcset");
        if (has("sizes") && !srcset)
            sink_.Add(element, kError, "\"sizes\" on " + QuotedTag(name) + " means nothing without \"srcset\".");
        else if (srcset && !has("sizes") && SrcsetSyntax::HasWidths(srcset->value))
            sink_.Add(element, kError,
                      QuotedTag(name) + " gives image widths in \"srcset\" and so needs \"sizes\", the width the "
                      "image takes on the page.");
    }
    // In HTML the text of a time element is its machine-readable value when "datetime" is absent,
    // so the text of all its children is joined and checked by the same rule as the attribute.
    if (name == "time" && !has("datetime")) {
        std::string text;
        for (unsigned i = 0; i < element.children.length; ++i)
            AppendTextOf(*static_cast<const GumboNode*>(element.children.data[i]), text);
        if (std::string why = ValueSyntax::CheckMoment(text, Moment::AnyMoment); !why.empty())
            sink_.Add(element, kError,
                      "Without \"datetime\", the text of \"<time>\" must itself be a date or time: " + why +
                          " Give the machine-readable form in \"datetime\".");
    }
    if (name == "map")
        CheckMap(element);
    // A datalist without an id cannot be named by any "list" and is not recorded.
    if (name == "datalist")
        if (const GumboAttribute* id = gumbo_get_attribute(&element.attributes, "id"))
            datalists_.emplace(id->value);
    if (name == "a" || name == "link")
        CheckLinkType(element, name);
    if (name != "meta")
        return;
    const GumboAttribute* httpEquiv = gumbo_get_attribute(&element.attributes, "http-equiv");
    const bool contentType = httpEquiv && LowerCase(Trimmed(httpEquiv->value)) == "content-type";
    // Compares this element with the earlier ones only, because the flags are updated afterwards.
    // Whichever form of declaration comes second gets the finding, so the order of the two in the
    // page does not matter.
    if ((contentType && sawCharset_) || (has("charset") && sawContentType_))
        sink_.Add(element, kError,
                  "A page may declare its encoding once: with <meta charset=\"utf-8\"> or with "
                  "<meta http-equiv=\"content-type\">, not both; keep <meta charset=\"utf-8\">.");
    sawCharset_ = sawCharset_ || has("charset");
    sawContentType_ = sawContentType_ || contentType;
    const GumboAttribute* content = gumbo_get_attribute(&element.attributes, "content");
    // The semicolon is part of the test: "Text/HTML; charset=utf-8" passes after lower-casing, but
    // "text/html" alone does not, since it declares no encoding.
    if (contentType && content && !LowerCase(Trimmed(content->value)).starts_with("text/html;"))
        sink_.Add(*content, kError,
                  "Bad value " + QuotedExcerpt(content->value) +
                      " for \"content\" on \"<meta>\": an encoding declaration reads "
                      "\"text/html; charset=utf-8\".");
    // Runs for every meta element with both attributes, content-type included, so one "content"
    // can be reported here as well as above.
    if (httpEquiv && content)
        if (std::string why = KeywordSyntax::CheckPragmaContent(httpEquiv->value, content->value); !why.empty())
            sink_.Add(*content, kError,
                      "Bad value " + QuotedExcerpt(content->value) + " for \"content\" on \"<meta>\": " + why);
}

// The type a link's target is said to have: a MIME type, with both halves.
void AttributeValueCheck::CheckLinkType(const GumboElement& element, const std::string& name)
{
    const GumboAttribute* type = gumbo_get_attribute(&element.attributes, "type");
    if (!type)
        return;
    const std::string_view value = Trimmed(type->value);
    const size_t slash = value.find('/');
    // The order of the tests matters: "text" has no slash, and in "text/" the slash at 4 is the
    // last of 5 characters, which must be ruled out before the character after it is read.
    // "text/;a=b" fails on the semicolon, "text/html" passes.
    const std::string why = value.empty() ? "it must be a MIME type such as \"text/html\"."
                            : slash == std::string_view::npos || slash + 1 == value.size() || value[slash + 1] == ';'
                                ? "the MIME type has no subtype; write it as in \"text/html\"."
                                : std::string();
    if (!why.empty())
        sink_.Add(*type, kError,
                  "Bad value " + QuotedExcerpt(value) + " for \"type\" on " + QuotedTag(name) + ": " + why);
}

void AttributeValueCheck::CheckMap(const GumboElement& element)
{
    const GumboAttribute* name = gumbo_get_attribute(&element.attributes, "name");
    if (!name)
        return sink_.Add(element, kError, "\"<map>\" needs the attribute \"name\".");
    // Recorded before the id is compared, so a map whose id differs can still be found by "usemap"
    // and causes no second finding there.
    mapNames_.emplace(name->value);
    const GumboAttribute* id = gumbo_get_attribute(&element.attributes, "id");
    // One side is made a view so that the texts are compared and not the two pointers. The
    // comparison is exact, so a difference in case counts.
    if (id && std::string_view(id->value) != name->value)
        sink_.Add(element, kError, "The \"id\" of \"<map>\" must equal its \"name\".");
}

// Matches the references only now, when all maps and datalists of the page have been seen. The
// page's ids are not needed, because both sets were collected in this class.
void AttributeValueCheck::Finish(const PageIds&)
{
    for (const Reference& usemap : usemaps_) {
        const std::string_view map = std::string_view(usemap.attribute->value).substr(1);
        if (!mapNames_.contains(std::string(map)))
            sink_.Add(*usemap.attribute, kError,
                      "\"usemap\" on " + QuotedTag(usemap.element) + " names " + QuotedExcerpt(map) +
                          ", which is the name of no \"<map>\" on the page.");
    }
    // Looks among the ids of datalists rather than all ids, so a "list" that names some other kind
    // of element is reported too. The value is compared as written, without trimming.
    for (const Reference& list : lists_) {
        const std::string_view id = list.attribute->value;
        if (!datalists_.contains(std::string(id)))
            sink_.Add(*list.attribute, kError,
                      "\"list\" on " + QuotedTag(list.element) + " names " + QuotedExcerpt(id) +
                          ", which is the id of no \"<datalist>\" on the page.");
    }
}
