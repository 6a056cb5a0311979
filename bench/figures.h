// The figures the benchmarks report beside their references: each benchmark file adds
// the lines it prints after the run, computed from the measured results.
#pragma once
#include <functional>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

// The results of the run by benchmark name.
using Results = std::map<std::string, benchmark::BenchmarkReporter::Run>;

// Adds a figure: a function that prints its line(s) from the results.
bool AddFigure(std::function<void(const Results&)> print);

// Nanoseconds per iteration of a benchmark, 0 when it did not run.
double NsPerIteration(const Results& r, const std::string& name);
// A counter of a benchmark, 0 when missing.
double Counter(const Results& r, const std::string& name, const std::string& counter);
