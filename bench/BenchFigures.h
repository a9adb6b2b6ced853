#pragma once
// Milliseconds per run of each benchmark of a program, by name, so that the
// program can print every figure as a ratio of its baseline at the end.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

inline std::map<std::string, double>& Figures()
{
    static std::map<std::string, double> figures;
    return figures;
}

inline void Record(benchmark::State& state, const std::string& name, double totalMs)
{
    const double perRun = totalMs / double(state.iterations());
    Figures()[name] = perRun;
    state.counters["ms_per_run"] = perRun;
}
