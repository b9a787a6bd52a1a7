// The line pool: commits in order whatever thread scanned a line, ends a
// pass at the line whose scan or commit says so, and leaves no scan running
// when Run returns, by a throwing commit too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "plot/line_pool.h"

namespace orvana {
namespace {

struct Pass {
  std::vector<std::atomic<int>> scans;
  std::vector<std::int32_t> committed;
  std::atomic<int> running{0};
  explicit Pass(std::int32_t count) : scans(static_cast<std::size_t>(count)) {}
};

// Lines of uneven length, so that runs of different threads interleave.
LinePool::Scan Scanner(Pass& pass, std::int32_t failingLine = -1) {
  return [&pass, failingLine](std::int32_t index, int) {
    ++pass.running;
    std::this_thread::sleep_for(std::chrono::microseconds(index % 7 == 0 ? 300 : 20));
    ++pass.scans[static_cast<std::size_t>(index)];
    --pass.running;
    return index != failingLine;
  };
}

TEST(LinePool, CommitsEveryLineOnceInOrder) {
  for (const int threads : {1, 2, 3}) {
    SCOPED_TRACE(threads);
    LinePool pool(threads);
    for (const std::int32_t count : {0, 1, 5, 203}) {
      Pass pass(count);
      const bool completed = pool.Run(count, Scanner(pass), [&](std::int32_t index) {
        EXPECT_EQ(pass.scans[static_cast<std::size_t>(index)], 1);
        pass.committed.push_back(index);
        return true;
      });
      EXPECT_TRUE(completed);
      ASSERT_EQ(pass.committed.size(), static_cast<std::size_t>(count));
      for (std::int32_t i = 0; i < count; ++i) EXPECT_EQ(pass.committed[static_cast<std::size_t>(i)], i);
    }
  }
}

// A worker held up inside its first line (as a busy machine may stop it)
// keeps only that line: the calling thread scans the rest of its run. Lines
// take 2 ms, so that the worker wakes while there are runs left to take.
TEST(LinePool, LinesOfAStoppedWorkerAreTakenOver) {
  LinePool pool(2);
  constexpr std::int32_t Count = 64;
  std::vector<std::atomic<int>> scans(Count);
  std::atomic<int> byWorker{0};
  const bool completed = pool.Run(
      Count,
      [&](std::int32_t index, int worker) {
        const bool held = worker != 0 && byWorker++ == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(held ? 300 : 2));
        ++scans[static_cast<std::size_t>(index)];
        return true;
      },
      [&](std::int32_t index) { return scans[static_cast<std::size_t>(index)] == 1; });
  EXPECT_TRUE(completed);
  EXPECT_LE(byWorker, 1);
}

// Rows: the line that ends the pass by its scan, by its commit.
TEST(LinePool, EndsThePassAtTheLineThatSaysSo) {
  struct Case {
    std::int32_t failingScan;
    std::int32_t failingCommit;
  };
  for (const Case& c : {Case{0, -1}, Case{97, -1}, Case{199, -1}, Case{-1, 0}, Case{-1, 57}}) {
    SCOPED_TRACE(testing::Message() << "scan " << c.failingScan << ", commit " << c.failingCommit);
    LinePool pool(3);
    Pass pass(200);
    const bool completed = pool.Run(200, Scanner(pass, c.failingScan), [&](std::int32_t index) {
      pass.committed.push_back(index);
      return index != c.failingCommit && index != c.failingScan;
    });
    EXPECT_FALSE(completed);
    EXPECT_EQ(pass.running, 0);
    const std::int32_t last = c.failingScan >= 0 ? c.failingScan : c.failingCommit;
    EXPECT_EQ(pass.committed.size(), static_cast<std::size_t>(last + 1));
  }
}

TEST(LinePool, ACommitThatThrowsLeavesNoScanRunning) {
  LinePool pool(3);
  Pass pass(300);
  EXPECT_THROW(pool.Run(300, Scanner(pass),
                        [](std::int32_t index) {
                          if (index == 10) throw std::runtime_error("commit");
                          return true;
                        }),
               std::runtime_error);
  EXPECT_EQ(pass.running, 0);
  // The pool serves the next pass as before.
  Pass next(50);
  EXPECT_TRUE(pool.Run(50, Scanner(next), [](std::int32_t) { return true; }));
}

TEST(LinePool, ALeaseKeepsThePoolAndASecondLeaseGetsItsOwn) {
  const LinePool* kept = nullptr;
  {
    const PoolLease first(2);
    kept = &*first;
    const PoolLease second(2);
    EXPECT_NE(&*second, kept);
  }
  const PoolLease again(2);
  EXPECT_EQ(&*again, kept);
  EXPECT_EQ(again->Threads(), 2);
}

}  // namespace
}  // namespace orvana
