/*
 * Checks a language tag against the tag grammar and the generated registry lists, and gives advice
 * on tags that are right but could be better. Check lower-cases the tag, accepts it at once if it
 * is listed whole, and otherwise splits it at the hyphens, tests the shape of each subtag, looks
 * up the language and leaves the rest to CheckAfterLanguage. Advice runs Check first and says
 * nothing about a tag that fails it, so a tag never gets both an error and advice. Lookups compare
 * exactly, so the lists must be sorted and in lower case.
 */
#include "engine/html/LanguageTag.h"

#include "engine/shared/AsciiText.h"
#include "engine/shared/MessageQuotes.h"

#include <algorithm>
#include <vector>

namespace {

using AsciiText::IsAlpha;
using AsciiText::IsDigit;
using AsciiText::LowerCase;

// True for an empty text, so callers have to rule that out themselves where it matters.
bool AllOf(std::string_view text, bool (*test)(char))
{
    return std::all_of(text.begin(), text.end(), test);
}
bool IsAlnum(char c)
{
    return IsAlpha(c) || IsDigit(c);
}

// For "-" empty parts are kept, so that "en--us" gives "en", "", "us" and Check can report the
// gap; other separators drop them. The parts are views into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start || separator == '-')
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// One generated list of entries parted by single spaces, sorted, searched by
// halves where it lies: every worker checks a tag or two, and splitting the
// registry's thousands of entries first cost more than the whole check.
class SortedList {
public:
    // Takes the length once and copies nothing, so the list must outlive this object.
    explicit SortedList(const char* list) : list_(list) {}
    bool Has(std::string_view entry) const
    {
        const size_t at = LowerBound(entry);
        return at < list_.size() && EntryAt(at) == entry;
    }
    // For "key=value" lists: the value of `key`, or nothing.
    std::string_view ValueOf(std::string_view key) const
    {
        // Entries that merely begin with the key can sort before the one wanted, as "-" and digits
        // come before "=": a search for "tag:zh-min" would meet "tag:zh-min-nan=..." before
        // "tag:zh-min=...". So the loop steps over them until the prefix no longer matches.
        for (size_t at = LowerBound(key); at < list_.size(); at += EntryAt(at).size() + 1) {
            const std::string_view entry = EntryAt(at);
            if (!entry.starts_with(key))
                break;
            if (entry.size() > key.size() && entry[key.size()] == '=')
                return entry.substr(key.size() + 1);
        }
        return std::string_view();
    }

private:
    std::string_view EntryAt(size_t start) const
    {
        return list_.substr(start, std::min(list_.find(' ', start), list_.size()) - start);
    }
    // Where the first entry not less than `key` starts; the list's size when there is none.
    size_t LowerBound(std::string_view key) const
    {
        size_t low = 0;              // the start of an entry
        size_t high = list_.size();  // the start of an entry, or the end
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            // Looks before the middle, so a middle that falls on a space belongs to the entry
            // ending there. rfind may not be given middle - 1 when middle is 0, as that would wrap
            // around.
            const size_t space = middle > low ? list_.rfind(' ', middle - 1) : std::string_view::npos;
            const size_t start = space == std::string_view::npos || space < low ? low : space + 1;
            const std::string_view entry = EntryAt(start);
            if (entry < key)
                low = std::min(start + entry.size() + 1, list_.size());
            else
                high = start;
        }
        return low;
    }

    std::string_view list_;
};

struct Registry {
    SortedList languages{LanguageSubtagData::kLanguages};
    SortedList extlangs{LanguageSubtagData::kExtlangs};
    SortedList scripts{LanguageSubtagData::kScripts};
    SortedList regions{LanguageSubtagData::kRegions};
    SortedList variants{LanguageSubtagData::kVariants};
    SortedList wholeTags{LanguageSubtagData::kWholeTags};
    SortedList deprecated{LanguageSubtagData::kDeprecated};
    SortedList suppressScripts{LanguageSubtagData::kSuppressScripts};
};

const Registry& TheRegistry()
{
    static const Registry registry;
    return registry;
}

// The subtags after the language, in the order the tag grammar allows them.
std::string CheckAfterLanguage(const std::vector<std::string_view>& parts, size_t i)
{
    const Registry& registry = TheRegistry();
    // At most three are taken; a fourth three-letter subtag fits no later step and is reported as
    // out of place.
    for (int extlangs = 0; i < parts.size() && parts[i].size() == 3 && AllOf(parts[i], IsAlpha) && extlangs < 3;
         ++i, ++extlangs) {
        if (!registry.extlangs.Has(parts[i]))
            return "the extended language subtag " + Quoted(parts[i]) + " is not in the IANA registry.";
    }
    if (i < parts.size() && parts[i].size() == 4 && AllOf(parts[i], IsAlpha)) {
        if (!registry.scripts.Has(parts[i]))
            return "the script subtag " + Quoted(parts[i]) + " is not in the IANA registry.";
        ++i;
    }
    if (i < parts.size() && ((parts[i].size() == 2 && AllOf(parts[i], IsAlpha)) ||
                             (parts[i].size() == 3 && AllOf(parts[i], IsDigit)))) {
        if (!registry.regions.Has(parts[i]))
            return "the region subtag " + Quoted(parts[i]) + " is not in the IANA registry.";
        ++i;
    }
    // Four characters make a variant only with a digit in front, as in "1996"; four letters would
    // be a script.
    for (; i < parts.size() && ((parts[i].size() >= 5) || (parts[i].size() == 4 && IsDigit(parts[i][0]))); ++i) {
        if (!registry.variants.Has(parts[i]))
            return "the variant subtag " + Quoted(parts[i]) + " is not in the IANA registry.";
    }
    std::string extensions;
    // Each extension is one character and the longer subtags after it. For "en-u-ca-gregory",
    // `first` is 2 and `i` runs to 4; for "en-u" it stays at `first`, which is the error below.
    while (i < parts.size() && parts[i].size() == 1 && parts[i] != "x") {
        const char singleton = parts[i][0];
        if (singleton != 'u' && singleton != 't')
            return "the extension " + Quoted(parts[i]) + " is not a registered one (\"u\" or \"t\").";
        if (extensions.find(singleton) != std::string::npos)
            return "the extension " + Quoted(parts[i]) + " appears twice.";
        extensions += singleton;
        const size_t first = ++i;
        while (i < parts.size() && parts[i].size() >= 2)
            ++i;
        if (i == first)
            return "the extension " + Quoted(std::string_view(&singleton, 1)) + " needs subtags after it.";
    }
    // Whatever follows "x" is private and is not looked up; only its presence is required.
    if (i < parts.size() && parts[i] == "x")
        return i + 1 < parts.size() ? std::string() : "\"x\" needs private subtags after it.";
    if (i < parts.size())
        return "the subtag " + Quoted(parts[i]) + " is in no place a subtag of its kind may stand.";
    return std::string();
}

} // namespace

std::string LanguageTag::Check(std::string_view tag)
{
    if (tag.empty())
        return std::string();
    const std::string lower = LowerCase(tag);
    // Must come before the grammar, since a tag listed whole need not follow it: "i-klingon" has a
    // one-letter first subtag that the tests below would refuse.
    if (TheRegistry().wholeTags.Has(lower))
        return std::string();
    if (lower.back() == '-')
        return "a language tag may not end with \"-\".";
    // The parts point into `lower`, so it has to stay alive and unchanged until the return.
    const std::vector<std::string_view> parts = Split(lower, '-');
    for (std::string_view part : parts) {
        if (part.empty())
            return "a language tag may not hold an empty subtag (\"--\").";
        if (!AllOf(part, IsAlnum))
            return "a language tag holds only letters, digits and \"-\"; write it as in \"en-US\".";
        if (part.size() > 8)
            return "the subtag " + Quoted(part) + " is longer than 8 characters; write a language as in \"en\".";
    }
    const std::string_view language = parts.front();
    if (language == "x")
        return parts.size() > 1 ? std::string() : "\"x\" needs private subtags after it.";
    // Lengths 2, 3 and 5 to 8 go on to the registry lookup. A one-letter start other than "x" is
    // possible only for tags listed whole, and four letters are no language subtag.
    if (!AllOf(language, IsAlpha) || language.size() == 1 || language.size() == 4)
        return "the tag must begin with a language subtag such as \"en\" or \"fr\", not " + Quoted(language) + ".";
    if (!TheRegistry().languages.Has(language))
        return "the language subtag " + Quoted(language) +
               " is not in the IANA registry; write a language as in \"en\".";
    return CheckAfterLanguage(parts, 1);
}

std::string LanguageTag::Advice(std::string_view tag)
{
    const Registry& registry = TheRegistry();
    const std::string lower = LowerCase(tag);
    if (lower.empty() || !Check(lower).empty())
        return std::string();
    // Looks up keys of the form "kind:subtag". An entry "language:iw=he" gives the advice to use
    // "he", a value of "-" means deprecated with no replacement, and a missing entry gives no
    // advice.
    auto replaced = [&](std::string_view kind, std::string_view old) {
        const std::string_view preferred = registry.deprecated.ValueOf(std::string(kind) + ":" + std::string(old));
        if (preferred.empty())
            return std::string();
        return Quoted(old) + " is deprecated" + (preferred == "-" ? "." : "; use " + Quoted(preferred) + " instead.");
    };
    if (registry.wholeTags.Has(lower))
        return replaced("tag", lower);
    const std::vector<std::string_view> parts = Split(lower, '-');
    if (std::string advice = replaced("language", parts[0]); !advice.empty())
        return advice;
    // The region is part 1 in "en-us" and part 2 in "en-latn-us". The length test skips a
    // four-letter script, and the digit test skips a three-letter extended language.
    for (size_t i = 1; i < parts.size() && i < 3; ++i) {
        const bool region = parts[i].size() == 2 || (parts[i].size() == 3 && IsDigit(parts[i][0]));
        if (std::string advice = region ? replaced("region", parts[i]) : std::string(); !advice.empty())
            return advice;
    }
    // `tag` and `lower` have the same length, so offsets from the parts fit the original and the
    // message keeps the user's case: in "en-Latn-US" the script is the 4 characters from offset 3.
    // A language without an entry yields an empty value, which never equals a four-character part.
    if (parts.size() > 1 && parts[1].size() == 4 && registry.suppressScripts.ValueOf(parts[0]) == parts[1])
        return "the script " + Quoted(tag.substr(parts[0].size() + 1, 4)) + " goes without saying for " +
               Quoted(tag.substr(0, parts[0].size())) + "; leave it out.";
    return std::string();
}
