// What the fuzz targets share: a watchdog for long evaluations, CPU time,
// and the reading of numbers and texts from the fuzzer's bytes.
#pragma once

#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <numbers>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvana::fuzz {

// Wall time after which the watchdog stores 1 into its flag. The
// interpreter's long loops (the power rule's repeated multiplication, which
// is long by design) watch that flag and give up with EvaluationInterrupted.
inline constexpr std::chrono::milliseconds InterruptAfter{1000};

// CPU time of one evaluation that was not interrupted above which it counts
// as a finding: one second natively, doubled for the sanitizers' slowdown.
inline constexpr double SlowSeconds = 2.0;

class Watchdog {
 public:
  explicit Watchdog(std::atomic<std::uint8_t>& flag) : flag_(flag), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Arm() {
    {
      const std::lock_guard lock(mutex_);
      deadline_ = std::chrono::steady_clock::now() + InterruptAfter;
      armed_ = true;
    }
    wake_.notify_one();
  }

  void Disarm() {
    const std::lock_guard lock(mutex_);
    armed_ = false;
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
      if (!armed_) {
        wake_.wait(lock);
      } else if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
                 std::chrono::steady_clock::now() >= deadline_) {
        flag_.store(1);
        armed_ = false;
      }
    }
  }

  std::atomic<std::uint8_t>& flag_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::chrono::steady_clock::time_point deadline_{};
  bool armed_ = false;
  bool quit_ = false;
  std::thread thread_;
};

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] inline void ReportSlow(double seconds, std::string_view what) {
  std::fprintf(stderr, "finding: %.2f s of CPU without interruption for %.*s\n", seconds,
               static_cast<int>(what.size()), what.data());
  std::abort();
}

// A number chosen by one byte: the values where the interpreter's rules
// change, then steps of 1/8 from -13 to 13.
inline double InterestingValue(std::uint8_t b) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double table[] = {
      0, -0.0, 1, -1, 2, -2, 3, 5, 0.5, -0.5, 0.1, 1.5, 10, -10, 100, 24, 25, -24, 50, -50,
      1e10, -1e10, 9999999999, 1e15, 0x1p53, 0x1p63, -0x1p63, 2147483647, 2147483648.0, 1e300,
      -1e300, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(), inf, -inf,
      std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
      std::numbers::pi, std::numbers::e, 0.9999999999999999, 1.0000000000000002, 10000, 10001,
      1e-10, -3, 7};
  constexpr std::size_t count = sizeof table / sizeof table[0];
  if (b < count) return table[b];
  return (static_cast<int>(b) - 152) / 8.0;
}

// The pieces of `text` between newlines; at most `most` pieces, the last one
// taking the rest.
inline std::vector<std::string> SplitLines(std::string_view text, std::size_t most) {
  std::vector<std::string> pieces;
  while (pieces.size() + 1 < most) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) break;
    pieces.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  pieces.emplace_back(text);
  return pieces;
}

}  // namespace orvana::fuzz
