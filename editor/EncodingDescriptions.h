#pragma once
// The encodings valid on this system, by name and code page, filled once at
// start-up; documents look their encodings up in it.

#include <QString>

#include <cstdint>
#include <vector>

struct EncodingDescription {
    QString name;
    int32_t codePage = 0;
};

extern std::vector<EncodingDescription> EncodingDescriptions;

// The descriptions of every code page that can be converted here, in the
// order the encoding list shows them.
std::vector<EncodingDescription> ValidEncodingDescriptions();
