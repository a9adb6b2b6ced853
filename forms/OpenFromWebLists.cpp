/*
 * Fills the language and agent lists on a first start and brings older agent lists up to date. The
 * two fill functions act on an empty list, so a list that holds entries is left as it stands.
 * UpgradeAgentList goes by the version stored in the list: it trims the tail to make room, appends
 * the tables that version lacks and stamps the current version. AddAll carries the tables into the
 * list, at the front when filling and at the end when upgrading.
 */
#include "forms/OpenFromWebLists.h"

#include "foundation/NetworkConfigClassW.h"
#include "foundation/StrStoreW.h"
#include "foundation/StringArrayStoreW.h"

#include <algorithm>

namespace {

// A first start's additions go to the front, so each list ends up in the reverse of these orders.
constexpr const char16_t* kFirstLanguages[] = {
    u"de", u"en", u"en-ca", u"en-gb", u"en-us", u"es", u"it", u"ja", u"fr", u"pt", kNotSpecified,
};

// The agents of the latest release, offered by a first start and added to older lists.
constexpr const char16_t* kFirefox10 = u"Mozilla/5.0 (Windows NT 6.2; WOW64; rv:10.0.2) Gecko/20100101 Firefox/10.0.2";
constexpr const char16_t* kChrome17 =
    u"Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/535.11 (KHTML, like Gecko) Chrome/17.0.963.78 Safari/535.11";
constexpr const char16_t* kOpera980 = u"Opera/9.80 (Windows NT 6.1; U; en) Presto/2.10.229 Version/11.60";
constexpr const char16_t* kMsie8 = u"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.0; Trident/4.0)";
constexpr const char16_t* kMsie9 = u"Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)";
constexpr const char16_t* kMsie10 = u"Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2; WOW64; Trident/6.0)";

// The agents with a named constant stand both here and in kCurrentAdditions, so changing the
// constant changes both tables.
constexpr const char16_t* kFirstAgents[] = {
    u"Mozilla/2.0 (compatible)",
    u"Mozilla/3.0 (compatible)",
    u"Mozilla/4.0 (compatible)",
    u"Mozilla/4.5 (compatible)",
    u"Mozilla/4.7 [en]",
    u"Mozilla/5.0 (compatible)",
    u"Mozilla/3.0 WebTV/1.2 (compatible; MSIE 2.0)",
    u"Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.7.7) Gecko/20050414 Firefox/1.0.3",
    u"Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.8.0.4) Gecko/20060508 Firefox/1.5.0.4",
    kFirefox10,
    kChrome17,
    u"Mozilla/4.0 (compatible; MSIE 5.0; Windows XP) Opera 6.05  [en]",
    u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; en) Opera 8.54",
    u"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; en) Opera 8.54",
    kOpera980,
    kMsie8,
    kMsie9,
    kMsie10,
    u"Mozilla/2.0 (compatible; MSIE 3.02; Windows CE; 240x320)",
};

// Added to lists older than kAgentsVersionFirstAdditions.
constexpr const char16_t* kFirstAdditions[] = {
    u"Mozilla/5.0 (Windows; U; Win98; en-US; rv:1.1) Gecko/20020826",
    u"Opera/6.05 (Windows 2000; U)  [en]",
    u"Googlebot/2.1",
    u"msnbot/1.0",
    u"ia_archiver",
    u"Scooter/3.2.SF0",
    u"WebCopier v3.2a",
    u"WebFetch",
};

// Added to lists older than kAgentsVersionSecondAdditions.
constexpr const char16_t* kSecondAdditions[] = {
    kNotSpecified,
    u"Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.0; WOW64; Trident/4.0; SLCC1; .NET CLR 2.0.50727; Media "
    u"Center PC 5.0; .NET CLR 3.5.30729; .NET CLR 3.0.30729)",
};

// Added to lists older than kAgentsVersionCurrent.
constexpr const char16_t* kCurrentAdditions[] = {kFirefox10, kChrome17, kOpera980, kMsie8, kMsie9, kMsie10};

// The entries the upgrade keeps of an old list, room being made for the additions it makes.
constexpr int32_t kFirstAdditionsRoom = 8;
// Equals the number of entries in kSecondAdditions, as kFirstAdditionsRoom equals the eight of
// kFirstAdditions; a table that grows needs its constant raised too.
constexpr int32_t kSecondAdditionsRoom = 2;

constexpr unsigned kAddAtFront = StringArrayStoreW::AddRemoveEqual | StringArrayStoreW::AddCaseSensitive;
constexpr unsigned kAddAtEnd = StringArrayStoreW::AddAtEnd | kAddAtFront;

template <size_t N>
void AddAll(StringArrayStoreW& list, const char16_t* const (&texts)[N], unsigned flags)
{
    for (const char16_t* text : texts)
        list.addStringEx2(text, StringArrayStoreW::PtrWideText, nullptr, flags);
}

} // namespace

void FillLanguageList(StringArrayStoreW& languages)
{
    if (languages.getCount() != 0)
        return;
    // Each text goes in ahead of the one before: "de" is added first and ends last, kNotSpecified
    // is added last and ends at the head.
    AddAll(languages, kFirstLanguages, kAddAtFront);
    languages.setVersion(kLanguagesVersionCurrent);
}

void FillAgentList(StringArrayStoreW& agents)
{
    if (agents.getCount() != 0)
        return;
    AddAll(agents, kFirstAgents, kAddAtFront);
    StrStoreW own;
    GetDefaultUserAgent(own, kProductAgent | kAgentWithoutVersion);
    // Added after the table, so it lands ahead of it.
    agents.addStringEx2(&own, StringArrayStoreW::PtrStrStore, nullptr, kAddAtFront);
}

bool UpgradeAgentList(StringArrayStoreW& agents)
{
    const int32_t version = agents.getVersion();
    if (version >= kAgentsVersionCurrent)
        return false;
    // With a maximum of 50, a list of version 59900 may keep 50 - 8 - 2 = 40 entries, one of
    // version 60000 may keep 50 - 2 = 48.
    int32_t kept = agents.getMaximum();
    if (version < kAgentsVersionFirstAdditions)
        kept -= kFirstAdditionsRoom;
    if (version < kAgentsVersionSecondAdditions)
        kept -= kSecondAdditionsRoom;
    // Entries go from the tail until the count fits. max() turns a negative limit, such as 5 - 10,
    // into 0, and the break prevents an endless loop when an entry cannot be removed.
    while (int32_t(agents.getCount()) > std::max(kept, 0))
        if (!agents.removeAt(agents.getCount() - 1, true))
            break;
    if (version < kAgentsVersionFirstAdditions)
        AddAll(agents, kFirstAdditions, kAddAtEnd);
    if (version < kAgentsVersionSecondAdditions)
        AddAll(agents, kSecondAdditions, kAddAtEnd);
    // No test is needed: a list at the current version has already returned at the top.
    AddAll(agents, kCurrentAdditions, kAddAtEnd);
    // Without the new version the next call would trim and append again.
    agents.setVersion(kAgentsVersionCurrent);
    return true;
}
