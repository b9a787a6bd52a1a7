#include "plot/line_pool.h"

#include <algorithm>
#include <chrono>

namespace orvana {

namespace {

using Clock = std::chrono::steady_clock;

// The pace is judged after this long: the first lines of a pass find cold
// caches, and judged on a few of them a pass of half a millisecond looked
// long. Sharing pays when a line takes longer than handing it between the
// cores, and the lines left would keep the calling thread alone busy for
// longer than sharing them costs it: waking the worker, its cold caches,
// the records crossing between the cores. On a shared machine that came to
// 100 to 200 us a pass: a second thread saves half of what is left, so less
// than 400 us left is not worth it.
constexpr auto PaceAfter = std::chrono::microseconds(100);
constexpr auto HandOverCost = std::chrono::microseconds(1);
constexpr auto SharingCost = std::chrono::microseconds(400);
// How long a thread waits for a line, or a worker for the next pass, before
// it sleeps: the passes of a family follow each other within microseconds.
constexpr auto LineSpin = std::chrono::microseconds(50);
constexpr auto PassSpin = std::chrono::microseconds(200);

// Waits up to `budget` for `done` without a system call and without
// yielding: a yielding thread stays runnable and takes the shared machine's
// cores from the threads that have work.
template <class Done>
bool SpinFor(Clock::duration budget, const Done& done) {
  const Clock::time_point until = Clock::now() + budget;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      __builtin_ia32_pause();
    }
    if (Clock::now() >= until) return done();
  }
}

}  // namespace

LinePool::LinePool(int threads, const std::function<void()>& ready) {
  for (int worker = 1; worker < threads; ++worker) {
    workers_.emplace_back([this, worker, ready] {
      if (ready) ready();
      WorkerLoop(worker);
    });
  }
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
    SpinFor(PassSpin, [&] { return published_.load(std::memory_order_acquire) != seen; });
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return generation_ != seen; });
      seen = generation_;
      if (shuttingDown_) return;
      if (!open_) continue;
      ++inside_;
    }
    for (Lines lines = Take(); !lines.Empty(); lines = Take()) {
      while (!lines.Empty()) ScanNext(lines, worker);
    }
    {
      const std::lock_guard lock(mutex_);
      --inside_;
    }
    idle_.notify_all();
  }
}

// A run is a quarter of a thread's share of what is left, at most eight
// lines: one hand-out per line costs more than a short line's scan. Lines are
// handed out in increasing order, so every line before one that has been
// taken has been taken too and will be marked.
LinePool::Lines LinePool::Take() {
  constexpr std::int32_t MostLines = 8;
  if (cancelled_.load(std::memory_order_relaxed)) return {};
  std::int32_t first = next_.load(std::memory_order_relaxed);
  std::int32_t lines = 0;
  do {
    if (first >= count_) return {};
    lines = std::clamp((count_ - first) / (4 * Threads()), 1, MostLines);
  } while (!next_.compare_exchange_weak(first, first + lines, std::memory_order_relaxed));
  return {first, first + lines};
}

// A line of the run that the calling thread has taken over is passed by.
void LinePool::ScanNext(Lines& lines, int worker) {
  const std::int32_t index = lines.first++;
  if (Claim(index)) ScanClaimed(index, lines, worker);
}

// Every line is begun by one thread only: the one that took it, or the
// calling thread when that one has not begun it yet.
bool LinePool::Claim(std::int32_t index) {
  std::atomic<std::uint64_t>& claimed = flags_[static_cast<std::size_t>(index)].claimed;
  std::uint64_t seen = claimed.load(std::memory_order_relaxed);
  return seen != pass_ && claimed.compare_exchange_strong(seen, pass_, std::memory_order_acq_rel);
}

// Scans one of the lines first .. end-1 that a worker took but has not
// begun; false when there is none. On a busy machine the system may keep a
// worker off the cores for longer than the whole pass, while the lines it
// holds would stall the commits.
bool LinePool::TakeOver(std::int32_t first, std::int32_t end) {
  for (std::int32_t index = first; index < end; ++index) {
    if (Claim(index)) {
      Lines none;
      ScanClaimed(index, none, 0);
      return true;
    }
  }
  return false;
}

// A scan that ends the pass leaves the rest of its run skipped: the commits
// stop at that line, before reaching them.
void LinePool::ScanClaimed(std::int32_t index, Lines& rest, int worker) {
  const bool goesOn = (*scan_)(index, worker);
  MarkLine(index, worker, Scanned);
  if (goesOn) return;
  cancelled_.store(true, std::memory_order_relaxed);
  for (; !rest.Empty(); ++rest.first) {
    if (Claim(rest.first)) MarkLine(rest.first, worker, Skipped);
  }
}

// Marking a line must not wait for the calling thread's cache: a plain
// release store, and a look at `sleeping_` that may come too early, which
// the sleeper's short timeout makes good.
void LinePool::MarkLine(std::int32_t index, int worker, LineState state) {
  flags_[static_cast<std::size_t>(index)].stamp.store(Stamp(state), std::memory_order_release);
  if (worker != 0 && sleeping_.load(std::memory_order_relaxed)) {
    { const std::lock_guard lock(mutex_); }
    idle_.notify_all();
  }
}

// The line is being scanned by a worker and will mostly be done within
// microseconds: spin a little before sleeping.
void LinePool::WaitForLine(const std::atomic<std::uint64_t>& stamp) {
  const auto scanned = [&] { return stamp.load(std::memory_order_acquire) >= Stamp(Scanned); };
  if (SpinFor(LineSpin, scanned)) return;
  sleeping_.store(true, std::memory_order_seq_cst);
  {
    std::unique_lock lock(mutex_);
    while (!idle_.wait_for(lock, std::chrono::milliseconds(1), scanned)) {
    }
  }
  sleeping_.store(false, std::memory_order_relaxed);
}

void LinePool::WaitForWorkers() {
  std::unique_lock lock(mutex_);
  open_ = false;
  idle_.wait(lock, [&] { return inside_ == 0; });
}

void LinePool::MakeRoomFor(std::int32_t count) {
  if (count <= flagCount_) return;
  flags_ = std::make_unique<LineFlag[]>(static_cast<std::size_t>(count));
  flagCount_ = count;
}

void LinePool::StartPass(std::int32_t count, const Scan& scan) {
  MakeRoomFor(count);
  {
    const std::lock_guard lock(mutex_);
    ++pass_;
    scan_ = &scan;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    cancelled_.store(false, std::memory_order_relaxed);
    open_ = true;
    published_.store(++generation_, std::memory_order_release);
  }
  wake_.notify_all();
}

bool LinePool::Run(std::int32_t count, const Scan& scan, const Commit& commit) {
  StartPass(std::max(count, 0), scan);
  // However the pass ends, by a commit that throws too, no scan outlives it.
  struct EndOfPass {
    LinePool& pool;
    ~EndOfPass() {
      pool.cancelled_.store(true, std::memory_order_relaxed);
      pool.WaitForWorkers();
    }
  } endOfPass{*this};

  Lines own;
  for (std::int32_t committed = 0; committed < count;) {
    const std::atomic<std::uint64_t>& stamp = flags_[static_cast<std::size_t>(committed)].stamp;
    const std::uint64_t seen = stamp.load(std::memory_order_acquire);
    if (seen == Stamp(Skipped)) return false;
    if (seen == Stamp(Scanned)) {
      if (!commit(committed)) return false;
      ++committed;
      continue;
    }
    if (own.Empty()) own = Take();
    if (!own.Empty()) {
      ScanNext(own, 0);
    } else if (committed >= std::min(next_.load(std::memory_order_relaxed), count)) {
      return false;  // a cancelled pass left this line untaken: nobody will scan it
    } else if (!TakeOver(committed, std::min(next_.load(std::memory_order_relaxed), count))) {
      WaitForLine(stamp);
    }
  }
  return true;
}

// The clock is read after lines 1, 2, 4 and every eighth: a reading costs
// as much as a simple line. The first line finds caches and pages cold and
// would make a short pass look long: the pace is timed from its end.
bool Pace::SharingPays(std::int32_t done) {
  if (done == 0 || ((done & (done - 1)) != 0 && done % 8 != 0)) return false;
  if (done == 1) {
    start_ = Clock::now();
    return false;
  }
  const Clock::duration elapsed = Clock::now() - start_;
  const std::int32_t timed = done - 1;
  return elapsed >= PaceAfter && elapsed / timed > HandOverCost && elapsed * (lines_ - done) / timed > SharingCost;
}

int DrawingThreads(int requested) {
  if (requested > 0) return requested;
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

PoolLease::PoolLease(int threads, const std::function<void()>& ready) {
  std::unique_ptr<LinePool>& pool = *kept_;
  if (!pool || pool->Threads() != threads) pool = std::make_unique<LinePool>(threads, ready);
}

}  // namespace orvana
