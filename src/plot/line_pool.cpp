#include "plot/line_pool.h"

#include <algorithm>

namespace orvana {

LinePool::LinePool(int threads) {
  for (int worker = 1; worker < threads; ++worker)
    workers_.emplace_back([this, worker] { WorkerLoop(worker); });
}

LinePool::~LinePool() {
  {
    const std::lock_guard lock(mutex_);
    shuttingDown_ = true;
    published_.store(++generation_, std::memory_order_release);
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

// A worker that wakes after the pass has closed skips it: the calling thread
// waits only for workers that joined, never for a late wake-up.
void LinePool::WorkerLoop(int worker) {
  std::uint64_t seen = 0;
  for (;;) {
    // Passes follow each other closely in a family of curves; a short spin
    // saves the slow wake-up of a sleeping thread.
    for (int spin = 0; spin < 2048 && published_.load(std::memory_order_acquire) == seen; ++spin)
      std::this_thread::yield();
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (shuttingDown_) return;
      if (!open_) continue;
      ++inside_;
    }
    while (TakeAndScan(worker)) {
    }
    {
      const std::lock_guard lock(mutex_);
      --inside_;
    }
    idle_.notify_all();
  }
}

// Lines are handed out in increasing order, so every line before one that
// has been taken has been taken too and will be marked done.
bool LinePool::TakeAndScan(int worker) {
  if (cancelled_.load(std::memory_order_relaxed)) return false;
  const std::int32_t index = next_.fetch_add(1, std::memory_order_relaxed);
  if (index >= count_) return false;
  if (!(*scan_)(index, worker)) cancelled_.store(true, std::memory_order_relaxed);
  done_[static_cast<std::size_t>(index)].store(1, std::memory_order_seq_cst);
  // A line takes microseconds: waking the calling thread only when it sleeps
  // keeps the futex off the common path. Both sides use sequentially
  // consistent order, so either this sees the sleeper or it sees the line.
  if (worker != 0 && sleeping_.load(std::memory_order_seq_cst)) {
    { const std::lock_guard lock(mutex_); }
    idle_.notify_all();
  }
  return true;
}

// The line is being scanned by a worker and will be done within microseconds:
// spin a little before sleeping.
void LinePool::WaitForLine(const std::atomic<std::uint8_t>& done) {
  for (int spin = 0; spin < 4096; ++spin) {
    if (done.load(std::memory_order_acquire) != 0) return;
    std::this_thread::yield();
  }
  sleeping_.store(true, std::memory_order_seq_cst);
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return done.load(std::memory_order_seq_cst) != 0; });
  }
  sleeping_.store(false, std::memory_order_relaxed);
}

void LinePool::WaitForWorkers() {
  std::unique_lock lock(mutex_);
  open_ = false;
  idle_.wait(lock, [&] { return inside_ == 0; });
}

bool LinePool::Run(std::int32_t count, const Scan& scan, const Commit& commit) {
  {
    const std::lock_guard lock(mutex_);
    scan_ = &scan;
    count_ = count;
    done_ = std::make_unique<std::atomic<std::uint8_t>[]>(static_cast<std::size_t>(std::max(count, 0)));
    next_.store(0, std::memory_order_relaxed);
    cancelled_.store(false, std::memory_order_relaxed);
    open_ = true;
    published_.store(++generation_, std::memory_order_release);
  }
  wake_.notify_all();

  bool completed = true;
  for (std::int32_t committed = 0; committed < count;) {
    std::atomic<std::uint8_t>& done = done_[static_cast<std::size_t>(committed)];
    if (done.load(std::memory_order_acquire) != 0) {
      if (!commit(committed)) {
        completed = false;
        break;
      }
      ++committed;
    } else if (!TakeAndScan(0)) {
      // A cancelled pass may leave this line untaken: nobody will scan it.
      if (committed >= std::min(next_.load(std::memory_order_relaxed), count)) {
        completed = false;
        break;
      }
      WaitForLine(done);
    }
  }
  cancelled_.store(true, std::memory_order_relaxed);
  WaitForWorkers();
  return completed;
}

}  // namespace orvana
