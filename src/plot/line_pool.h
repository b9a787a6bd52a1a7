// A small pool of threads that scans the lines of one tracer pass (columns
// or rows) in parallel and hands them back in order on the calling thread.
// Every thread takes runs of lines that shrink towards the end of a pass;
// the calling thread commits what is done after each line of its own, so
// the window's refresh checks come as often as with one thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "plot/kept.h"

namespace orvana {

class LinePool {
 public:
  // Scans line `index` (0-based within the pass) on thread `worker`
  // (0 is the calling thread); false ends the pass after this line's commit.
  using Scan = std::function<bool(std::int32_t index, int worker)>;
  // Takes a scanned line on the calling thread, strictly in order; false
  // ends the pass.
  using Commit = std::function<bool(std::int32_t index)>;

  // `threads` counts the calling thread; at least 1. Each other thread runs
  // `ready` first, so that what it allocates and touches once (its memory
  // arena, its buffers) is done before any drawing.
  explicit LinePool(int threads, const std::function<void()>& ready = {});
  ~LinePool();
  LinePool(const LinePool&) = delete;
  LinePool& operator=(const LinePool&) = delete;

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Readies the records of passes of up to `count` lines; a pass of more
  // makes them itself.
  void MakeRoomFor(std::int32_t count);

  // Scans lines 0 .. count-1 and commits each as soon as it and all before
  // it are scanned. The calling thread scans too while it waits. Returns
  // false when a commit ended the pass. No scan runs any more on return.
  bool Run(std::int32_t count, const Scan& scan, const Commit& commit);

 private:
  enum LineState : std::uint64_t { Scanned = 1, Skipped = 2 };
  // A line's state, stamped with the pass that set it: a new pass need not
  // clear the flags of the last, which the workers hold in their caches.
  // Written by the thread that took the line and read by the calling
  // thread: a cache line apiece.
  struct alignas(64) LineFlag {
    std::atomic<std::uint64_t> stamp{0};
    std::atomic<std::uint64_t> claimed{0};  // the pass in which a thread began the line
  };
  struct Lines {  // a run of lines taken by one thread
    std::int32_t first = 0;
    std::int32_t end = 0;
    bool Empty() const { return first >= end; }
  };

  void WorkerLoop(int worker);
  void StartPass(std::int32_t count, const Scan& scan);
  Lines Take();
  void ScanNext(Lines& lines, int worker);
  bool Claim(std::int32_t index);
  void ScanClaimed(std::int32_t index, Lines& rest, int worker);
  bool TakeOver(std::int32_t first, std::int32_t end);
  void MarkLine(std::int32_t index, int worker, LineState state);
  std::uint64_t Stamp(LineState state) const { return pass_ * 4 + state; }
  void WaitForLine(const std::atomic<std::uint64_t>& stamp);
  void WaitForWorkers();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;  // workers: a pass begins or the pool ends
  std::condition_variable idle_;  // the calling thread: a line is done or a worker is idle
  std::uint64_t generation_ = 0;  // guarded by mutex_, as are the next three
  bool open_ = false;  // workers may join the pass now running
  int inside_ = 0;     // workers scanning in it
  bool shuttingDown_ = false;

  // The pass now running; written under mutex_ before generation_ is raised.
  const Scan* scan_ = nullptr;
  std::int32_t count_ = 0;
  std::uint64_t pass_ = 0;  // counts the passes from 1
  std::unique_ptr<LineFlag[]> flags_;  // kept between passes
  std::int32_t flagCount_ = 0;
  alignas(64) std::atomic<std::int32_t> next_{0};  // every hand-out writes it: a cache line of its own
  alignas(64) std::atomic<bool> cancelled_{false};
  std::atomic<bool> sleeping_{false};  // the calling thread waits in WaitForLine
  std::atomic<std::uint64_t> published_{0};  // generation_, for spinning workers
};

// The threads a drawing uses: `requested`, or one per core for 0 or less.
int DrawingThreads(int requested);

// Whether the rest of a pass that began on the calling thread alone is
// worth sharing: a short pass ends sooner than a sleeping thread wakes, and
// its lines would only cross between the cores. Asked after each line, it
// judges by the pace of the first lines.
class Pace {
 public:
  explicit Pace(std::int32_t lines) : lines_(lines) {}
  bool SharingPays(std::int32_t done);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_ = Clock::now();
  std::int32_t lines_;
};

// The pool a drawing uses. Threads start with the first drawing that wants
// them, or before it (StartDrawingThreads), and are kept for the next, which
// then finds them (and their buffers) ready; a drawing that runs while
// another holds the kept pool gets one of its own.
class PoolLease {
 public:
  explicit PoolLease(int threads, const std::function<void()>& ready = {});
  PoolLease(const PoolLease&) = delete;
  PoolLease& operator=(const PoolLease&) = delete;

  LinePool& operator*() const { return **kept_; }
  LinePool* operator->() const { return kept_->get(); }

 private:
  Kept<std::unique_ptr<LinePool>> kept_;
};

}  // namespace orvana
