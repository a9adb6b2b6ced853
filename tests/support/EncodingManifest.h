#pragma once
// The encoding fixtures of tests/foundation/data/encodings as their manifest
// lists them: one file per code page of the encoding list, and the marked and
// unmarked forms of Unicode.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct EncodingFixture {
    std::string file;
    int32_t givenCodePage = -1;   // -1 detects
    unsigned loadFlags = 0;
    int32_t foundCodePage = 0;
    bool mark = false;
    std::string secondLine;       // "-" when not checked
};

// The rows of folder/manifest.tsv; empty when it cannot be read or a row is malformed.
inline std::vector<EncodingFixture> ReadEncodingManifest(const std::string& folder)
{
    std::vector<EncodingFixture> fixtures;
    std::ifstream manifest(folder + "/manifest.tsv");
    for (std::string row; std::getline(manifest, row);) {
        if (row.empty() || row[0] == '#')
            continue;
        std::vector<std::string> field;
        std::istringstream columns(row);
        for (std::string value; std::getline(columns, value, '\t');)
            field.push_back(value);
        if (field.size() != 6)
            return {};
        fixtures.push_back({field[0], std::stoi(field[1]), unsigned(std::stoi(field[2])), std::stoi(field[3]),
                            field[4] == "1", field[5]});
    }
    return fixtures;
}
