#pragma once
// The lines of a text file as the tests read traces and logs: none when the
// file is not there.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> FileLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
