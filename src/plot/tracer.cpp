#include "plot/tracer.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <vector>

#include "interp/compiled.h"
#include "interp/fktint.h"
#include "plot/curve_family.h"
#include "plot/line_pool.h"
#include "plot/platform.h"

namespace orvana {

namespace {

// Points the interpreter at DrawingIdle for the tracer's lifetime, so a stop
// request also ends an evaluation that would otherwise run for seconds.
class InterruptBinding {
 public:
  explicit InterruptBinding(InterpreterGlobals& g) : g_(g), previous_(g.Interrupt) {
    g_.Interrupt = &DrawingIdle;
  }
  ~InterruptBinding() { g_.Interrupt = previous_; }
  InterruptBinding(const InterruptBinding&) = delete;
  InterruptBinding& operator=(const InterruptBinding&) = delete;

 private:
  InterpreterGlobals& g_;
  const std::atomic<std::uint8_t>* previous_;
};

enum class Pass { Columns, Rows };

// What scanning one column or one row found. Lines are scanned apart from
// the image and committed in order, so a parallel pass leaves exactly what
// the sequential one leaves, also when it stops. The record is one cache
// line, written once when the line is done and then read by the committing
// thread; the few lines with more marks keep the rest apart, as a failure is.
struct alignas(64) LineScan {
  static constexpr std::size_t HeldMarks = 8;
  std::int64_t evaluations = 0;
  double lastQ = 0;  // VarQ and EvalError after the line's last evaluation
  std::array<std::int32_t, HeldMarks> marks{};  // rows of a column, columns of a row
  std::uint32_t markCount = 0;
  std::uint8_t lastError = 0;
  bool interrupted = false;
  bool failed = false;
};
static_assert(sizeof(LineScan) == 64);

// A line while it is being scanned, on the scanning thread.
struct LineWork {
  std::vector<std::int32_t> marks;
  std::int64_t evaluations = 0;
};

// Samples of one line computed a block ahead of the walk (equations without
// side effects only). A block that throws, such as a stop interrupting a
// slow sample the walk might never reach, hands the rest of the line back to
// single evaluations, which meet the interruption in sample order.
struct LineBlock {
  std::vector<double> coordinates;  // Q down a column, X along a row
  std::vector<double> values;
  std::vector<std::uint8_t> errors;
  double fixed = 0;  // X of a column, Q of a row
  std::int32_t first = 0;
  std::int32_t stride = 1;
  std::int32_t count = 0;
  std::int32_t next = 0;  // the walk's next sample, if it stays on the block's rows
  bool off = true;
};

// Coarse samples of a column ahead of the walk: a refinement that moves the
// walk off their rows leaves the rest unused, so a block stays short.
constexpr std::int32_t ColumnBlock = 64;
constexpr std::int32_t RowBlock = 256;

// Workers read the members while the drawing's thread writes its stack below
// the object: it starts on a cache line of its own.
class alignas(64) Tracer {
 public:
  Tracer(DrawContext& context, const TraceOptions& options)
      : image_(context.OffscreenImage), context_(context), window_(context.Window), g_(context.Interpreter),
        options_(options) {}

  void Run();
  TraceSummary& Summary() { return summary_; }

 private:
  bool ReadInputs();
  void Prepare();
  bool RunPass(Pass pass, std::int32_t first, std::int32_t last);
  void MakeRoomFor(std::int32_t lines);
  bool ScanLine(Pass pass, std::int32_t line, std::size_t slot, InterpreterGlobals& g);
  void ScanColumn(std::int32_t c, InterpreterGlobals& g, LineWork& out, LineBlock& block);
  void ScanRow(std::int32_t r, InterpreterGlobals& g, LineWork& out, LineBlock& block);
  int BlockSign(Pass pass, std::int32_t at, std::int32_t last, InterpreterGlobals& g, LineWork& out,
                LineBlock& block);
  bool FillBlock(Pass pass, std::int32_t at, std::int32_t last, InterpreterGlobals& g, LineBlock& block);
  bool Commit(Pass pass, std::int32_t line, std::size_t slot);
  int SignAt(double x, InterpreterGlobals& g, LineWork& out);
  int SignAtRow(double x, std::int32_t r, InterpreterGlobals& g, LineWork& out);
  void Mark(std::int32_t c, std::int32_t r);
  void Widen(std::int32_t c, std::int32_t r);

  double SampleX(std::int32_t c) const { return family_.SampleX(c); }
  double SampleY(std::int32_t r) const { return family_.SampleY(r); }
  // SampleX and SampleY looked up, for the blocks of every column and row.
  void MakeTables();
  // The row pass reaches 10 lines beyond the marks, which lie within 1..W and 1..H.
  static constexpr std::int32_t TableMargin = 10;

  QImage& image_;
  DrawContext& context_;
  Platform& window_;
  InterpreterGlobals& g_;
  TraceOptions options_;
  CurveFamily family_;
  std::string text_;
  std::optional<CompiledExpression> compiled_;
  bool blocks_ = false;
  std::vector<double> xs_;  // SampleX(c) from c = -TableMargin on
  std::vector<double> ys_;  // SampleY(r) from r = -TableMargin on
  std::optional<PoolLease> pool_;
  // Each worker writes its globals at every sample: a cache line apiece.
  struct alignas(64) WorkerGlobals {
    InterpreterGlobals g;
  };
  std::vector<WorkerGlobals> workerGlobals_;
  // By the line's place in the pass; one slot when a single thread scans.
  std::vector<LineScan> lines_;
  std::vector<std::vector<std::int32_t>> moreMarks_;  // beyond LineScan::HeldMarks
  std::vector<std::exception_ptr> failures_;
  // The committing thread writes it at every line while workers read the
  // members above: a cache line of its own.
  alignas(64) TraceSummary summary_;
};

bool Tracer::ReadInputs() {
  family_ = ReadCurveFamily(context_);
  text_ = SampledEquation(family_.Text);
  summary_.Step = family_.Step;
  return !text_.empty();
}

// The equation is read once; samples may run on several threads only when
// their order cannot matter.
void Tracer::Prepare() {
  compiled_.emplace(text_);
  const int threads = compiled_->HasSideEffects() ? 1 : DrawingThreads(options_.Threads);
  // Samples computed ahead must not write P or draw.
  blocks_ = options_.Compiled && options_.Blocks && !compiled_->HasSideEffects();
  if (blocks_) MakeTables();
  if (threads > 1) {
    pool_.emplace(threads);
    workerGlobals_.resize(static_cast<std::size_t>(threads));
  }
}

void Tracer::MakeTables() {
  xs_.resize(static_cast<std::size_t>(family_.Width + 2 * TableMargin + 1));
  ys_.resize(static_cast<std::size_t>(family_.Height + 2 * TableMargin + 1));
  for (std::size_t k = 0; k < xs_.size(); ++k) xs_[k] = SampleX(static_cast<std::int32_t>(k) - TableMargin);
  for (std::size_t k = 0; k < ys_.size(); ++k) ys_[k] = SampleY(static_cast<std::int32_t>(k) - TableMargin);
}

void Tracer::Run() {
  if (!ReadInputs()) return;
  Prepare();
  do {
    window_.CurveBegun(++summary_.Curves, g_.ParamP, family_.End, summary_.Step);
    summary_.LastHitBox = HitBox{};
    if (!RunPass(Pass::Columns, 1, family_.Width)) return;
    const HitBox box = summary_.LastHitBox;
    if (!RunPass(Pass::Rows, box.MinRow - 10, box.MaxRow + 10)) return;
  } while (NextCurve(family_, g_));
}

bool Tracer::RunPass(Pass pass, std::int32_t first, std::int32_t last) {
  const std::int32_t count = std::max(last - first + 1, 0);
  bool completed = true;
  if (!pool_) {
    MakeRoomFor(1);
    for (std::int32_t line = first; line <= last && completed; ++line) {
      ScanLine(pass, line, 0, g_);
      completed = Commit(pass, line, 0);
    }
  } else {
    MakeRoomFor(count);
    // Each worker starts from the program's state as the pass begins.
    for (WorkerGlobals& worker : workerGlobals_) worker.g = g_;
    completed = (*pool_)->Run(
        count,
        [&](std::int32_t index, int worker) {
          InterpreterGlobals& g = workerGlobals_[static_cast<std::size_t>(worker)].g;
          return ScanLine(pass, first + index, static_cast<std::size_t>(index), g);
        },
        [&](std::int32_t index) { return Commit(pass, first + index, static_cast<std::size_t>(index)); });
  }
  summary_.Stopped = !completed;
  return completed;
}

void Tracer::MakeRoomFor(std::int32_t lines) {
  const auto needed = static_cast<std::size_t>(lines);
  if (lines_.size() >= needed) return;
  lines_.resize(needed);
  moreMarks_.resize(needed);
  failures_.resize(needed);
}

// Never throws: an interruption or failure is kept for the commit, which
// meets it in sample order. The line is scanned on the thread's own work
// record and its record written at the end in one go: the slot was last read
// by the committing thread, and touching it at every sample stalled the scan.
bool Tracer::ScanLine(Pass pass, std::int32_t line, std::size_t slot, InterpreterGlobals& g) {
  thread_local LineWork work;
  work.marks.clear();
  work.evaluations = 0;
  thread_local LineBlock block;
  block.count = 0;
  block.off = !blocks_;
  LineScan scan;
  try {
    if (pass == Pass::Columns) {
      ScanColumn(line, g, work, block);
    } else {
      ScanRow(line, g, work, block);
    }
  } catch (const EvaluationInterrupted&) {
    scan.interrupted = true;
  } catch (...) {
    failures_[slot] = std::current_exception();
    scan.failed = true;
  }
  scan.evaluations = work.evaluations;
  scan.lastQ = g.VarQ;
  scan.lastError = g.EvalError;
  scan.markCount = static_cast<std::uint32_t>(work.marks.size());
  const auto held = std::min(work.marks.size(), LineScan::HeldMarks);
  std::copy_n(work.marks.begin(), held, scan.marks.begin());
  if (work.marks.size() > held)
    moreMarks_[slot].assign(work.marks.begin() + static_cast<std::ptrdiff_t>(held), work.marks.end());
  lines_[slot] = scan;
  return !scan.interrupted && !scan.failed;
}

int Tracer::SignAt(double x, InterpreterGlobals& g, LineWork& out) {
  ++out.evaluations;
  const double value = options_.Compiled ? compiled_->Evaluate(x, g) : EvalExpression(text_, x, g);
  return value >= 0 ? 1 : -1;
}

int Tracer::SignAtRow(double x, std::int32_t r, InterpreterGlobals& g, LineWork& out) {
  g.VarQ = SampleY(r);
  return SignAt(x, g, out);
}

// The sign at row or column `at` of the line from a block, computed anew
// from `at` on when `at` is none of its samples; 0 when blocks are off. It
// counts as one evaluation and leaves VarQ and EvalError as that sample's own
// evaluation leaves them.
int Tracer::BlockSign(Pass pass, std::int32_t at, std::int32_t last, InterpreterGlobals& g, LineWork& out,
                      LineBlock& block) {
  if (block.off) return 0;
  if (block.next >= block.count || at != block.first + block.next * block.stride) {
    if (!FillBlock(pass, at, last, g, block)) return 0;
  }
  const std::size_t i = static_cast<std::size_t>(block.next++);
  ++out.evaluations;
  g.VarQ = pass == Pass::Columns ? block.coordinates[i] : block.fixed;
  g.EvalError = block.errors[i];
  return block.values[i] >= 0 ? 1 : -1;
}

bool Tracer::FillBlock(Pass pass, std::int32_t at, std::int32_t last, InterpreterGlobals& g, LineBlock& block) {
  const bool column = pass == Pass::Columns;
  block.stride = column ? 3 : 1;
  block.first = at;
  block.next = 0;
  block.count = std::min(column ? ColumnBlock : RowBlock, (last - at) / block.stride + 1);
  const std::size_t n = static_cast<std::size_t>(block.count);
  block.coordinates.resize(n);
  block.values.resize(n);
  block.errors.resize(n);
  const std::vector<double>& table = column ? ys_ : xs_;
  const std::int64_t from = std::int64_t{at} + TableMargin;
  const std::int64_t to = from + std::int64_t{block.stride} * (block.count - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(from) + i * static_cast<std::size_t>(block.stride);
    const bool tabled = from >= 0 && to < static_cast<std::int64_t>(table.size());
    const std::int32_t sample = at + static_cast<std::int32_t>(i) * block.stride;
    block.coordinates[i] = tabled ? table[k] : column ? SampleY(sample) : SampleX(sample);
  }
  try {
    compiled_->EvaluateBlock(column ? CompiledExpression::Along::Q : CompiledExpression::Along::X, block.fixed,
                             block.coordinates.data(), n, block.values.data(), block.errors.data(), g);
  } catch (...) {
    block.off = true;
    block.count = 0;
    return false;
  }
  return true;
}

// Every third row, each sign change refined to the first of the three rows
// whose sign differs. The next sample is three rows below the refined row,
// and Prev keeps the sign of the coarse sample: both shape the marks.
void Tracer::ScanColumn(std::int32_t c, InterpreterGlobals& g, LineWork& out, LineBlock& block) {
  const double x = SampleX(c);
  block.fixed = x;
  int prev = 0;
  for (std::int32_t r = 1; r <= family_.Height; r += 3) {
    int sign = BlockSign(Pass::Columns, r, family_.Height, g, out, block);
    if (sign == 0) sign = SignAtRow(x, r, g, out);
    if (prev != 0 && sign != prev) {
      if (SignAtRow(x, r - 2, g, out) != prev) {
        r -= 2;
      } else if (SignAtRow(x, r - 1, g, out) != prev) {
        r -= 1;
      }
      out.marks.push_back(r);
    }
    prev = sign;
  }
}

// Full resolution inside the column pass's box, enlarged by 10, to catch the
// nearly vertical parts a column misses.
void Tracer::ScanRow(std::int32_t r, InterpreterGlobals& g, LineWork& out, LineBlock& block) {
  const HitBox& box = summary_.LastHitBox;
  const double y = SampleY(r);
  block.fixed = y;
  g.VarQ = y;
  int prev = 0;
  const std::int32_t last = box.MaxColumn + 10;
  for (std::int32_t c = box.MinColumn - 10; c <= last; ++c) {
    int sign = BlockSign(Pass::Rows, c, last, g, out, block);
    if (sign == 0) {
      g.VarQ = y;
      sign = SignAt(SampleX(c), g, out);
    }
    if (prev != 0 && sign != prev) out.marks.push_back(c);
    prev = sign;
  }
}

// Runs on the drawing's thread in line order, with the refresh check the
// sequential tracer makes after each line.
bool Tracer::Commit(Pass pass, std::int32_t line, std::size_t slot) {
  const LineScan& scan = lines_[slot];
  if (scan.failed) std::rethrow_exception(failures_[slot]);
  const auto mark = [&](std::int32_t m) {
    if (pass == Pass::Columns) {
      Mark(line, m);
      Widen(line, m);
    } else {
      Mark(m, line);
    }
  };
  std::for_each_n(scan.marks.begin(), std::min<std::size_t>(scan.markCount, LineScan::HeldMarks), mark);
  if (scan.markCount > LineScan::HeldMarks) std::for_each(moreMarks_[slot].begin(), moreMarks_[slot].end(), mark);
  summary_.Evaluations += scan.evaluations;
  if (pool_ && scan.evaluations > 0) {
    g_.VarQ = scan.lastQ;
    g_.EvalError = scan.lastError;
  }
  if (scan.interrupted) return false;
  return !RefreshStopRequested(context_, image_);
}

void Tracer::Mark(std::int32_t c, std::int32_t r) {
  if (image_.valid(c - 1, r - 1)) image_.setPixel(c - 1, r - 1, CurveColour);
}

void Tracer::Widen(std::int32_t c, std::int32_t r) {
  HitBox& box = summary_.LastHitBox;
  box.MinColumn = std::min(c, box.MinColumn);
  box.MinRow = std::min(r, box.MinRow);
  box.MaxColumn = std::max(c, box.MaxColumn);
  box.MaxRow = std::max(r, box.MaxRow);
}

}  // namespace

TraceSummary TraceCurves(DrawContext& context, const TraceOptions& options) {
  Tracer tracer(context, options);
  InterruptBinding binding(context.Interpreter);
  try {
    tracer.Run();
  } catch (const EvaluationInterrupted&) {
    // Only the numeric fields are read outside a pass.
    tracer.Summary().Stopped = true;
  }
  return tracer.Summary();
}

}  // namespace orvana
