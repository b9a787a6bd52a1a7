#include "plot/tracer.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <vector>

#include "interp/compiled.h"
#include "interp/fktint.h"
#include "interp/interval.h"
#include "plot/culling.h"
#include "plot/curve_family.h"
#include "plot/kept.h"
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
  std::int32_t proven = 0;
  std::uint8_t lastError = 0;
  bool interrupted = false;
  bool failed = false;
};
static_assert(sizeof(LineScan) == 64);

// A line while it is being scanned, on the scanning thread. VarQ and
// EvalError are those of the line's last sample, found when the line is
// done: every sample of a block storing them, a byte that may alias
// anything, would make the walk load the block's vectors anew each time.
struct LineWork {
  enum class Last : int { Evaluated, InBlock, Proven };
  std::vector<std::int32_t> marks;
  std::int64_t evaluations = 0;
  std::int32_t proven = 0;  // of the evaluations
  Last last = Last::Evaluated;
  std::int32_t lastAt = 0;  // InBlock: the block's sample; Proven: the sample's row or column
  bool cull = false;        // proven signs are taken on this line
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

// The row pass reaches 10 lines beyond the marks, which lie within 1..W and
// 1..H: the sample tables reach as far.
constexpr std::int32_t TableMargin = 10;

// A committed line of the curve that the later curves of a family repeat.
struct RepeatedLine {
  Pass pass;
  std::int32_t line;
  LineScan scan;
  std::vector<std::int32_t> moreMarks;
};

// What a drawing's lines are recorded in, kept for the next drawing: made
// and first touched inside a drawing, it cost more than a simple one.
struct TraceRecords {
  // By the line's place in the pass; one slot when a single thread scans.
  std::vector<LineScan> lines;
  std::vector<std::vector<std::int32_t>> moreMarks;  // beyond LineScan::HeldMarks
  std::vector<std::exception_ptr> failures;
  ProvenSigns signs;
  std::vector<double> xs;  // SampleX(c) from c = -TableMargin on
  std::vector<double> ys;  // SampleY(r) from r = -TableMargin on
  std::vector<RepeatedLine> repeated;

  void MakeRoomFor(std::int32_t count) {
    const auto needed = static_cast<std::size_t>(count);
    if (lines.size() >= needed) return;
    lines.resize(needed);
    moreMarks.resize(needed);
    failures.resize(needed);
  }

  // Everything a drawing of width x height asks for.
  void Size(std::int32_t width, std::int32_t height) {
    MakeRoomFor(std::max(width, height + 2 * TableMargin));
    signs.Size(width, height);
    xs.resize(static_cast<std::size_t>(width + 2 * TableMargin + 1));
    ys.resize(static_cast<std::size_t>(height + 2 * TableMargin + 1));
  }
};

// The scanning thread's own buffers, grown at its first lines.
thread_local LineWork threadWork;
thread_local LineBlock threadBlock;

// Grows a thread's buffers and its memory arena to what a drawing of the
// window's size asks, also those of the compiled form's blocks.
void ReadyScanThread() {
  threadWork.marks.reserve(1024);
  threadBlock.coordinates.reserve(RowBlock);
  threadBlock.values.reserve(RowBlock);
  threadBlock.errors.reserve(RowBlock);
  const CompiledExpression sample("X*X+Q*Q-4");
  InterpreterGlobals g;
  double coordinates[RowBlock] = {};
  double values[RowBlock];
  std::uint8_t errors[RowBlock];
  sample.EvaluateBlock(CompiledExpression::Along::X, 0, coordinates, RowBlock, values, errors, g);
}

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
  bool DrawCurve();
  bool RepeatCurve();
  bool RunPass(Pass pass, std::int32_t first, std::int32_t last);
  HitBox RowPassBox() const;
  bool RunShared(Pass pass, std::int32_t first, std::int32_t last);
  bool ScanLine(Pass pass, std::int32_t line, std::size_t slot, InterpreterGlobals& g);
  void ScanColumn(std::int32_t c, InterpreterGlobals& g, LineWork& out, LineBlock& block);
  void ScanRow(std::int32_t r, InterpreterGlobals& g, LineWork& out, LineBlock& block);
  int BlockSign(Pass pass, std::int32_t at, std::int32_t last, LineWork& out, LineBlock& block,
                InterpreterGlobals& g);
  int ColumnSampleSign(std::int32_t c, std::int32_t r, InterpreterGlobals& g, LineWork& out);
  void SettleLast(Pass pass, std::int32_t line, const LineWork& out, const LineBlock& block, InterpreterGlobals& g);
  void ProveSigns();
  bool FillBlock(Pass pass, std::int32_t at, std::int32_t last, InterpreterGlobals& g, LineBlock& block);
  bool Commit(Pass pass, std::int32_t line, std::size_t slot);
  bool Apply(Pass pass, std::int32_t line, const LineScan& scan, const std::vector<std::int32_t>& moreMarks);
  int SignAt(double x, InterpreterGlobals& g, LineWork& out);
  double Evaluate(double x, InterpreterGlobals& g) const;
  int SignAtRow(double x, std::int32_t r, InterpreterGlobals& g, LineWork& out);
  void Mark(std::int32_t c, std::int32_t r);
  void Widen(std::int32_t c, std::int32_t r);

  double SampleX(std::int32_t c) const { return family_.SampleX(c); }
  double SampleY(std::int32_t r) const { return family_.SampleY(r); }
  // SampleX and SampleY looked up, for the blocks of every column and row.
  void MakeTables();

  QImage& image_;
  DrawContext& context_;
  Platform& window_;
  InterpreterGlobals& g_;
  TraceOptions options_;
  CurveFamily family_;
  std::string text_;
  std::optional<CompiledExpression> compiled_;
  bool blocks_ = false;
  std::optional<IntervalExpression> interval_;  // when samples may be culled
  // Every curve of the family is the same: the first one's lines are kept
  // and repeated.
  bool repeats_ = false;
  Kept<TraceRecords> records_;
  ProvenSigns& signs_ = records_->signs;
  bool proven_ = false;  // signs_ holds the current curve's proofs
  std::vector<double>& xs_ = records_->xs;
  std::vector<double>& ys_ = records_->ys;
  std::optional<PoolLease> pool_;
  // Each worker writes its globals at every sample: a cache line apiece.
  struct alignas(64) WorkerGlobals {
    InterpreterGlobals g;
  };
  std::vector<WorkerGlobals> workerGlobals_;
  HitBox rowBox_;  // the box the row pass covers, enlarged by 10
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
  // Only a family has later curves to repeat the lines for; keeping them
  // costs a single drawing more than its samples when the constant is drawn.
  const bool laterCurves = ParametersFrom(g_.ParamP, family_.End, family_.Step, 2).size() > 1;
  repeats_ = laterCurves && options_.Compiled && !compiled_->HasSideEffects() && !compiled_->ReadsP();
  if (blocks_) MakeTables();
  if (options_.Cull && !compiled_->HasSideEffects()) {
    interval_.emplace(text_);
    if (!interval_->Unverifiable().empty()) interval_.reset();
  }
  if (threads > 1) {
    pool_.emplace(threads, ReadyScanThread);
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
  bool drawn = false;
  do {
    window_.CurveBegun(++summary_.Curves, g_.ParamP, family_.End, summary_.Step);
    summary_.LastHitBox = HitBox{};
    if (!(repeats_ && drawn ? RepeatCurve() : DrawCurve())) return;
    drawn = true;
  } while (NextCurve(family_, g_));
}

bool Tracer::DrawCurve() {
  records_->repeated.clear();
  ProveSigns();
  if (!RunPass(Pass::Columns, 1, family_.Width)) return false;
  rowBox_ = RowPassBox();
  return RunPass(Pass::Rows, rowBox_.MinRow - 10, rowBox_.MaxRow + 10);
}

// An equation that reads no P and changes nothing gives every curve the
// same samples: the first curve's lines are committed again, with the
// refresh check after each, as drawing them anew would leave them.
bool Tracer::RepeatCurve() {
  for (const RepeatedLine& line : records_->repeated) {
    if (!Apply(line.pass, line.line, line.scan, line.moreMarks)) {
      summary_.Stopped = true;
      return false;
    }
  }
  return true;
}

// The pass begins on the drawing's thread and is shared once that pays.
bool Tracer::RunPass(Pass pass, std::int32_t first, std::int32_t last) {
  context_.Sweeping = {pass == Pass::Columns ? Sweep::Columns : Sweep::Rows, first, last};
  records_->MakeRoomFor(1);
  Pace pace(last - first + 1);
  std::int32_t line = first;
  bool completed = true;
  for (; line <= last && completed && !(pool_ && pace.SharingPays(line - first)); ++line) {
    ScanLine(pass, line, 0, g_);
    completed = Commit(pass, line, 0);
  }
  if (completed && line <= last) completed = RunShared(pass, line, last);
  summary_.Stopped = !completed;
  return completed;
}

// A column pass that marked nothing may have missed a vertical line:
// the row pass then covers the whole surface, the box that 10 lines around
// it enlarge to every row and column.
HitBox Tracer::RowPassBox() const {
  const HitBox& box = summary_.LastHitBox;
  if (box.MinColumn <= box.MaxColumn) return box;
  return {.MinColumn = 11, .MaxColumn = family_.Width - 10, .MinRow = 11, .MaxRow = family_.Height - 10};
}

bool Tracer::RunShared(Pass pass, std::int32_t first, std::int32_t last) {
  const std::int32_t count = last - first + 1;
  records_->MakeRoomFor(count);
  // Each worker starts from the program's state as its part begins.
  for (WorkerGlobals& worker : workerGlobals_) worker.g = g_;
  return (*pool_)->Run(
      count,
      [&](std::int32_t index, int worker) {
        InterpreterGlobals& g = workerGlobals_[static_cast<std::size_t>(worker)].g;
        return ScanLine(pass, first + index, static_cast<std::size_t>(index), g);
      },
      [&](std::int32_t index) { return Commit(pass, first + index, static_cast<std::size_t>(index)); });
}

bool StopPending(const InterpreterGlobals& g) {
  return g.Interrupt != nullptr && g.Interrupt->load(std::memory_order_relaxed) != 0;
}

// What one enclosure costs, in samples evaluated in blocks.
constexpr double EnclosureCost = 32;

// The current curve's proofs, made before its column pass. A stop already
// pending leaves every sample to be evaluated, so that it meets a slow
// evaluation in sample order as the drawing without proofs does.
void Tracer::ProveSigns() {
  proven_ = false;
  if (!interval_ || StopPending(g_)) return;
  signs_.Prepare(family_, *interval_, g_, EnclosureCost);
  std::atomic<bool> failed{false};
  const auto prove = [&](std::int32_t strip, int) {
    try {
      signs_.ProveStrip(strip);
    } catch (...) {
      failed = true;
    }
    return true;
  };
  const std::int32_t strips = signs_.Strips();
  Pace pace(strips);
  std::int32_t strip = 0;
  for (; strip < strips && !(pool_ && pace.SharingPays(strip)); ++strip) prove(strip, 0);
  if (strip < strips) {
    (*pool_)->Run(
        strips - strip, [&](std::int32_t index, int worker) { return prove(strip + index, worker); },
        [](std::int32_t) { return true; });
  }
  proven_ = !failed;
}

// Never throws: an interruption or failure is kept for the commit, which
// meets it in sample order. The line is scanned on the thread's own work
// record and its record written at the end in one go: the slot was last read
// by the committing thread, and touching it at every sample stalled the scan.
bool Tracer::ScanLine(Pass pass, std::int32_t line, std::size_t slot, InterpreterGlobals& g) {
  LineWork& work = threadWork;
  work.marks.clear();
  work.evaluations = 0;
  work.proven = 0;
  work.last = LineWork::Last::Evaluated;
  work.cull = proven_ && !StopPending(g);
  LineBlock& block = threadBlock;
  block.count = 0;
  block.off = !blocks_;
  LineScan scan;
  try {
    if (pass == Pass::Columns) {
      ScanColumn(line, g, work, block);
    } else {
      ScanRow(line, g, work, block);
    }
    SettleLast(pass, line, work, block, g);
  } catch (const EvaluationInterrupted&) {
    scan.interrupted = true;
  } catch (...) {
    records_->failures[slot] = std::current_exception();
    scan.failed = true;
  }
  scan.evaluations = work.evaluations;
  scan.proven = work.proven;
  scan.lastQ = g.VarQ;
  scan.lastError = g.EvalError;
  scan.markCount = static_cast<std::uint32_t>(work.marks.size());
  const auto held = std::min(work.marks.size(), LineScan::HeldMarks);
  std::copy_n(work.marks.begin(), held, scan.marks.begin());
  if (work.marks.size() > held)
    records_->moreMarks[slot].assign(work.marks.begin() + static_cast<std::ptrdiff_t>(held), work.marks.end());
  records_->lines[slot] = scan;
  return !scan.interrupted && !scan.failed;
}

double Tracer::Evaluate(double x, InterpreterGlobals& g) const {
  return options_.Compiled ? compiled_->Evaluate(x, g) : EvalExpression(text_, x, g);
}

int Tracer::SignAt(double x, InterpreterGlobals& g, LineWork& out) {
  ++out.evaluations;
  out.last = LineWork::Last::Evaluated;
  return Evaluate(x, g) >= 0 ? 1 : -1;
}

int Tracer::SignAtRow(double x, std::int32_t r, InterpreterGlobals& g, LineWork& out) {
  g.VarQ = SampleY(r);
  return SignAt(x, g, out);
}

// The sign at row or column `at` of the line from a block, computed anew
// from `at` on, no further than `last`, when `at` is none of its samples;
// 0 when blocks are off. It counts as one evaluation.
int Tracer::BlockSign(Pass pass, std::int32_t at, std::int32_t last, LineWork& out, LineBlock& block,
                      InterpreterGlobals& g) {
  if (block.off) return 0;
  if (block.next >= block.count || at != block.first + block.next * block.stride) {
    if (!FillBlock(pass, at, last, g, block)) return 0;
  }
  const std::int32_t i = block.next++;
  ++out.evaluations;
  out.last = LineWork::Last::InBlock;
  out.lastAt = i;
  return block.values[static_cast<std::size_t>(i)] >= 0 ? 1 : -1;
}

// A refinement's sample: proven, or evaluated on its own.
int Tracer::ColumnSampleSign(std::int32_t c, std::int32_t r, InterpreterGlobals& g, LineWork& out) {
  if (out.cull) {
    if (const int sign = signs_.DownColumn(c, r).Sign; sign != 0) {
      ++out.evaluations;
      ++out.proven;
      out.last = LineWork::Last::Proven;
      out.lastAt = r;
      return sign;
    }
  }
  return SignAtRow(SampleX(c), r, g, out);
}

// Leaves VarQ and EvalError as the last sample's own evaluation leaves them;
// a proven one is evaluated now, and counted already.
void Tracer::SettleLast(Pass pass, std::int32_t line, const LineWork& out, const LineBlock& block,
                        InterpreterGlobals& g) {
  const bool column = pass == Pass::Columns;
  switch (out.last) {
    case LineWork::Last::Evaluated:
      return;
    case LineWork::Last::InBlock:
      g.VarQ = column ? block.coordinates[static_cast<std::size_t>(out.lastAt)] : block.fixed;
      g.EvalError = block.errors[static_cast<std::size_t>(out.lastAt)];
      return;
    case LineWork::Last::Proven:
      g.VarQ = SampleY(column ? out.lastAt : line);
      Evaluate(SampleX(column ? line : out.lastAt), g);
      return;
  }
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
// Proven samples of the sign before them change nothing and are jumped.
void Tracer::ScanColumn(std::int32_t c, InterpreterGlobals& g, LineWork& out, LineBlock& block) {
  const double x = SampleX(c);
  block.fixed = x;
  const std::int32_t height = family_.Height;
  int prev = 0;
  for (std::int32_t r = 1; r <= height; r += 3) {
    int sign = 0;
    std::int32_t last = height;
    if (out.cull) {
      const SignRun run = signs_.DownColumn(c, r);
      if (run.Sign != 0 && (prev == 0 || run.Sign == prev)) {
        const std::int32_t jumped = (run.Last - r) / 3;
        out.evaluations += jumped + 1;
        out.proven += jumped + 1;
        r += 3 * jumped;
        out.last = LineWork::Last::Proven;
        out.lastAt = r;
        prev = run.Sign;
        continue;
      }
      sign = run.Sign;
      last = run.Last;
    }
    if (sign != 0) {
      ++out.evaluations;
      ++out.proven;
      out.last = LineWork::Last::Proven;
      out.lastAt = r;
    } else {
      sign = BlockSign(Pass::Columns, r, last, out, block, g);
      if (sign == 0) sign = SignAtRow(x, r, g, out);
    }
    if (prev != 0 && sign != prev) {
      if (ColumnSampleSign(c, r - 2, g, out) != prev) {
        r -= 2;
      } else if (ColumnSampleSign(c, r - 1, g, out) != prev) {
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
  const HitBox& box = rowBox_;
  const double y = SampleY(r);
  block.fixed = y;
  g.VarQ = y;
  int prev = 0;
  const std::int32_t last = box.MaxColumn + 10;
  std::int32_t unproven = box.MinColumn - 11;  // the last sample known to be unproven
  for (std::int32_t c = box.MinColumn - 10; c <= last; ++c) {
    int sign = 0;
    if (out.cull && c > unproven) {
      const SignRun run = signs_.AlongRow(r, c, last);
      if (run.Sign != 0 && (prev == 0 || run.Sign == prev)) {
        out.evaluations += run.Last - c + 1;
        out.proven += run.Last - c + 1;
        c = run.Last;
        out.last = LineWork::Last::Proven;
        out.lastAt = c;
        prev = run.Sign;
        continue;
      }
      sign = run.Sign;
      if (sign == 0) unproven = run.Last;
    }
    if (sign != 0) {
      ++out.evaluations;
      ++out.proven;
      out.last = LineWork::Last::Proven;
      out.lastAt = c;
    } else {
      sign = BlockSign(Pass::Rows, c, out.cull ? unproven : last, out, block, g);
      if (sign == 0) sign = SignAt(SampleX(c), g, out);
    }
    if (prev != 0 && sign != prev) out.marks.push_back(c);
    prev = sign;
  }
}

// Runs on the drawing's thread in line order, with the refresh check the
// sequential tracer makes after each line.
bool Tracer::Commit(Pass pass, std::int32_t line, std::size_t slot) {
  const LineScan& scan = records_->lines[slot];
  if (scan.failed) std::rethrow_exception(records_->failures[slot]);
  const std::vector<std::int32_t>& moreMarks = records_->moreMarks[slot];
  if (repeats_) {
    records_->repeated.push_back(
        {pass, line, scan, scan.markCount > LineScan::HeldMarks ? moreMarks : std::vector<std::int32_t>{}});
  }
  return Apply(pass, line, scan, moreMarks);
}

// Leaves a scanned line in the image, the HitBox, the counts and the
// program's VarQ and EvalError, then makes the refresh check.
bool Tracer::Apply(Pass pass, std::int32_t line, const LineScan& scan, const std::vector<std::int32_t>& moreMarks) {
  const auto mark = [&](std::int32_t m) {
    if (pass == Pass::Columns) {
      Mark(line, m);
      Widen(line, m);
    } else {
      Mark(m, line);
    }
  };
  std::for_each_n(scan.marks.begin(), std::min<std::size_t>(scan.markCount, LineScan::HeldMarks), mark);
  if (scan.markCount > LineScan::HeldMarks) std::for_each(moreMarks.begin(), moreMarks.end(), mark);
  summary_.Evaluations += scan.evaluations;
  summary_.Proven += scan.proven;
  if (scan.evaluations > 0) {
    g_.VarQ = scan.lastQ;
    g_.EvalError = scan.lastError;
  }
  if (scan.interrupted) return false;
  return !RefreshStopRequested(context_, image_, line);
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

void PrepareTracing(int width, int height) {
  if (const int threads = DrawingThreads(0); threads > 1) {
    const PoolLease pool(threads, ReadyScanThread);
    pool->MakeRoomFor(std::max(width, height + 2 * TableMargin));
  }
  ReadyScanThread();
  const Kept<TraceRecords> records;
  records->Size(width, height);
}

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
