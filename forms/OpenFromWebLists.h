#pragma once
// The open-from-the-web dialog's choices that come with the program: the
// agent and language values a first start offers, and the agents later
// releases added to a list stored by an earlier one.

#include <cstdint>

class StringArrayStoreW;

// The text that stands for "send no such header" in the agent and language fields.
inline constexpr char16_t kNotSpecified[] = u"(not specified)";

// Versions of the stored agent list: below each, the agents of that release
// are still to be added (see UpgradeAgentList).
inline constexpr int32_t kAgentsVersionFirstAdditions = 59910;
inline constexpr int32_t kAgentsVersionSecondAdditions = 90230;
inline constexpr int32_t kAgentsVersionCurrent = 110110;
// The version a freshly filled language list gets.
inline constexpr int32_t kLanguagesVersionCurrent = 90191;

// An empty language list gets the common language values, "(not specified)" first.
void FillLanguageList(StringArrayStoreW& languages);
// An empty agent list gets the usual browser agents, the product's own first.
void FillAgentList(StringArrayStoreW& agents);
// Brings an agent list stored by an earlier version up to date; true when it
// was below the current version (the caller then saves it).
bool UpgradeAgentList(StringArrayStoreW& agents);
