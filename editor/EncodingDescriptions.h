#pragma once
// The encodings valid on this system, by name and code page, for the lists
// that show them all (finding them opens a converter for every page).

#include <QString>

#include <cstdint>
#include <vector>

struct EncodingDescription {
    QString name;
    int32_t codePage = 0;
};

// The descriptions of every code page that can be converted here, in the
// order the encoding list shows them.
std::vector<EncodingDescription> ValidEncodingDescriptions();
