// Runs the benchmarks registered through chrono_runner/benchmark/benchmark.h
// and writes their figures. Flags as Google Benchmark's:
// --benchmark_filter=REGEX, --benchmark_min_time=SECONDS,
// --benchmark_out=FILE (JSON; --benchmark_out_format and
// --benchmark_format are accepted and ignored).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"

namespace benchmark {
namespace {

using Clock = std::chrono::steady_clock;

// The list is a local static so that it exists at the first call: BENCHMARK registers from static
// initialisers in other source files, which may run before this file's own.
std::vector<Benchmark*>& Registered() {
  static std::vector<Benchmark*> all;
  return all;
}

struct Result {
  std::string name;
  int64_t iterations;
  double perIteration;  // in the benchmark's unit
  const char* unit;
  std::map<std::string, double> counters;
};

const char* UnitName(TimeUnit unit) {
  return unit == kMillisecond ? "ms" : unit == kMicrosecond ? "us" : "ns";
}

double InUnit(double seconds, TimeUnit unit) {
  return seconds * (unit == kMillisecond ? 1e3 : unit == kMicrosecond ? 1e6 : 1e9);
}

// As Google Benchmark does: more iterations each round until one round
// lasts the minimum time.
Result Run(const Benchmark& b, const std::string& name, std::vector<int64_t> args,
           double minSeconds) {
  // Each round calls the whole benchmark function again with a fresh State, so its set-up is
  // repeated too. Only the last round is reported; the shorter ones just find the iteration count.
  int64_t iterations = 1;
  for (;;) {
    State state(iterations, args);
    b.function()(state);
    const bool enough = state.seconds >= minSeconds || iterations >= 1000000000;
    if (enough)
      return Result{name, iterations, InUnit(state.seconds / iterations, b.unit()),
                    UnitName(b.unit()), state.counters};
    // Aims 40 % past the minimum so that the next round is likely to be enough. With a minimum of
    // 0.5 s, a round of 0.1 s gives a factor of 7, and 10 iterations become 71. The limits of 2
    // and 10 keep a noisy short round from growing the count too little or too much.
    double factor = state.seconds > 0 ? minSeconds * 1.4 / state.seconds : 10;
    factor = std::min(10.0, std::max(factor, 2.0));
    iterations = static_cast<int64_t>(iterations * factor) + 1;
  }
}

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The runner measures elapsed time alone, so real_time and cpu_time carry the same figure.
// Counters become extra keys beside the standard fields of their benchmark.
void WriteJson(const std::string& path, const std::vector<Result>& results) {
  std::ofstream out(path);
  out << "{\n  \"context\": {\"library\": \"chrono_runner\"},\n  \"benchmarks\": [\n";
  for (size_t i = 0; i < results.size(); ++i) {
    const Result& r = results[i];
    out << "    {\"name\": \"" << Escaped(r.name) << "\", \"run_name\": \"" << Escaped(r.name)
        << "\", \"run_type\": \"iteration\", \"iterations\": " << r.iterations
        << ", \"real_time\": " << r.perIteration << ", \"cpu_time\": " << r.perIteration
        << ", \"time_unit\": \"" << r.unit << "\"";
    for (const auto& [counter, value] : r.counters)
      out << ", \"" << Escaped(counter) << "\": " << value;
    out << "}" << (i + 1 < results.size() ? "," : "") << "\n";
  }
  out << "  ]\n}\n";
}

}  // namespace

// The range-for loop calls this through Iterator's operator!= before each pass. The first call
// starts the clock and the one that returns false stops it, so code before and after the loop is
// not timed. For 3 iterations it is called 4 times.
bool State::KeepRunning() {
  if (!started_) {
    started_ = true;
    startTicks_ = Clock::now().time_since_epoch().count();
  }
  if (left_-- > 0) return true;
  const int64_t ticks = Clock::now().time_since_epoch().count() - startTicks_;
  // The clock's period is a fraction of a second: at 1/1000000000, 500000000 ticks make 0.5 s.
  seconds = ticks * static_cast<double>(Clock::period::num) / Clock::period::den;
  return false;
}

// The list holds the pointer itself, so Arg and Unit calls chained onto the returned value still
// take effect on the registered benchmark.
Benchmark* Register(Benchmark* benchmark) {
  Registered().push_back(benchmark);
  return benchmark;
}

}  // namespace benchmark

int main(int argc, char** argv) {
  std::string filter = ".", out;
  double minSeconds = 0.5;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Gives the text after the flag, or null if the argument does not start with it. The result
    // points into `a`, so it has to be copied before the next argument is read.
    auto value = [&a](const char* flag) -> const char* {
      size_t n = std::strlen(flag);
      return a.compare(0, n, flag) == 0 ? a.c_str() + n : nullptr;
    };
    if (const char* v = value("--benchmark_filter="))
      filter = v;
    else if (const char* v = value("--benchmark_min_time="))
      minSeconds = std::atof(v);
    else if (const char* v = value("--benchmark_out="))
      out = v;
  }
  const std::regex wanted(filter);
  std::vector<benchmark::Result> results;
  for (const benchmark::Benchmark* b : benchmark::Registered()) {
    std::vector<std::vector<int64_t>> runs;
    // A benchmark without arguments still gets one run, with an empty list; otherwise each Arg
    // value is a run of its own, named like BM_MatchSurfaceColor/8.
    if (b->args().empty()) runs.push_back({});
    for (int64_t arg : b->args()) runs.push_back({arg});
    for (const auto& args : runs) {
      std::string name = b->name();
      if (!args.empty()) name += "/" + std::to_string(args[0]);
      // The search covers the name with its argument and accepts a match anywhere in it, so a
      // filter of /8$ picks the 8-bit runs.
      if (!std::regex_search(name, wanted)) continue;
      results.push_back(benchmark::Run(*b, name, args, minSeconds));
      const benchmark::Result& r = results.back();
      std::printf("%-32s %12.3f %s %12lld\n", r.name.c_str(), r.perIteration, r.unit,
                  static_cast<long long>(r.iterations));
      std::fflush(stdout);
    }
  }
  if (!out.empty()) benchmark::WriteJson(out, results);
  return 0;
}
