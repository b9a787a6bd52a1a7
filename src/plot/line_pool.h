// A small pool of threads that scans the lines of one tracer pass (columns
// or rows) in parallel and hands them back in order on the calling thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvana {

class LinePool {
 public:
  // Scans line `index` (0-based within the pass) on thread `worker`
  // (0 is the calling thread); false ends the handing out of further lines.
  using Scan = std::function<bool(std::int32_t index, int worker)>;
  // Takes a scanned line on the calling thread, strictly in order; false
  // ends the pass.
  using Commit = std::function<bool(std::int32_t index)>;

  // `threads` counts the calling thread; at least 1.
  explicit LinePool(int threads);
  ~LinePool();
  LinePool(const LinePool&) = delete;
  LinePool& operator=(const LinePool&) = delete;

  int Threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Scans lines 0 .. count-1 and commits each as soon as it and all before
  // it are scanned. The calling thread scans too while it waits. Returns
  // false when a commit ended the pass. No scan runs any more on return.
  bool Run(std::int32_t count, const Scan& scan, const Commit& commit);

 private:
  void WorkerLoop(int worker);
  void ScanLines(int worker);
  bool TakeAndScan(int worker);
  void WaitForLine(const std::atomic<std::uint8_t>& done);
  void WaitForWorkers();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;  // workers: a pass begins or the pool ends
  std::condition_variable idle_;  // the calling thread: a line is done or a worker is idle
  std::uint64_t generation_ = 0;  // guarded by mutex_, as are the next three
  bool open_ = false;  // workers may still join the pass now running
  int inside_ = 0;     // workers scanning in it
  bool shuttingDown_ = false;

  // The pass now running; written under mutex_ before generation_ is raised.
  const Scan* scan_ = nullptr;
  std::int32_t count_ = 0;
  std::unique_ptr<std::atomic<std::uint8_t>[]> done_;
  std::atomic<std::int32_t> next_{0};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> sleeping_{false};
  std::atomic<std::uint64_t> published_{0};  // generation_, for spinning workers  // the calling thread waits in WaitForLine
};

}  // namespace orvana
