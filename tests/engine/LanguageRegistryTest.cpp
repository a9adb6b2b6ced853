// The registry's lists are searched where they lie, by halves over their
// text: every entry must be found, and nothing between entries.

#include "engine/html/LanguageTag.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

std::set<std::string> RegistryEntries(std::string_view list)
{
    std::set<std::string> entries;
    for (size_t start = 0; start < list.size();) {
        const size_t end = std::min(list.find(' ', start), list.size());
        entries.emplace(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

} // namespace

TEST(LanguageRegistryTest, FindsEveryEntryAndNothingBetween)
{
    const std::set<std::string> languages = RegistryEntries(LanguageSubtagData::kLanguages);
    const std::set<std::string> regions = RegistryEntries(LanguageSubtagData::kRegions);
    for (const std::string& language : languages)
        EXPECT_EQ(LanguageTag::Check(language), "") << language;
    for (const std::string& region : regions)
        EXPECT_EQ(LanguageTag::Check("en-" + region), "") << region;
    for (const std::string& script : RegistryEntries(LanguageSubtagData::kScripts))
        EXPECT_EQ(LanguageTag::Check("en-" + script), "") << script;
    // Every two-letter subtag, in the lists or not, as a language and as a region.
    for (char first = 'a'; first <= 'z'; ++first) {
        for (char second = 'a'; second <= 'z'; ++second) {
            const std::string subtag{first, second};
            EXPECT_EQ(LanguageTag::Check(subtag).empty(), languages.contains(subtag)) << subtag;
            EXPECT_EQ(LanguageTag::Check("en-" + subtag).empty(), regions.contains(subtag)) << subtag;
        }
    }
    EXPECT_NE(LanguageTag::Check("a"), "");
    EXPECT_NE(LanguageTag::Check("zzzz"), "");
}
