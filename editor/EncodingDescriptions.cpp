/*
 * Turns the platform's code page list into name and number pairs, keeping its order and converting
 * names to QString.
 */
#include "editor/EncodingDescriptions.h"

#include "platform/CodePages.h"

std::vector<EncodingDescription> ValidEncodingDescriptions()
{
    std::vector<EncodingDescription> descriptions;
    for (const platform::CodePages::CodePageInfo& page : platform::CodePages::List())
        descriptions.push_back({QString::fromStdU16String(page.description), page.codePage});
    return descriptions;
}
