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
    ++generation_;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void LinePool::WorkerLoop(int worker) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (shuttingDown_) return;
    }
    while (TakeAndScan(worker)) {
    }
    {
      const std::lock_guard lock(mutex_);
      --active_;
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
  done_[static_cast<std::size_t>(index)].store(1, std::memory_order_release);
  if (worker != 0) {
    // Passing through the lock orders the store before a waiter's check.
    { const std::lock_guard lock(mutex_); }
    idle_.notify_all();
  }
  return true;
}

void LinePool::WaitForWorkers() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return active_ == 0; });
}

bool LinePool::Run(std::int32_t count, const Scan& scan, const Commit& commit) {
  {
    const std::lock_guard lock(mutex_);
    scan_ = &scan;
    count_ = count;
    done_ = std::make_unique<std::atomic<std::uint8_t>[]>(static_cast<std::size_t>(std::max(count, 0)));
    next_.store(0, std::memory_order_relaxed);
    cancelled_.store(false, std::memory_order_relaxed);
    active_ = static_cast<int>(workers_.size());
    ++generation_;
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
      std::unique_lock lock(mutex_);
      idle_.wait(lock, [&] { return done.load(std::memory_order_acquire) != 0; });
    }
  }
  cancelled_.store(true, std::memory_order_relaxed);
  WaitForWorkers();
  return completed;
}

}  // namespace orvana
