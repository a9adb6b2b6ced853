#pragma once
// Golden files: a test's readable output kept beside its input and compared
// line by line. With the environment variable ZOV_UPDATE_GOLDEN set, the output
// is written to the file instead, to be reviewed before it is committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace golden_detail {

inline std::string LineOf(const std::string& text, size_t number)
{
    std::istringstream in(text);
    std::string line;
    for (size_t i = 0; i <= number; ++i) {
        if (!std::getline(in, line))
            return "(no such line)";
    }
    return line;
}

// The 0-based number of the first line where the two texts part.
inline size_t FirstDifferingLine(const std::string& a, const std::string& b)
{
    size_t line = 0;
    for (size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        line += a[i] == '\n';
    return line;
}

} // namespace golden_detail

inline bool UpdatingGoldenFiles()
{
    return std::getenv("ZOV_UPDATE_GOLDEN") != nullptr;
}

// Whether actual equals the golden file's text; the failure names the file and
// shows the first line that differs. When updating, writes actual to the file.
inline testing::AssertionResult MatchesGoldenFile(const std::string& actual, const std::filesystem::path& file)
{
    if (UpdatingGoldenFiles()) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << actual;
        if (!out.flush())
            return testing::AssertionFailure() << "cannot write " << file.string();
        return testing::AssertionSuccess();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return testing::AssertionFailure() << "no golden file " << file.string()
                                           << " (run with ZOV_UPDATE_GOLDEN set to write it)";
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (actual == expected)
        return testing::AssertionSuccess();
    const size_t line = golden_detail::FirstDifferingLine(expected, actual);
    return testing::AssertionFailure() << file.filename().string() << ": line " << line + 1 << " differs\n"
                                       << "  expected: " << golden_detail::LineOf(expected, line) << "\n"
                                       << "  actual:   " << golden_detail::LineOf(actual, line);
}
