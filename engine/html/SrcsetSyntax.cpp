/*
 * Checks the values of srcset and sizes, returning an empty string when they are right and
 * otherwise a sentence about the first mistake. For srcset, Candidates splits the value into
 * images with their descriptors, and CheckSrcset judges them one by one while remembering the
 * densities seen so far. CheckSizes splits its value at commas itself and passes the width at the
 * end of each entry to IsLength. Both lean on UrlSyntax or ValueSyntax for the parts, where an
 * empty answer again counts as right.
 */
#include "engine/html/SrcsetSyntax.h"

#include "engine/shared/AsciiText.h"
#include "engine/shared/MessageQuotes.h"
#include "engine/html/UrlSyntax.h"
#include "engine/html/ValueSyntax.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using AsciiText::IsSpace;
using AsciiText::LowerCase;

// One image of a srcset. Its fields are views into the attribute value, which must outlive it.
struct Candidate {
    std::string_view url;
    std::vector<std::string_view> descriptors;
};

// Splits the way browsers read srcset: a URL runs to white space, and a
// comma ends the descriptors after it.
std::vector<Candidate> Candidates(std::string_view value)
{
    std::vector<Candidate> candidates;
    size_t at = 0;
    while (true) {
        // Extra commas and blanks between images are passed over, so a value made of nothing else
        // yields no candidates.
        while (at < value.size() && (IsSpace(value[at]) || value[at] == ','))
            ++at;
        if (at == value.size())
            return candidates;
        const size_t start = at;
        // Commas inside a URL belong to it: "a.jpg,b.jpg 2x" is one image named "a.jpg,b.jpg".
        while (at < value.size() && !IsSpace(value[at]))
            ++at;
        Candidate candidate{value.substr(start, at - start), {}};
        bool ended = false;
        // Commas at the URL's end close the candidate, so "a.jpg, b.jpg 2x" is two images, the
        // first without a descriptor. The URL cannot become empty here, as its first character is
        // not a comma.
        while (candidate.url.ends_with(',')) {
            candidate.url.remove_suffix(1);
            ended = true;
        }
        while (!ended && at < value.size()) {
            while (at < value.size() && IsSpace(value[at]))
                ++at;
            const size_t token = at;
            while (at < value.size() && !IsSpace(value[at]) && value[at] != ',')
                ++at;
            // Empty pieces are left out, so a descriptor has at least one character and its last
            // one can be read without a test.
            if (at > token)
                candidate.descriptors.push_back(value.substr(token, at - token));
            if (at < value.size() && value[at] == ',') {
                ++at;
                ended = true;
            }
        }
        candidates.push_back(candidate);
    }
}

// Lengths CSS allows in sizes.
constexpr std::array<std::string_view, 37> kLengthUnits{
    "em", "ex", "ch", "rem", "cap", "ic", "vw", "svw", "lvw", "dvw", "vh", "svh", "lvh", "dvh", "vi", "svi", "lvi",
    "dvi", "vb", "svb", "lvb", "dvb", "vmin", "svmin", "lvmin", "dvmin", "vmax", "svmax", "lvmax", "dvmax", "cm", "mm",
    "q", "in", "pc", "pt", "px"};

bool IsLength(std::string_view text)
{
    const std::string lower = LowerCase(text);
    // Zero is the one length that needs no unit. "calc()" is what CheckSizes passes in for a
    // computed width.
    if (lower == "0" || lower == "calc()")
        return true;
    // The number ends where the unit begins; an "e" belongs to it only with digits after it, as in "1e3px".
    size_t unitStart = lower.find_first_not_of("0123456789.+-");
    if (unitStart != std::string::npos && lower[unitStart] == 'e') {
        // Steps over an "e" and an optional sign to where exponent digits would be. "1e3px" has a
        // digit at 2, so the unit starts at 3 and the number is "1e3". In "2em" an "m" stands
        // there, so the unit stays "em".
        const size_t digits = unitStart + 1 + (unitStart + 1 < lower.size() && (lower[unitStart + 1] == '+' ||
                                                                                lower[unitStart + 1] == '-'));
        if (digits < lower.size() && lower[digits] >= '0' && lower[digits] <= '9')
            unitStart = lower.find_first_not_of("0123456789", digits);
    }
    // With no unit at all the search gives npos, which becomes the text's length. The unit is then
    // empty and not in the list, so "5" is refused.
    unitStart = std::min(unitStart, lower.size());
    const std::string_view number = std::string_view(lower).substr(0, unitStart);
    // A leading "+" is taken off before the number goes to CheckFloat.
    return !number.empty() && ValueSyntax::CheckFloat(number.starts_with('+') ? number.substr(1) : number).empty() &&
           std::find(kLengthUnits.begin(), kLengthUnits.end(), std::string_view(lower).substr(unitStart)) !=
               kLengthUnits.end();
}

} // namespace

// Looks at all descriptors of each image, so one width anywhere makes the whole value a list of
// widths.
bool SrcsetSyntax::HasWidths(std::string_view value)
{
    for (const Candidate& candidate : Candidates(value)) {
        for (std::string_view descriptor : candidate.descriptors) {
            if (descriptor.ends_with('w'))
                return true;
        }
    }
    return false;
}

std::string SrcsetSyntax::CheckSrcset(std::string_view value, bool withSizes)
{
    const std::vector<Candidate> candidates = Candidates(value);
    if (candidates.empty())
        return "it must hold at least one image, as in \"photo.jpg 1x, photo-big.jpg 2x\".";
    // Decided for the whole value before the loop, because a width on the last image also binds
    // the first.
    const bool widths = withSizes || HasWidths(value);
    std::vector<std::pair<std::string, std::string_view>> densities; // density -> image
    for (const Candidate& candidate : candidates) {
        if (std::string why = UrlSyntax::Check(candidate.url); !why.empty())
            return "the image " + Quoted(candidate.url) + ": " + why;
        // An image without a descriptor counts as "1x". In "a.jpg, b.jpg 640w" the first is
        // therefore refused for having "1x" where a width is needed, and "a.jpg, b.jpg 1x" is
        // refused for the same density twice.
        const std::string_view descriptor = candidate.descriptors.empty() ? "1x" : candidate.descriptors[0];
        const char kind = descriptor.back();
        const std::string_view number = descriptor.substr(0, descriptor.size() - 1);
        const bool width = kind == 'w' && ValueSyntax::CheckInteger(number, ValueSyntax::Integer::Positive).empty();
        const bool density = kind == 'x' && ValueSyntax::CheckFloat(number).empty() && !number.starts_with('-');
        if (!width && !density)
            return "expected a number followed by \"w\" or \"x\", such as \"2x\" or \"640w\", but found " +
                   Quoted(descriptor) + " after " + Quoted(candidate.url) + ".";
        // Comes after the check of the first descriptor, so the message can name that one as sound
        // and the second as the one too many.
        if (candidate.descriptors.size() > 1)
            return "the image " + Quoted(candidate.url) + " has more than one descriptor: " +
                   Quoted(candidate.descriptors[1]) + " follows " + Quoted(descriptor) + ".";
        if (density && number.find_first_of("123456789") == std::string_view::npos)
            return "the density of " + Quoted(candidate.url) + " must be above zero.";
        if (widths && !width)
            return "every image needs a width such as \"640w\" when any has one or \"sizes\" is given; " +
                   Quoted(candidate.url) + " has " + Quoted(descriptor) + ".";
        if (density) {
            // The number is rewritten with six decimals so that different spellings compare equal:
            // "1" and "1.0" both become "1.000000".
            const std::string key = std::to_string(std::stod(std::string(number)));
            const auto same = std::find_if(densities.begin(), densities.end(),
                                           [&](const auto& seen) { return seen.first == key; });
            if (same != densities.end())
                return "the images " + Quoted(same->second) + " and " + Quoted(candidate.url) +
                       " have the same density.";
            densities.emplace_back(key, candidate.url);
        }
    }
    return std::string();
}

std::string SrcsetSyntax::CheckSizes(std::string_view value, bool lazy)
{
    size_t start = 0;
    bool first = true;
    // The "<=" lets an empty entry at the end be seen. For "50vw," the second round starts at 5,
    // the length of the value, and reports it; an empty value is reported in the first round.
    // After the last entry `start` is one past the length and the loop ends.
    while (start <= value.size()) {
        // Commas inside a CSS function's brackets do not end the entry.
        size_t end = start;
        // The depth keeps "min(50vw, 400px)" in one piece.
        for (int depth = 0; end < value.size() && (value[end] != ',' || depth > 0); ++end)
            depth += value[end] == '(' ? 1 : value[end] == ')' ? -1 : 0;
        std::string_view entry = value.substr(start, end - start);
        entry = AsciiText::Trimmed(entry);
        // The width is the last thing in the entry; a CSS function may hold spaces.
        const std::string lower = LowerCase(entry);
        // A letter right before the last "(" marks a function, as in "calc(50vw - 10px)". In
        // "(max-width: 600px)" the bracket comes first, so it is a condition with no width after
        // it, and its last piece "600px)" fails as a length.
        const size_t function = lower.find_last_of('(');
        const size_t space = entry.find_last_of(" \t\n\r\f");
        std::string_view size = space == std::string_view::npos ? entry : entry.substr(space + 1);
        if (entry.ends_with(')') && function != std::string::npos && function > 0 && lower[function - 1] >= 'a' &&
            lower[function - 1] <= 'z')
            size = "calc()"; // computed widths are not checked
        // "auto" counts only as the first entry. Later on it goes to IsLength, which refuses it.
        if (first && LowerCase(entry) == "auto") {
            if (!lazy)
                return "\"auto\" works only on images with loading=\"lazy\"; add it or give a width.";
        } else if (entry.empty()) {
            return "an entry is empty; write widths such as \"(max-width: 600px) 100vw, 50vw\".";
        } else if (!IsLength(size)) {
            return "expected a CSS length such as \"50vw\" or \"600px\" but found " + Quoted(size) + ".";
        }
        first = false;
        start = end + 1;
    }
    return std::string();
}
