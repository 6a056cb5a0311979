// Runs every benchmark, then prints each figure beside its reference.
#include <cstdio>
#include <vector>

#include "figures.h"

namespace {

std::vector<std::function<void(const Results&)>>& Figures() {
  static std::vector<std::function<void(const Results&)>> f;
  return f;
}

class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) results[r.benchmark_name()] = r;
    ConsoleReporter::ReportRuns(runs);
  }
  Results results;
};

}  // namespace

bool AddFigure(std::function<void(const Results&)> print) {
  Figures().push_back(std::move(print));
  return true;
}

double NsPerIteration(const Results& r, const std::string& name) {
  auto it = r.find(name);
  if (it == r.end() || it->second.iterations == 0) return 0;
  return it->second.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(it->second.time_unit) * 1e9;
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
