// The part of Google Benchmark's interface that bench/ uses, for the
// Windows build: Debian ships Google Benchmark for the host only, so the
// same benchmark sources are built for Windows against this instead. Each
// benchmark runs for as many iterations as fill the minimum time, timed by
// std::chrono::steady_clock; the results are written as Google Benchmark's
// JSON with the fields bench/tools/table.py reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond };

class State {
 public:
  State(int64_t iterations, std::vector<int64_t> args)
      : iterations_(iterations), left_(iterations), args_(std::move(args)) {}

  struct Iterator {
    State* state;
    bool operator!=(const Iterator&) const { return state->KeepRunning(); }
    void operator++() {}
    int operator*() const { return 0; }
  };
  Iterator begin() { return Iterator{this}; }
  Iterator end() { return Iterator{this}; }

  int64_t range(size_t i) const { return i < args_.size() ? args_[i] : 0; }
  int64_t iterations() const { return iterations_; }
  void SetItemsProcessed(int64_t) {}

  std::map<std::string, double> counters;
  // Set by the runner around the timed loop.
  double seconds = 0;

 private:
  bool KeepRunning();

  const int64_t iterations_;
  int64_t left_;
  std::vector<int64_t> args_;
  bool started_ = false;
  int64_t startTicks_ = 0;
};

class Benchmark {
 public:
  Benchmark(const char* name, void (*function)(State&)) : name_(name), function_(function) {}
  Benchmark* Unit(TimeUnit unit) {
    unit_ = unit;
    return this;
  }
  Benchmark* Arg(int64_t value) {
    args_.push_back(value);
    return this;
  }

  const std::string& name() const { return name_; }
  void (*function() const)(State&) { return function_; }
  TimeUnit unit() const { return unit_; }
  const std::vector<int64_t>& args() const { return args_; }

 private:
  std::string name_;
  void (*function_)(State&);
  TimeUnit unit_ = kNanosecond;
  std::vector<int64_t> args_;
};

Benchmark* Register(Benchmark* benchmark);

inline void ClobberMemory() { std::atomic_signal_fence(std::memory_order_seq_cst); }

template <typename T>
void DoNotOptimize(T&& value) {
  // Keeps `value` alive through an opaque read of its address.
  static volatile const void* sink;
  sink = &value;
}

}  // namespace benchmark

#define BENCHMARK_CONCAT2(a, b) a##b
#define BENCHMARK_CONCAT(a, b) BENCHMARK_CONCAT2(a, b)
#define BENCHMARK(function)                                               \
  static ::benchmark::Benchmark* BENCHMARK_CONCAT(benchmark_, __LINE__) = \
      ::benchmark::Register(new ::benchmark::Benchmark(#function, function))
