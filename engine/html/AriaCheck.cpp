/*
 * Checks the role and aria-* attributes of elements as the tree is walked and reports to the sink
 * whatever breaks the rules in the AriaData tables. Enter passes the current element to
 * CheckElement, which finds its table row, settles on the written or the implicit role, and hands
 * both to the checks of states, required attributes and ancestors. Questions that need the whole
 * page wait in members: ids named by aria-owns, findings such an id would cancel, and
 * aria-activedescendant references. Finish settles them, so it must follow the last Enter while
 * the Gumbo tree still exists, because the references point to its attributes.
 */
#include "engine/html/AriaCheck.h"

#include "engine/shared/MessageQuotes.h"
#include "engine/html/ValueSyntax.h"
#include "engine/ZovEngineApi.h"

#include <array>
#include <charconv>
#include <cstring>

using namespace HtmlNodeTools;
using zovengine::kError;
using zovengine::kWarning;
using AriaData::AttributeType;

namespace {

// The keys are views of the table's own strings, so those must outlive the index. try_emplace
// leaves an existing key alone, so a name with several rows maps to the first of them, which is
// where ElementInfo starts its scan.
template <typename Entry>
std::unordered_map<std::string_view, size_t> IndexByName(const Entry* entries, size_t count,
                                                        const char* Entry::*name)
{
    std::unordered_map<std::string_view, size_t> index;
    for (size_t i = 0; i < count; ++i)
        index.try_emplace(entries[i].*name, i); // the first row of a name
    return index;
}

// The index is built on the first call and kept. The lookup goes by exact spelling, since nothing
// here changes the case of the name; null means that no row has it.
const AriaData::RoleEntry* FindRole(std::string_view name)
{
    static const auto index = IndexByName(AriaData::kRoles, AriaData::kRoleCount, &AriaData::RoleEntry::name);
    const auto found = index.find(name);
    return found == index.end() ? nullptr : &AriaData::kRoles[found->second];
}

// CheckStates lower-cases the name before it asks, and takes null to mean that the attribute is no
// ARIA state or property.
const AriaData::AttributeEntry* FindAriaAttribute(std::string_view name)
{
    static const auto index =
        IndexByName(AriaData::kAttributes, AriaData::kAttributeCount, &AriaData::AttributeEntry::name);
    const auto found = index.find(name);
    return found == index.end() ? nullptr : &AriaData::kAttributes[found->second];
}

// Whether the element meets a condition of the element table.
bool Holds(const GumboElement& element, std::string_view condition)
{
    if (condition.empty())
        return true;
    // Finds whichever of the two signs comes first. "size>1" splits at 4 into the name "size", the
    // sign and the wanted "1"; a condition without a sign gives npos, so the whole text is the
    // name and its presence is enough.
    const size_t split = condition.find_first_of("=>");
    const std::string name(condition.substr(0, split));
    const GumboAttribute* attribute = Attribute(element, name.c_str());
    if (!attribute)
        return false;
    if (split == std::string_view::npos)
        return true;
    const std::string_view wanted = condition.substr(split + 1);
    const std::string_view value = Trimmed(attribute->value);
    // Only the attribute's value is lower-cased, so a table row must give its wanted value in
    // lower case or it can never match.
    if (condition[split] == '=')
        return LowerCase(value) == wanted;
    int number = 0;
    int limit = 0;
    // With "size>1" the limit is 1: a value of "4" holds, "1" does not because the comparison is
    // strict, and "abc" fails to parse and so does not hold either.
    std::from_chars(wanted.data(), wanted.data() + wanted.size(), limit);
    return std::from_chars(value.data(), value.data() + value.size(), number).ec == std::errc() && number > limit;
}

// Picks the table row that describes this element in its present state, as one tag can have
// several rows that differ by condition. Null means either that the name has no row or that none
// of its conditions holds; callers treat both alike.
const AriaData::ElementEntry* ElementInfo(const GumboElement& element, const std::string& name)
{
    static const auto index =
        IndexByName(AriaData::kElements, AriaData::kElementCount, &AriaData::ElementEntry::element);
    const auto found = index.find(name);
    if (found == index.end())
        return nullptr;
    // The scan starts at the name's first row and ends at the first row of another element, so
    // rows of one element must stand together. The first condition that holds wins, and as an
    // empty one holds for any element, a row without a condition has to come last in its group.
    for (size_t i = found->second; i < AriaData::kElementCount && AriaData::kElements[i].element == name; ++i) {
        if (Holds(element, AriaData::kElements[i].condition))
            return &AriaData::kElements[i];
    }
    return nullptr;
}

// Why the value does not fit its type, or nothing when it does.
std::string ValueFault(std::string_view value, const AriaData::AttributeEntry& entry)
{
    // An empty string means that the value fits, here and in the ValueSyntax checks below;
    // anything else is the ending of a message that CheckValue begins.
    auto oneOf = [](std::string_view value, std::string_view allowed) {
        return ListHas(allowed, value) ? std::string() : "use one of " + CommaList(allowed) + ".";
    };
    switch (entry.type) {
    case AttributeType::kBoolean:
        return oneOf(value, "true false");
    case AttributeType::kBooleanOrUndefined:
        return oneOf(value, "true false undefined");
    case AttributeType::kTristate:
        return oneOf(value, "true false mixed");
    case AttributeType::kToken:
        // A token is a single word, so a value with white space in it is not looked up as it
        // stands; an empty value takes its place in the lookup.
        return value.find_first_of(" \t\n\r\f") == std::string_view::npos ? oneOf(value, entry.values)
                                                                          : oneOf("", entry.values);
    case AttributeType::kTokenList: {
        // An empty value has no tokens for the loop to visit, so it is tested beforehand.
        std::string fault = value.empty() ? oneOf("", entry.values) : std::string();
        ForEachToken(value, [&](std::string_view token) {
            // Returning false ends the walk, so the first bad token stops it and its fault is not
            // overwritten by a good token that follows.
            fault = oneOf(token, entry.values);
            return fault.empty();
        });
        return fault;
    }
    case AttributeType::kInteger:
        if (!ValueSyntax::CheckInteger(value, ValueSyntax::Integer::Any).empty())
            return "an integer is required.";
        // The value is known to be an integer by now, so looking at its characters is enough: "-3"
        // is refused for its sign and "00" because it holds nothing but zeros, while "10" passes.
        // No conversion is made, so a long run of digits cannot overflow.
        if ((entry.flags & AriaData::kPositive) && (value.starts_with('-') || value.find_first_not_of('0') == value.npos))
            return "a whole number of 1 or more is required.";
        return std::string();
    case AttributeType::kNumber:
        return ValueSyntax::CheckFloat(value).empty() ? std::string() : "a number is required.";
    case AttributeType::kIdReference:
        return Trimmed(value).empty() ? "name the id of an element." : std::string();
    case AttributeType::kIdReferences:
        return Trimmed(value).empty() ? "name the ids of one or more elements." : std::string();
    case AttributeType::kString:
        break;
    }
    return std::string();
}

// States a native control keeps itself, which the ARIA one would contradict.
struct NativeState {
    // Compared with the element's name exactly as CheckElement received it.
    std::string_view element;
    std::string_view condition; // as in the element table
    std::string_view attribute;
    std::string_view shown;     // the element as a message names it
};
// To cover another native state, add a row: NativeStateOf goes through the whole array, and
// CheckStates takes its message from the row it gets back.
constexpr std::array kNativeStates{
    NativeState{"input", "type=checkbox", "aria-checked", "<input type=checkbox>"},
    NativeState{"input", "type=radio", "aria-checked", "<input type=radio>"},
};

// The cheap name comparisons come first, so the element's attributes are searched only for a row
// that could apply. The result points into the constant array and stays valid.
const NativeState* NativeStateOf(const GumboElement& element, const std::string& name, const std::string& attribute)
{
    for (const NativeState& state : kNativeStates) {
        if (state.element == name && state.attribute == attribute && Holds(element, state.condition))
            return &state;
    }
    return nullptr;
}

// Says whether the parent still acts as a list for the rule on "li" in CheckRole. A role attribute
// on the list, whatever its value, takes it out of that rule, and a null parent or one outside the
// HTML namespace is no list.
bool IsList(const GumboNode* node)
{
    if (!node || !IsElementNode(node) || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    const GumboTag tag = node->v.element.tag;
    return (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL || tag == GUMBO_TAG_MENU) &&
           !Attribute(node->v.element, "role");
}

// Whether an element without a role attribute takes a state or property that
// not every element takes.
bool ImplicitRoleTakes(const AriaData::RoleEntry* role, const AriaData::ElementEntry* info,
                       const std::string& attributeName)
{
    if (!info)
        return true; // an element the tables do not know
    // The role is null when the element has no implicit role or when CheckElement dropped one that
    // is implicit only. The answer is then no, and CheckStates asks for a "role".
    return role && ListHas(role->supported, attributeName);
}

} // namespace

// Other kinds of tree element are passed over, so they are neither reported nor counted as owners
// through aria-owns.
void AriaCheck::Enter(const TreeElement& element)
{
    if (element.kind == TreeElement::Kind::Current)
        CheckElement(element.node, element.name);
}

// Decides which role the element is judged by and which checks run. An element with neither a role
// nor an aria-* attribute leaves early, before any table is searched.
void AriaCheck::CheckElement(const GumboNode& node, const std::string& name)
{
    const GumboElement& element = node.v.element;
    const GumboAttribute* roleAttribute = Attribute(element, "role");
    bool hasStates = false;
    for (unsigned i = 0; i < element.attributes.length && !hasStates; ++i)
        hasStates = std::strncmp(static_cast<const GumboAttribute*>(element.attributes.data[i])->name, "aria-", 5) == 0;
    if (!roleAttribute && !hasStates)
        return;
    const AriaData::ElementEntry* info = ElementInfo(element, name);
    // Null here also covers a role attribute that names no usable role. The implicit role is not
    // put in its place below, so the states of such an element are judged as if it had no role at
    // all.
    const AriaData::RoleEntry* role = roleAttribute ? CheckRole(node, name, *roleAttribute, info) : nullptr;
    const bool explicitRole = role != nullptr;
    if (!role && !roleAttribute && info && info->implicitRole[0] != '\0')
        role = FindRole(info->implicitRole);
    if (role && !explicitRole && (role->flags & AriaData::kImplicitOnly))
        role = nullptr; // generic: as good as none
    if (hasStates)
        CheckStates(element, name, role, explicitRole, info);
    // Required attributes and ancestors are checked only for a role the page wrote itself. The
    // role cannot be null past this point, which makes the dereferences below valid.
    if (!explicitRole)
        return;
    if (name != "input") // its own checked state and value stand for the ARIA ones
        CheckRequired(element, name, *role);
    CheckContext(node, name, *role);
}

// Returns the role that the value names even after reporting that the element may not take it, so
// that CheckElement can go on to judge the states against what the author wrote. Only a value
// without a usable role gives null.
const AriaData::RoleEntry* AriaCheck::CheckRole(const GumboNode& node, const std::string& name,
                                               const GumboAttribute& attribute, const AriaData::ElementEntry* info)
{
    const GumboElement& element = node.v.element;
    const std::string_view value = attribute.value;
    const AriaData::RoleEntry* role = nullptr;
    // Browsers take the first token that names a role and ignore the rest.
    ForEachToken(value, [&role](std::string_view token) {
        // For "foo button link", where "foo" is in no row, the walk passes "foo", takes "button"
        // and stops before "link". A role flagged as implicit only is passed over like an unknown
        // word.
        const AriaData::RoleEntry* entry = FindRole(token);
        if (entry && !(entry->flags & AriaData::kImplicitOnly))
            role = entry;
        return role == nullptr;
    });
    const std::string bad = "Bad value " + QuotedExcerpt(value) + " for \"role\" on " + QuotedTag(name) + ": ";
    if (!role) {
        sink_.Add(attribute, kError,
                  bad + (Trimmed(value).empty() ? "name an ARIA role." : "this is not an ARIA role."));
        return nullptr;
    }
    const GumboAttribute* alt = name == "img" ? Attribute(element, "alt") : nullptr;
    // Comes before the table rules and returns, so an image with an empty "alt" gets this one
    // message and not a second about the same role.
    if (alt && alt->value[0] == '\0') {
        sink_.Add(attribute, kError, "\"<img>\" with alt=\"\" may take no role; describe the image in \"alt\" or remove \"role\".");
        return role;
    }
    // Depends on the parent and not only on the element itself, which a condition in the element
    // table cannot express.
    if (name == "li" && std::string_view(role->name) != "listitem" && IsList(node.parent)) {
        sink_.Add(attribute, kError,
                  "\"<li>\" in a list may take no role but \"listitem\"; " + QuotedExcerpt(role->name) +
                      " is not allowed.");
        return role;
    }
    // Without a table row nothing is known about which roles fit, so the role is accepted.
    if (!info)
        return role;
    // Repeating the implicit role is harmless and only a warning. It is tested before the list of
    // allowed roles, so the implicit role is never reported as forbidden, whether or not the list
    // contains it.
    if (info->implicitRole == std::string_view(role->name))
        sink_.Add(attribute, kWarning,
                  "The role " + QuotedExcerpt(role->name) + " is unnecessary on " + QuotedTag(name) +
                      ", which has it already.");
    else if (std::string_view(info->roles) != "*" && !ListHas(info->roles, role->name))
        sink_.Add(attribute, kError, bad + "this element may not take the role " + QuotedExcerpt(role->name) + ".");
    return role;
}

// Puts each aria-* attribute through the rules in a fixed order: known, not deprecated, good
// value, no clash with a native state, then allowed for the role. When explicitRole is set the
// role must not be null; otherwise it may be.
void AriaCheck::CheckStates(const GumboElement& element, const std::string& name, const AriaData::RoleEntry* role,
                            bool explicitRole, const AriaData::ElementEntry* info)
{
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const std::string attributeName = LowerCase(attribute.name);
        if (!attributeName.starts_with("aria-"))
            continue;
        const AriaData::AttributeEntry* entry = FindAriaAttribute(attributeName);
        if (!entry) {
            sink_.Add(attribute, kError,
                      "The attribute " + QuotedExcerpt(attributeName) + " is not allowed on " + QuotedTag(name) +
                          ": it is no ARIA state or property.");
            continue;
        }
        if (entry->flags & AriaData::kDeprecated) {
            sink_.Add(attribute, kWarning,
                      "The attribute " + QuotedExcerpt(attributeName) + " is deprecated; remove it.");
            continue;
        }
        // Runs before the checks of whether the attribute belongs here, so one attribute can get
        // two findings: one for its value and one for its place. It also records ids for Finish,
        // which a deprecated attribute never reaches.
        CheckValue(attribute, attributeName, name, *entry);
        if (const NativeState* native = NativeStateOf(element, name, attributeName)) {
            sink_.Add(attribute, kError,
                      "The attribute " + QuotedExcerpt(attributeName) + " may not stand on \"" +
                          std::string(native->shown) + "\", whose own state says it already; remove it.");
            continue;
        }
        const bool naming = attributeName == "aria-label" || attributeName == "aria-labelledby" ||
                            attributeName == "aria-braillelabel";
        // Global attributes need no entry in a role's supported list; what can still forbid them
        // is the written role's prohibited list or, without a written role, the element's own flag
        // against naming.
        if (entry->flags & AriaData::kGlobal) {
            if (explicitRole && ListHas(role->prohibited, attributeName))
                sink_.Add(attribute, kError,
                          QuotedTag(name) + " with the role " + QuotedExcerpt(role->name) + " may not take " +
                              QuotedExcerpt(attributeName) + ".");
            else if (!explicitRole && naming && info && (info->flags & AriaData::kNamingProhibited))
                sink_.Add(attribute, kError,
                          QuotedExcerpt(attributeName) + " may not name " + QuotedTag(name) +
                              " without a role that can be named; put the text in its content instead.");
            continue;
        }
        if (explicitRole ? ListHas(role->supported, attributeName) : ImplicitRoleTakes(role, info, attributeName))
            continue;
        // The role may come from the element itself here, and the message names it all the same.
        // Only with no role at all does the other message suggest adding one.
        if (explicitRole || role)
            sink_.Add(attribute, kError,
                      "The attribute " + QuotedExcerpt(attributeName) + " is not allowed on " + QuotedTag(name) +
                          " with the role " + QuotedExcerpt(role->name) + ".");
        else
            sink_.Add(attribute, kError,
                      "The attribute " + QuotedExcerpt(attributeName) + " on " + QuotedTag(name) +
                          " needs a \"role\" that takes it.");
    }
}

void AriaCheck::CheckValue(const GumboAttribute& attribute, const std::string& attributeName, const std::string& name,
                           const AriaData::AttributeEntry& entry)
{
    const std::string_view value = attribute.value;
    // A blank value is left out because ValueFault already reports it; Finish would otherwise
    // complain about the same attribute again.
    if (entry.type == AttributeType::kIdReference && attributeName == "aria-activedescendant" &&
        !Trimmed(value).empty())
        references_.push_back({&attribute, name});
    const std::string fault = ValueFault(value, entry);
    if (!fault.empty())
        sink_.Add(attribute, kError,
                  "Bad value " + QuotedExcerpt(value) + " for " + QuotedExcerpt(attributeName) + " on " +
                      QuotedTag(name) + ": " + fault);
    // Collected from the whole page, because the owner may stand before or after the element it
    // owns. Finish compares these ids with the findings held in unowned_.
    if (attributeName == "aria-owns")
        ForEachToken(value, [this](std::string_view id) {
            owned_.emplace(id);
            return true;
        });
}

// Tests only that the attributes are present; their values are judged in CheckStates. The token is
// copied into a string because Attribute takes a C string and a view into the list does not end at
// the token.
void AriaCheck::CheckRequired(const GumboElement& element, const std::string& name, const AriaData::RoleEntry& role)
{
    ForEachToken(role.required, [&](std::string_view required) {
        const std::string attributeName(required);
        if (!Attribute(element, attributeName.c_str()))
            sink_.Add(element, kError,
                      QuotedTag(name) + " with the role " + QuotedExcerpt(role.name) + " needs the attribute " +
                          QuotedExcerpt(attributeName) + ".");
        return true;
    });
}

void AriaCheck::CheckContext(const GumboNode& node, const std::string& name, const AriaData::RoleEntry& role)
{
    if (role.parents[0] == '\0')
        return;
    // Any ancestor will do, not just the direct parent, so elements in between do not break the
    // relation. The climb ends at the first node that is not an element, such as the document.
    for (const GumboNode* up = node.parent; up && IsElementNode(up); up = up->parent) {
        const GumboElement& above = up->v.element;
        const GumboAttribute* explicitRole = Attribute(above, "role");
        std::string_view aboveRole;
        if (explicitRole)
            ForEachToken(explicitRole->value, [&aboveRole](std::string_view token) {
                aboveRole = token;
                return false;
            });
        else if (above.tag_namespace == GUMBO_NAMESPACE_HTML)
            if (const AriaData::ElementEntry* info = ElementInfo(above, NameOf(above)))
                aboveRole = info->implicitRole;
        // An ancestor with no role or an unsuitable one does not end the search; the climb simply
        // goes on.
        if (!aboveRole.empty() && ListHas(role.parents, aboveRole))
            return;
    }
    std::string parents;
    ForEachToken(role.parents, [&parents](std::string_view parent) {
        // The separator is left out for the first name, so the two parents "list group" are joined
        // as "list" or "group".
        parents += (parents.empty() ? "" : " or ") + QuotedExcerpt(parent);
        return true;
    });
    const GumboAttribute* id = Attribute(node.v.element, "id");
    HtmlFinding finding = sink_.At(node.v.element, kError,
                                   QuotedTag(name) + " with the role " + QuotedExcerpt(role.name) +
                                       " must stand inside an element with the role " + parents +
                                       ", or be named in its \"aria-owns\".");
    // Whether an element owns it is known only at the end of the page.
    if (id)
        unowned_.push_back({id->value, std::move(finding)});
    else
        sink_.Add(std::move(finding));
}

// Settles what had to wait for the whole page. The held findings are moved out to the sink, so
// this is meant to run once.
void AriaCheck::Finish(const PageIds& ids)
{
    for (Unowned& each : unowned_) {
        if (!owned_.contains(each.id))
            sink_.Add(std::move(each.finding));
    }
    for (const Reference& reference : references_) {
        // The id is trimmed as it was when CheckValue tested for a blank value, so white space
        // around it does not make it miss.
        const std::string_view id = Trimmed(reference.attribute->value);
        if (!ids.contains(std::string(id)))
            sink_.Add(*reference.attribute, kError,
                      "\"aria-activedescendant\" on " + QuotedTag(reference.name) + " names " + QuotedExcerpt(id) +
                          ", which is the id of no element on the page.");
    }
}
