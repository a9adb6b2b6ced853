#pragma once
// Tests of the engine library as the program loads it: the engine's trace of
// every call goes to a file of the test, and no forced answers are left over
// from another test.

#include "editor/EditorTestSupport.h"
#include "support/FileLines.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class EngineTraceTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        trace_ = root_ / "engine-trace.txt";
        setenv("ZOV_ENGINE_TRACE", trace_.c_str(), 1);
        unsetenv("ZOV_ENGINE_FAIL");
        unsetenv("ZOV_ENGINE_VERSION");
    }

    // The root object goes first: it frees the engine library.
    void TearDown() override
    {
        FreeRoot();
        unsetenv("ZOV_ENGINE_TRACE");
        unsetenv("ZOV_ENGINE_FAIL");
        unsetenv("ZOV_ENGINE_VERSION");
        EditorTest::TearDown();
    }

    std::vector<std::string> TraceLines() const { return FileLines(trace_); }

    // The trace lines that begin with prefix.
    std::vector<std::string> Traced(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : TraceLines())
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

    // Forgets what was traced so far.
    void ClearTrace() const { std::ofstream(trace_, std::ios::trunc); }

    std::filesystem::path trace_;
};
