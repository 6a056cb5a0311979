// The figures the benchmarks report beside their references: each benchmark file adds
// the lines it prints after the run, computed from the measured results.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <benchmark/benchmark.h>

// The results of the run by benchmark name (the function's name and "/" and its
// arguments when it has any, without what the library adds for a fixed iteration count
// or manual time).
using Results = std::map<std::string, benchmark::BenchmarkReporter::Run>;

// Adds a figure: a function that prints its line(s) from the results.
bool AddFigure(std::function<void(const Results&)> print);

// Whether a benchmark ran and measured: a figure prints only the lines whose benchmarks
// did, so that a filter that leaves a benchmark out leaves its lines out (no zeros).
bool Ran(const Results& r, const std::string& name);
// Nanoseconds per iteration of a benchmark (wall clock; the operation's median round of
// an alternation), 0 when it did not run.
double NsPerIteration(const Results& r, const std::string& name);
// A counter of a benchmark, 0 when missing.
double Counter(const Results& r, const std::string& name, const std::string& counter);

// Seconds of wall-clock time one call of f takes; f may instead time itself, returning
// the seconds of the part that counts (its set-up left out).
template <class F>
double TimedSeconds(F&& f) {
  if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  } else {
    return double(f());
  }
}

// An operation and the reference it is measured against, in one benchmark of alternate
// rounds: each round runs both, the operation first in even rounds and the reference
// first in odd ones, so that whatever else loads the machine meanwhile falls on both
// alike (two benchmarks run one after the other meet different machines). The
// benchmark's time is the operation's (register it with UseManualTime()); the counters
// "op_ns" and "reference_ns" hold the median round of each (NsPerIteration and
// ReferenceNs give them), which leaves out the rounds that something else delayed. A
// round that called state.SkipWithError ends the benchmark.
struct Alternation {
  double opSeconds = 0, refSeconds = 0;  // in all rounds
  long rounds = 0;
};
double MedianOf(std::vector<double> v);
template <class Op, class Ref>
Alternation Alternate(benchmark::State& state, Op op, Ref ref) {
  Alternation a;
  std::vector<double> ops, refs;
  for (auto _ : state) {
    double opSeconds = 0, refSeconds = 0;
    if (a.rounds++ % 2 == 0) {
      opSeconds = TimedSeconds(op);
      if (!state.error_occurred()) refSeconds = TimedSeconds(ref);
    } else {
      refSeconds = TimedSeconds(ref);
      if (!state.error_occurred()) opSeconds = TimedSeconds(op);
    }
    ops.push_back(opSeconds);
    refs.push_back(refSeconds);
    a.opSeconds += opSeconds;
    a.refSeconds += refSeconds;
    state.SetIterationTime(opSeconds);
  }
  state.counters["op_ns"] = MedianOf(ops) * 1e9;
  state.counters["reference_ns"] = MedianOf(refs) * 1e9;
  return a;
}
// The reference's nanoseconds in the median round of an alternation, 0 when it did not
// run.
double ReferenceNs(const Results& r, const std::string& name);

// The time bytes take on a serial wire at a rate: 10 bits a byte (start, 8 data, stop).
inline double WireMs(double bytes, double baud) { return baud > 0 ? bytes * 10.0 / baud * 1e3 : 0; }
