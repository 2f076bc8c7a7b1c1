// Every test of a test program has a deadline: a test that has not ended
// when it passes is named on standard error and the program ends with a
// failure, so that a wait that a test's own deadlines missed stops the run
// with a message instead of hanging it. QUORBEL_TEST_DEADLINE_S changes it
// (120 s; the tests themselves take well under a second each, loaded or not).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

class TestDeadline : public ::testing::EmptyTestEventListener {
 public:
  TestDeadline() {
    const char* seconds = std::getenv("QUORBEL_TEST_DEADLINE_S");
    if (seconds && std::atoi(seconds) > 0) seconds_ = std::atoi(seconds);
  }

  void OnTestStart(const ::testing::TestInfo& info) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = std::string(info.test_suite_name()) + "." + info.name();
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds_);
    ++generation_;
    if (!watcher_.joinable()) watcher_ = std::thread([this] { Watch(); });
    changed_.notify_all();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.clear();
    ++generation_;
    changed_.notify_all();
  }

  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      over_ = true;
      changed_.notify_all();
    }
    if (watcher_.joinable()) watcher_.join();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!over_) {
      if (running_.empty()) {
        changed_.wait(lock);
        continue;
      }
      long generation = generation_;
      if (changed_.wait_until(lock, deadline_, [&] { return over_ || generation_ != generation; }))
        continue;
      std::fprintf(stderr, "\n%s did not end within its deadline of %d s: the run is stopped\n",
                   running_.c_str(), seconds_);
      std::fflush(stdout);
      std::fflush(stderr);
      std::_Exit(3);
    }
  }

  int seconds_ = 120;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string running_;
  std::chrono::steady_clock::time_point deadline_;
  long generation_ = 0;
  bool over_ = false;
  std::thread watcher_;
};

// Registered before main: gtest_main's InitGoogleTest keeps the listeners.
const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestDeadline);
  return true;
}();

}  // namespace
