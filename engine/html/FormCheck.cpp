/*
 * Checks inputs, selects and textareas for attributes and values that do not suit the kind of
 * control, each element alone as the walk enters it. For an input the type is settled first, since
 * it selects both the attributes and the autofill fields that are allowed; the other two go by
 * their element name. CheckAutocomplete reads an autofill value token by token and returns a
 * reason, empty when the value is good, which CheckAutocompleteOf turns into a finding. A required
 * select is also searched for its placeholder option.
 */
#include "engine/html/FormCheck.h"

#include "engine/shared/AsciiText.h"
#include "engine/shared/MessageQuotes.h"
#include "engine/html/GumboText.h"
#include "engine/html/HtmlNodeTools.h"
#include "engine/ZovEngineApi.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using AsciiText::LowerCase;
using AsciiText::Trimmed;
using HtmlNodeTools::Attribute;

using zovengine::kError;

// Only views are stored, so the characters behind `text` must outlive the result.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    HtmlNodeTools::ForEachToken(text, [&words](std::string_view word) {
        words.push_back(word);
        return true;
    });
    return words;
}

// Whether `word` is one of the space-separated words of `list`.
bool Listed(std::string_view list, std::string_view word)
{
    // A hit inside a longer word does not count, so the search goes on until both ends of a hit
    // meet a space or the end of the list. In "date datetime-local month number range time week",
    // "time" is first found at 9, after an "e", and is accepted only at its later place. An empty
    // word is never listed, and letter case matters.
    for (size_t at = list.find(word); at != std::string_view::npos; at = list.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || list[at - 1] == ' ') && (end == list.size() || list[end] == ' '))
            return !word.empty();
    }
    return false;
}

constexpr std::string_view kInputTypes = "button checkbox color date datetime-local email file hidden image month "
                                         "number password radio range reset search submit tel text time url week";

// Attributes that only some input types take, with those types.
struct TypedAttribute {
    std::string_view attribute;
    std::string_view types;
};
// One row per attribute, so CheckInput reports an attribute at most once. Attributes that have no
// row pass on every type. The "autocomplete" row has to stay, because CheckInput also looks it up
// by name.
constexpr std::array kTypedAttributes{
    TypedAttribute{"accept", "file"},
    TypedAttribute{"alt", "image"},
    TypedAttribute{"autocomplete", "color date datetime-local email hidden month number password range search tel text "
                                   "time url week"},
    TypedAttribute{"checked", "checkbox radio"},
    TypedAttribute{"dirname", "button email hidden password reset search submit tel text url"},
    TypedAttribute{"formaction", "image submit"},
    TypedAttribute{"formenctype", "image submit"},
    TypedAttribute{"formmethod", "image submit"},
    TypedAttribute{"formnovalidate", "image submit"},
    TypedAttribute{"formtarget", "image submit"},
    TypedAttribute{"height", "image"},
    TypedAttribute{"list", "color date datetime-local email month number range search tel text time url week"},
    TypedAttribute{"max", "date datetime-local month number range time week"},
    TypedAttribute{"maxlength", "email password search tel text url"},
    TypedAttribute{"min", "date datetime-local month number range time week"},
    TypedAttribute{"minlength", "email password search tel text url"},
    TypedAttribute{"multiple", "email file"},
    TypedAttribute{"pattern", "email password search tel text url"},
    TypedAttribute{"placeholder", "email number password search tel text url"},
    TypedAttribute{"popovertarget", "button image reset submit"},
    TypedAttribute{"popovertargetaction", "button image reset submit"},
    TypedAttribute{"readonly", "date datetime-local email month number password search tel text time url week"},
    TypedAttribute{"required", "checkbox date datetime-local email file month number password radio search tel text "
                               "time url week"},
    // Most fields take a width in characters; number, range and hidden ones do not.
    TypedAttribute{"size", "button checkbox color date datetime-local email file image month password radio reset "
                           "search submit tel text time url week"},
    TypedAttribute{"src", "image"},
    TypedAttribute{"step", "date datetime-local month number range time week"},
    TypedAttribute{"value", "button checkbox color date datetime-local email hidden month number password radio range "
                            "reset search submit tel text time url week"},
    TypedAttribute{"width", "image"},
};

// Autofill field names, with the input types besides text, search and
// hidden that may ask for them ("-": not even those), and
// whether a contact kind (home, work ...) may come before them.
struct FieldName {
    std::string_view name;
    std::string_view types;
    bool contact;
};
constexpr std::array kFieldNames{
    FieldName{"name", "", false},           FieldName{"honorific-prefix", "", false},
    FieldName{"given-name", "", false},     FieldName{"additional-name", "", false},
    FieldName{"family-name", "", false},    FieldName{"honorific-suffix", "", false},
    FieldName{"nickname", "", false},       FieldName{"username", "email", false},
    FieldName{"new-password", "password", false}, FieldName{"current-password", "password", false},
    FieldName{"one-time-code", "password", false}, FieldName{"organization-title", "", false},
    FieldName{"organization", "", false},   FieldName{"street-address", "-", false},
    FieldName{"address-line1", "", false},  FieldName{"address-line2", "", false},
    FieldName{"address-line3", "", false},  FieldName{"address-level4", "", false},
    FieldName{"address-level3", "", false}, FieldName{"address-level2", "", false},
    FieldName{"address-level1", "", false}, FieldName{"country", "", false},
    FieldName{"country-name", "", false},   FieldName{"postal-code", "", false},
    FieldName{"cc-name", "", false},        FieldName{"cc-given-name", "", false},
    FieldName{"cc-additional-name", "", false}, FieldName{"cc-family-name", "", false},
    FieldName{"cc-number", "", false},      FieldName{"cc-exp", "month", false},
    FieldName{"cc-exp-month", "number range", false}, FieldName{"cc-exp-year", "number range", false},
    FieldName{"cc-csc", "", false},         FieldName{"cc-type", "", false},
    FieldName{"transaction-currency", "", false}, FieldName{"transaction-amount", "number range", false},
    FieldName{"language", "", false},       FieldName{"bday", "date", false},
    FieldName{"bday-day", "number range", false}, FieldName{"bday-month", "number range", false},
    FieldName{"bday-year", "number range", false}, FieldName{"sex", "", false},
    FieldName{"url", "url", false},         FieldName{"photo", "url", false},
    FieldName{"tel", "tel", true},          FieldName{"tel-country-code", "", true},
    FieldName{"tel-national", "", true},    FieldName{"tel-area-code", "", true},
    FieldName{"tel-local", "", true},       FieldName{"tel-local-prefix", "", true},
    FieldName{"tel-local-suffix", "", true}, FieldName{"tel-extension", "", true},
    FieldName{"email", "email", true},      FieldName{"impp", "url", true},
};
constexpr std::string_view kContactKinds = "home work mobile fax pager";

// Compares exactly, so the token must already be in lower case. The pointer leads into the
// constant table and stays valid; null means the token is not a field name.
const FieldName* FindField(std::string_view token)
{
    const auto found = std::find_if(kFieldNames.begin(), kFieldNames.end(),
                                    [&](const FieldName& field) { return field.name == token; });
    return found == kFieldNames.end() ? nullptr : &*found;
}

// `control` is an input's type, or "textarea" or "select". "username" fits text, search and email
// inputs but not tel, since its row lists only "email". "street-address" fits none of the visible
// input types: "-" is refused for text and search here and matches no type below.
bool FieldFits(const FieldName& field, std::string_view control)
{
    if (control == "hidden" || control == "textarea" || control == "select")
        return true;
    if (control == "text" || control == "search")
        return field.types != "-"; // a multi-line address needs more than one line
    return Listed(field.types, control);
}

} // namespace

// Returns why the value is wrong, or an empty string when it is right. The reason is the tail of a
// message, to which CheckAutocompleteOf adds the value and the element.
std::string FormCheck::CheckAutocomplete(std::string_view value, std::string_view control)
{
    // The tokens are views into this copy, so it must live as long as they are used. Lowering it
    // once makes all comparisons below ignore case.
    const std::string lower = LowerCase(value);
    const std::vector<std::string_view> tokens = Words(lower);
    if (tokens.empty())
        return "the value may not be empty; use \"on\", \"off\" or autofill tokens such as \"email\".";
    // "on" and "off" are good only as the whole value; beside other tokens they are treated as
    // unknown words.
    if (tokens.size() == 1 && (tokens[0] == "on" || tokens[0] == "off") && control != "hidden")
        return std::string();
    // `at` moves past each optional part in its fixed order: section, shipping or billing, contact
    // kind, field name, webauthn. A part that is absent leaves it where it is. "section-a shipping
    // work email webauthn" takes it from 0 to 5, the number of tokens, so nothing is left over;
    // "email shipping" stops it at 1, on "shipping".
    size_t at = 0;
    if (tokens[at].starts_with("section-"))
        ++at;
    if (at < tokens.size() && (tokens[at] == "shipping" || tokens[at] == "billing"))
        ++at;
    const bool contact = at < tokens.size() && Listed(kContactKinds, tokens[at]);
    at += contact ? 1 : 0;
    const FieldName* field = at < tokens.size() ? FindField(tokens[at]) : nullptr;
    at += field ? 1 : 0;
    const bool webauthn = at < tokens.size() && tokens[at] == "webauthn";
    at += webauthn ? 1 : 0;
    // A token left over means the order broke here. Only this first one is explained, and the
    // tests below pick the reason that fits it.
    if (at < tokens.size()) {
        const std::string_view token = tokens[at];
        if (token.starts_with("section-"))
            return "a \"section-*\" token may only stand first.";
        // This needs a field already taken: in "email tel" the second token is a field name too
        // many.
        if (FindField(token) && field)
            return "there may be only one autofill field name, and " + Quoted(token) + " is a second.";
        if (token == "shipping" || token == "billing" || Listed(kContactKinds, token) || token == "webauthn")
            return "the token " + Quoted(token) + " stands out of order; write, for example, "
                   "\"section-a shipping work email webauthn\".";
        return "the string " + Quoted(token) + " is not an autofill field name.";
    }
    // All tokens were used up without a field name, as with "shipping" or "section-a" alone.
    if (!field) {
        if (webauthn && tokens.size() == 1)
            return "\"webauthn\" may not stand alone; write it after a field name, as in \"username webauthn\".";
        return "autofill tokens must include a field name such as \"email\" or \"street-address\".";
    }
    if (contact && !field->contact)
        return "the field name " + Quoted(field->name) + " does not take " + Quoted(tokens[at - 2]) + " before it.";
    if (!FieldFits(*field, control))
        return "the field name " + Quoted(field->name) + " does not suit this kind of control.";
    return std::string();
}

void FormCheck::Enter(const TreeElement& element)
{
    if (element.kind == TreeElement::Kind::Current)
        CheckElement(element.node, element.name);
}

void FormCheck::CheckElement(const GumboNode& node, const std::string& name)
{
    const GumboElement& element = node.v.element;
    if (name == "input")
        return CheckInput(element);
    if (name == "select") {
        CheckAutocompleteOf(element, name, name);
        if (Attribute(element, "required"))
            CheckRequiredSelect(node);
    } else if (name == "textarea") {
        CheckAutocompleteOf(element, name, name);
    }
}

// `name` is for the message and `control` picks the rules. They differ for an input, where
// `control` is its type.
void FormCheck::CheckAutocompleteOf(const GumboElement& element, const std::string& name, std::string_view control)
{
    const GumboAttribute* autocomplete = Attribute(element, "autocomplete");
    if (!autocomplete)
        return;
    const std::string_view value = autocomplete->value;
    // Must come before the general check, which would call "on" an unknown field name here.
    // Trimming and lowering let " ON " get the same message.
    if (control == "hidden" && (LowerCase(Trimmed(value)) == "on" || LowerCase(Trimmed(value)) == "off"))
        return sink_.Add(*autocomplete, kError,
                         "\"autocomplete\" on \"<input type=hidden>\" may not be \"on\" or \"off\"; name the field "
                         "it fills, or remove it.");
    if (std::string why = CheckAutocomplete(value, control); !why.empty())
        sink_.Add(*autocomplete, kError,
                  "Bad value " + QuotedExcerpt(value) + " for \"autocomplete\" on " + QuotedTag(name) + ": " + why);
}

void FormCheck::CheckInput(const GumboElement& element)
{
    const GumboAttribute* typeAttribute = Attribute(element, "type");
    // A missing type means a text field, so the rules for "text" apply to it.
    const std::string type = typeAttribute ? LowerCase(Trimmed(typeAttribute->value)) : "text";
    if (!Listed(kInputTypes, type))
        return; // the bad type is reported on its own
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const std::string attributeName = LowerCase(attribute.name);
        // With type "checkbox", "maxlength" is reported because its row does not list that type,
        // while "checked" passes.
        for (const TypedAttribute& rule : kTypedAttributes) {
            if (rule.attribute == attributeName && !Listed(rule.types, type)) {
                std::string types(rule.types);
                // Each space becomes a comma and a space. The search resumes two characters on,
                // past the space just put in, or it would find that one again and never end: in
                // "image submit" the space at 5 is replaced and the next search starts at 7.
                for (size_t at = types.find(' '); at != std::string::npos; at = types.find(' ', at + 2))
                    types.replace(at, 1, ", ");
                sink_.Add(attribute, kError,
                          "The attribute " + Quoted(attributeName) + " is not allowed on \"<input type=" + type +
                              ">\"; only these types take it: " + types + ".");
            }
        }
    }
    // Only the presence of "alt" is tested here, not its text.
    if (type == "image" && !Attribute(element, "alt"))
        sink_.Add(element, kError, "\"<input type=image>\" needs the attribute \"alt\": a text that says what the "
                                   "button does.");
    // Takes the types from the table, so that the loop above and the value check agree on them.
    // The result is used without a test for the end, which relies on the row being there. On a
    // checkbox the loop has already reported the attribute, and its value is not looked at.
    const auto autocomplete = std::find_if(kTypedAttributes.begin(), kTypedAttributes.end(),
                                           [](const TypedAttribute& rule) { return rule.attribute == "autocomplete"; });
    if (Listed(autocomplete->types, type)) // elsewhere the attribute itself is wrong
        CheckAutocompleteOf(element, "input", type);
}

// Called only when "required" is present. It makes at most one finding: no option at all, a first
// option inside a group, or a first option that is no placeholder.
void FormCheck::CheckRequiredSelect(const GumboNode& node)
{
    const GumboElement& element = node.v.element;
    // A size above 1 shows a list box, which needs no placeholder.
    const GumboAttribute* size = Attribute(element, "size");
    std::string_view sizeValue = size ? Trimmed(size->value) : std::string_view();
    // Leading zeros go, but one digit always stays: "01" becomes "1" and "00" becomes "0", neither
    // of them a list box, while "010" becomes "10".
    while (sizeValue.size() > 1 && sizeValue.front() == '0')
        sizeValue.remove_prefix(1);
    // Decides whether the number is above 1 without converting it, so a very long value cannot
    // overflow. With the zeros gone, two or more digits mean at least 10, and a single digit must
    // be 2 to 9. A size with other characters in it, such as "2px", counts as no list box.
    const bool listBox = !sizeValue.empty() &&
                         std::all_of(sizeValue.begin(), sizeValue.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                         (sizeValue.size() > 1 || sizeValue[0] > '1');
    if (Attribute(element, "multiple") || listBox)
        return;
    // The first option, looking into option groups.
    const GumboNode* first = nullptr;
    // Remembers where the first option was found, because one inside a group is reported even if
    // its value is empty.
    bool grouped = false;
    for (unsigned i = 0; i < element.children.length && !first; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        // Text and comments between the options are passed over. This test must come before the
        // tag is read, since only element nodes have that part of the union filled in.
        if (child->type != GUMBO_NODE_ELEMENT)
            continue;
        if (child->v.element.tag == GUMBO_TAG_OPTION)
            first = child;
        // The tag test in the loop condition keeps other children out. A group without options
        // leaves `first` null, so the outer loop goes on to the next child.
        for (unsigned j = 0; child->v.element.tag == GUMBO_TAG_OPTGROUP && j < child->v.element.children.length; ++j) {
            const auto* inner = static_cast<const GumboNode*>(child->v.element.children.data[j]);
            if (inner->type == GUMBO_NODE_ELEMENT && inner->v.element.tag == GUMBO_TAG_OPTION) {
                first = inner;
                grouped = true;
                break;
            }
        }
    }
    if (!first)
        return sink_.Add(element, kError,
                         "A required \"<select>\" needs an \"<option>\"; add a first option with value=\"\" as its "
                         "placeholder.");
    // Returning here keeps the same option from being reported a second time for its value.
    if (grouped)
        return sink_.Add(first->v.element, kError,
                         "The first \"<option>\" of a required \"<select>\" may not stand in \"<optgroup>\"; put an "
                         "option with value=\"\" before the group as its placeholder.");
    const GumboAttribute* value = Attribute(first->v.element, "value");
    std::string label;
    // Without a "value" attribute an option's text serves as its value, so the text has to be
    // empty instead.
    if (!value)
        AppendTextOf(*first, label);
    // With value="" the option passes whatever it shows, so a prompt such as "Choose one" belongs
    // there. The same text without the attribute is reported, as is any non-empty value; text of
    // white space alone counts as none.
    if (value ? value->value[0] != '\0' : !Trimmed(label).empty())
        sink_.Add(first->v.element, kError,
                  "The first \"<option>\" of a required \"<select>\" must be a placeholder with value=\"\" (or no "
                  "text), or the list needs a \"size\" of more than 1.");
}
