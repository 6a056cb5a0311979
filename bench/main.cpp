// Runs every benchmark, then prints each figure beside its reference.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "figures.h"

namespace {

// Built on first call inside the function, so figures that other files add from their own static
// initializers find the vector ready, whatever order files are initialized in.
std::vector<std::function<void(const Results&)>>& Figures() {
  static std::vector<std::function<void(const Results&)>> f;
  return f;
}

class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      results[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] = r;
    ConsoleReporter::ReportRuns(runs);
  }
  Results results;
};

}  // namespace

// Returns true so that a file can call it from a namespace-scope constant's initializer.
bool AddFigure(std::function<void(const Results&)> print) {
  Figures().push_back(std::move(print));
  return true;
}

bool Ran(const Results& r, const std::string& name) {
  auto it = r.find(name);
  // A run that reported an error, or did no iterations, counts as not run.
  return it != r.end() && !it->second.error_occurred && it->second.iterations > 0;
}

double NsPerIteration(const Results& r, const std::string& name) {
  if (!Ran(r, name)) return 0;
  const auto& run = r.at(name);
  if (run.counters.count("op_ns")) return run.counters.at("op_ns");
  // The adjusted time is in the run's unit; 2.5 ms gives 2.5 / 1e3 * 1e9 = 2.5e6 ns.
  return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
}

double MedianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  // With an even count the two middle values are averaged: {1, 3, 5, 7} gives 4.
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double ReferenceNs(const Results& r, const std::string& name) {
  return Ran(r, name) ? Counter(r, name, "reference_ns") : 0;
}

double Counter(const Results& r, const std::string& name, const std::string& counter) {
  auto it = r.find(name);
  if (it == r.end()) return 0;
  auto c = it->second.counters.find(counter);
  return c == it->second.counters.end() ? 0 : double(c->second);
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  std::printf("\nFigures against their references:\n");
  for (const auto& f : Figures()) f(recorder.results);
  benchmark::Shutdown();
  return 0;
}
