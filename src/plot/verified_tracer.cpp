#include "plot/verified_tracer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "interp/compiled.h"
#include "interp/interval.h"
#include "plot/curve_family.h"
#include "plot/line_pool.h"
#include "plot/pixel_boxes.h"
#include "plot/platform.h"
#include "plot/sampled_family.h"

namespace orvana {

namespace {

// The view's quadtree is walked on the drawing's thread down to tiles of
// this side; the tiles still in doubt are what the workers share. Inside a
// tile, ranges are narrowed by the mean-value form where their plain
// enclosure holds 0.
constexpr std::int32_t TileSide = 32;

// Inside a pixel, parts are halved up to this depth (2^-20 of the pixel's
// side, where a curve runs along an edge), with at most this many
// enclosures for one pixel, before it counts as undecided.
constexpr int MaxPartDepth = 40;
constexpr int PixelBudget = 64;
// Parts on which F may jump are halved to an eighth of the pixel's side.
constexpr int JumpDepth = 6;

enum class Answer : std::uint8_t { Off, On, Undecided };

// What F's value at a point proves: a sign, an exact zero, or nothing.
// Signs proven in a box on which F is continuous are collected together.
enum PointSign : std::uint8_t { NoSign = 0, Positive = 1, Negative = 2, BothSigns = 3, Zero = 4 };

struct PixelMark {
  std::int32_t c;
  std::int32_t r;
  Answer answer;
};

// What one tile found. Tiles are searched apart from the image and
// committed in order, so every thread count leaves the same picture.
struct TileResult {
  std::vector<PixelMark> marks;
  std::int64_t evaluations = 0;
  bool interrupted = false;  // a stop request ended a slow evaluation
  std::exception_ptr failure;
};

// The equation read both ways: its enclosures, and its computed values,
// which alone can show an exact zero of the computed F.
struct Equation {
  IntervalExpression enclosed;
  CompiledExpression computed;
};

IntervalExpression ReadEquation(const std::string& equation, const std::array<std::string, 5>& userFunctions) {
  return IntervalExpression(SampledEquation(equation), userFunctions);
}

bool ExcludesZero(const Interval& value) { return value.Lo > 0 || value.Hi < 0; }

constexpr double Infinity = std::numeric_limits<double>::infinity();

double Width(const Interval& value) { return value.Hi - value.Lo; }

// The enclosure of a continuous F over a pixel is about a quarter as wide
// as over a range four pixels across around it, where rounding does not
// dominate it. One still wider than this share of the range's has stopped
// shrinking (a constant 0 only in exact arithmetic, products of wide
// factors), and halving the pixel would not decide it.
constexpr double StallShare = 0.75;
constexpr std::int32_t StallSide = 4;

bool Stalled(const Interval& value, double wide) { return std::isfinite(wide) && !(Width(value) < StallShare * wide); }

bool Finite(const Box& box) {
  return std::isfinite(box.X.Lo) && std::isfinite(box.X.Hi) && std::isfinite(box.Q.Lo) && std::isfinite(box.Q.Hi);
}

// Halves never overflow, and rounding keeps the midpoint inside.
double Midpoint(const Interval& span) { return std::clamp(0.5 * span.Lo + 0.5 * span.Hi, span.Lo, span.Hi); }

// The halves of a box across the side along which F changes most, where its
// slopes say; across the longer side otherwise.
std::array<Box, 2> Halves(const Box& box, const Enclosure& e) {
  const double wx = box.X.Hi - box.X.Lo;
  const double wq = box.Q.Hi - box.Q.Lo;
  auto size = [](const Interval& a) { return std::max(std::fabs(a.Lo), std::fabs(a.Hi)); };
  const bool acrossX = e.HasSlopes ? size(e.SlopeX) * wx >= size(e.SlopeQ) * wq : wx >= wq;
  if (acrossX) {
    const double x = Midpoint(box.X);
    return {{{{box.X.Lo, x}, box.Q}, {{x, box.X.Hi}, box.Q}}};
  }
  const double q = Midpoint(box.Q);
  return {{{box.X, {box.Q.Lo, q}}, {box.X, {q, box.Q.Hi}}}};
}

std::array<PixelRange, 4> Split(const PixelRange& range, int& parts) {
  const std::int32_t cm = range.C0 + (range.C1 - range.C0) / 2;
  const std::int32_t rm = range.R0 + (range.R1 - range.R0) / 2;
  if (range.C0 == range.C1) {
    parts = 2;
    return {{{range.C0, range.C1, range.R0, rm}, {range.C0, range.C1, rm + 1, range.R1}}};
  }
  if (range.R0 == range.R1) {
    parts = 2;
    return {{{range.C0, cm, range.R0, range.R1}, {cm + 1, range.C1, range.R0, range.R1}}};
  }
  parts = 4;
  return {{{range.C0, cm, range.R0, rm},
           {cm + 1, range.C1, range.R0, rm},
           {range.C0, cm, rm + 1, range.R1},
           {cm + 1, range.C1, rm + 1, range.R1}}};
}

// F at a point: its enclosure there, and what that proves.
struct Probe {
  Anchor at;
  std::uint8_t sign = NoSign;
};

// The corners of a tile's pixels, kept by each thread from tile to tile: a
// corner counts only when it carries the number of the tile that probed it.
class CornerGrid {
 public:
  void Start(std::size_t corners) {
    if (probes_.size() < corners) {
      probes_.resize(corners);
      tiles_.resize(corners, 0);
    }
    ++tile_;
  }
  Probe* Find(std::size_t i) { return tiles_[i] == tile_ ? &probes_[i] : nullptr; }
  Probe& Keep(std::size_t i, const Probe& probe) {
    tiles_[i] = tile_;
    return probes_[i] = probe;
  }

 private:
  std::vector<Probe> probes_;
  std::vector<std::uint64_t> tiles_;
  std::uint64_t tile_ = 0;
};

CornerGrid& ThreadCorners() {
  thread_local CornerGrid grid;
  return grid;
}

// Searches the pixels of one tile with the drawing's globals, which no one
// writes while a pass runs.
class TileSearch {
 public:
  TileSearch(const Equation& f, const InterpreterGlobals& g, const CurveFamily& family, const PixelRange& tile,
             TileResult& out)
      : f_(f), g_(g), own_(g), family_(family), tile_(tile), out_(out), corners_(ThreadCorners()) {
    corners_.Start(static_cast<std::size_t>((tile.C1 - tile.C0 + 2) * (tile.R1 - tile.R0 + 2)));
    // A stop request also ends a computed value that would take seconds.
    own_.Interrupt = &DrawingIdle;
  }

  void Run() { Search(tile_, false, nullptr, Infinity); }

 private:
  // A range whose enclosure holds 0 is split down to its pixels. Where an
  // enclosure shows F continuous in sign, so it is on every part inside, and
  // corners of both signs then show the curve without an enclosure; where it
  // has slopes, they bound F on every part about that part's corners, and
  // its error bound makes the computed values at those corners enclosures.
  // `wide` is the width of the enclosure of the nearest range around at
  // least StallSide pixels across, where one was taken.
  void Search(const PixelRange& range, bool continuous, const Enclosure* outer, double wide) {
    if (range.SinglePixel()) {
      const Answer answer = SearchPixel(range.C0, range.R0, continuous, outer, wide);
      if (answer != Answer::Off) out_.marks.push_back({range.C0, range.R0, answer});
      return;
    }
    const Box box = PixelBox(family_, range);
    Enclosure e;
    if (!Finite(box)) {
      e = Evaluate(box);
    } else if (outer == nullptr) {
      e = AboutCentre(box);
    } else {
      const Corners corners = CornersOf(box, range, outer);
      std::uint8_t signs = 0;
      const bool curve = ShowsCurve(corners, signs);
      if (continuous && curve) return Descend(range, true, outer, wide);
      if (!curve && ExcludedAbout(corners, box, *outer)) return;
      e = Enclose(box, corners);
    }
    if (ExcludesZero(e.Value)) return;
    const bool large = range.C1 - range.C0 + 1 >= StallSide && range.R1 - range.R0 + 1 >= StallSide;
    Descend(range, continuous || e.SignContinuous, e.HasSlopes ? &e : outer, large ? Width(e.Value) : wide);
  }

  void Descend(const PixelRange& range, bool continuous, const Enclosure* outer, double wide) {
    int parts = 0;
    const std::array<PixelRange, 4> split = Split(range, parts);
    for (int i = 0; i < parts; ++i) Search(split[static_cast<std::size_t>(i)], continuous, outer, wide);
  }

  Enclosure Evaluate(const Box& box) {
    ++out_.evaluations;
    return f_.enclosed.Evaluate(box.X, box.Q, g_);
  }

  // The plain enclosure, and where that holds 0, the mean-value form about
  // the given points of the box.
  Enclosure Evaluate(const Box& box, std::span<const Anchor> anchors) {
    ++out_.evaluations;
    return f_.enclosed.Evaluate(box.X, box.Q, g_, anchors);
  }

  // About the centre, for a box with no slopes around it yet.
  Enclosure AboutCentre(const Box& box) {
    const Enclosure e = Evaluate(box);
    if (!e.Continuous || ExcludesZero(e.Value)) return e;
    const Probe centre = ProbeAt(Midpoint(box.X), Midpoint(box.Q), nullptr);
    return Evaluate(box, std::span(&centre.at, 1));
  }

  // The four corners of a range of the tile, which neighbours share.
  using Corners = std::array<const Probe*, 4>;
  Corners CornersOf(const Box& box, const PixelRange& range, const Enclosure* outer) {
    const std::int32_t k0 = range.C0 - tile_.C0, k1 = range.C1 - tile_.C0 + 1;
    const std::int32_t m0 = range.R0 - tile_.R0, m1 = range.R1 - tile_.R0 + 1;
    return {&Corner(k0, m0, box.X.Lo, box.Q.Hi, outer), &Corner(k1, m0, box.X.Hi, box.Q.Hi, outer),
            &Corner(k0, m1, box.X.Lo, box.Q.Lo, outer), &Corner(k1, m1, box.X.Hi, box.Q.Lo, outer)};
  }

  static bool ShowsCurve(const Corners& corners, std::uint8_t& signs) {
    for (const Probe* corner : corners)
      if (Proves(corner->sign, signs)) return true;
    return false;
  }

  // An exact zero of F computed proves the pixel whether F jumps or not.
  static bool HoldsZero(const Corners& corners) {
    return std::ranges::any_of(corners, [](const Probe* corner) { return corner->sign == Zero; });
  }

  Enclosure Enclose(const Box& box, const Corners& corners) {
    const std::array<Anchor, 4> anchors{corners[0]->at, corners[1]->at, corners[2]->at, corners[3]->at};
    return Evaluate(box, anchors);
  }

  // F on a box inside `outer`, from its corners and the slopes there.
  static bool ExcludedAbout(const Corners& corners, const Box& box, const Enclosure& outer) {
    Interval bound{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    for (const Probe* corner : corners) {
      const Interval about = AboutAnchor(corner->at, box.X, box.Q, outer);
      bound = {std::max(bound.Lo, about.Lo), std::min(bound.Hi, about.Hi)};
    }
    return ExcludesZero(bound);
  }

  // Where F is continuous in sign on a range holding the pixel, its corners
  // settle most pixels the curve crosses, and the slopes of a range holding
  // it most of those beside the curve. The rest are halved until every part
  // is excluded, or a part on which F is continuous in sign shows both
  // signs, or the budget is spent.
  // Halving is not tried where the pixel's enclosure is hardly narrower than
  // that of a range around it StallSide times its side.
  Answer SearchPixel(std::int32_t c, std::int32_t r, bool continuous, const Enclosure* outer, double wide) {
    const Box box = PixelBox(family_, {c, c, r, r});
    if (!Finite(box)) return ExcludesZero(Evaluate(box).Value) ? Answer::Off : Answer::Undecided;
    // Without slopes around, corners cost full enclosures: exclude first.
    if (outer == nullptr && ExcludesZero(Evaluate(box).Value)) return Answer::Off;
    const Corners corners = CornersOf(box, {c, c, r, r}, outer);
    std::uint8_t signs = 0;
    const bool curve = ShowsCurve(corners, signs);
    if ((continuous && curve) || HoldsZero(corners)) return Answer::On;
    if (!curve && outer != nullptr && ExcludedAbout(corners, box, *outer)) return Answer::Off;
    const Enclosure e = Enclose(box, corners);
    if (ExcludesZero(e.Value)) return Answer::Off;
    if (!continuous && e.SignContinuous) {
      if (curve) return Answer::On;
      continuous = true;
    }
    if (e.Continuous && Stalled(e.Value, wide)) return Answer::Undecided;
    budget_ = PixelBudget;
    return SearchParts(box, e, 0, continuous ? &signs : nullptr, e.HasSlopes ? &e : outer);
  }

  // `scope` collects the signs seen on a part on which F is continuous in
  // sign, for the parts inside it too; none where no such part holds this one.
  // `outer` is the innermost box around with slopes.
  Answer SearchParts(const Box& box, const Enclosure& e, int depth, std::uint8_t* scope, const Enclosure* outer) {
    if (depth == MaxPartDepth || budget_ <= 0) return Answer::Undecided;
    Answer answer = Answer::Off;
    for (const Box& part : Halves(box, e)) {
      --budget_;
      Enclosure inner = Evaluate(part);
      if (ExcludesZero(inner.Value)) continue;
      std::uint8_t own = 0;
      std::uint8_t* signs = scope != nullptr ? scope : inner.SignContinuous ? &own : nullptr;
      if (signs == nullptr && !inner.Continuous && ComputedZeroAt(part)) return Answer::On;
      // A jump inside may lie anywhere: halving seldom isolates it.
      if (signs == nullptr && depth + 1 >= JumpDepth) {
        answer = Answer::Undecided;
        continue;
      }
      if (signs != nullptr || inner.Continuous) {
        const Probe centre = ProbeAt(Midpoint(part.X), Midpoint(part.Q), outer);
        if (signs != nullptr && Proves(centre.sign, *signs)) return Answer::On;
        if (inner.Continuous) inner = Evaluate(part, std::span(&centre.at, 1));
        if (ExcludesZero(inner.Value)) continue;
      }
      const Enclosure* around = inner.HasSlopes ? &inner : outer;
      if (signs != nullptr && ProbeExtremes(part, inner, *signs, around)) return Answer::On;
      const Answer found = SearchParts(part, inner, depth + 1, signs, around);
      if (found == Answer::On) return Answer::On;
      if (found == Answer::Undecided) answer = Answer::Undecided;
    }
    return answer;
  }

  // Where a part's slopes show F monotone in both variables, the corners
  // where F is least and greatest.
  bool ProbeExtremes(const Box& part, const Enclosure& e, std::uint8_t& signs, const Enclosure* outer) {
    if (!e.HasSlopes || !ExcludesZero(e.SlopeX) || !ExcludesZero(e.SlopeQ)) return false;
    const bool upX = e.SlopeX.Lo > 0, upQ = e.SlopeQ.Lo > 0;
    return Proves(ProbeAt(upX ? part.X.Lo : part.X.Hi, upQ ? part.Q.Lo : part.Q.Hi, outer).sign, signs) ||
           Proves(ProbeAt(upX ? part.X.Hi : part.X.Lo, upQ ? part.Q.Hi : part.Q.Lo, outer).sign, signs);
  }

  // Where F may jump, the centre's computed value alone: it may be an exact zero.
  bool ComputedZeroAt(const Box& part) { return Computed(Midpoint(part.X), Midpoint(part.Q)) == 0; }

  // Corner (k, m) of the tile's grid, counted from its upper left, at (x, q):
  // shared by up to four pixels and probed once.
  const Probe& Corner(std::int32_t k, std::int32_t m, double x, double q, const Enclosure* outer) {
    const auto i = static_cast<std::size_t>(m * (tile_.C1 - tile_.C0 + 2) + k);
    if (const Probe* known = corners_.Find(i)) return *known;
    return corners_.Keep(i, ProbeAt(x, q, outer));
  }

  // True when this point, with the signs seen before, proves a zero.
  static bool Proves(std::uint8_t sign, std::uint8_t& signs) {
    if (sign == Zero) return true;
    signs |= sign;
    return signs == BothSigns;
  }

  // A sign the enclosure proves holds for the computed and the exact F; a
  // zero only the computed value can show. Inside a box with slopes the
  // computed value, widened by that box's bound on its distance from the
  // exact one, is an enclosure at a fraction of the cost; where that bound
  // is too coarse to show a sign, the point's own enclosure is taken.
  Probe ProbeAt(double x, double q, const Enclosure* outer) {
    Probe probe{{x, q, {}}, NoSign};
    const double v = outer != nullptr ? Computed(x, q) : 1;
    if (outer != nullptr && std::fabs(v) > outer->SlopeError) {
      probe.at.Value = {std::nextafter(v - outer->SlopeError, -Infinity),
                        std::nextafter(v + outer->SlopeError, Infinity)};
      probe.sign = probe.at.Value.Lo > 0 ? Positive : probe.at.Value.Hi < 0 ? Negative : NoSign;
      if (probe.sign != NoSign) return probe;
    }
    const Enclosure e = Evaluate({{x, x}, {q, q}});
    probe.at.Value = e.Value;
    if (!e.MayBeNaN && e.Value.Lo > 0) probe.sign = Positive;
    else if (!e.MayBeNaN && e.Value.Hi < 0) probe.sign = Negative;
    else if (e.Value.Lo <= 0 && e.Value.Hi >= 0 && (outer != nullptr ? v : Computed(x, q)) == 0) probe.sign = Zero;
    return probe;
  }

  // F as EvalExpression computes it, from the curve's P: a ";" in the
  // equation writes only this search's own globals.
  double Computed(double x, double q) {
    own_.ParamP = g_.ParamP;
    own_.VarQ = q;
    return f_.computed.Evaluate(x, own_);
  }

  const Equation& f_;
  const InterpreterGlobals& g_;
  InterpreterGlobals own_;
  const CurveFamily& family_;
  const PixelRange tile_;
  TileResult& out_;
  CornerGrid& corners_;
  int budget_ = 0;  // enclosures left for the pixel being searched
};

class VerifiedTracer {
 public:
  VerifiedTracer(DrawContext& context, int threads)
      : image_(context.OffscreenImage), context_(context), g_(context.Interpreter), threads_(threads) {}

  void Run();
  TraceSummary& Summary() { return summary_; }

 private:
  void DrawSampledCurves(const SampledFamily& sampled);
  bool DrawCurveAt(double p);
  bool DrawCurve();
  void Survey(const PixelRange& range);
  void SearchTile(std::int32_t index);
  bool Commit(std::int32_t index);
  void Mark(const PixelMark& mark);

  QImage& image_;
  DrawContext& context_;
  InterpreterGlobals& g_;
  int threads_;
  CurveFamily family_;
  std::optional<Equation> f_;
  std::optional<PoolLease> pool_;
  std::vector<PixelRange> tiles_;
  std::vector<TileResult> results_;
  TraceSummary summary_;
};

void VerifiedTracer::Run() {
  Platform& window = context_.Window;
  const std::string text = window.FieldText(InputField::Equation);
  std::optional<SampledFamily> sampled;
  if (!text.empty()) {
    f_.emplace(Equation{ReadEquation(text, g_.UserFunctions), CompiledExpression(SampledEquation(text))});
    summary_.Unverifiable = f_->enclosed.Unverifiable();
    if (!summary_.Unverifiable.empty()) return;
    if (f_->computed.HasSideEffects()) sampled = SampleFamily(context_);
  }
  family_ = ReadCurveFamily(context_);
  summary_.Step = family_.Step;
  if (family_.Text.empty()) return;
  if (sampled && sampled->Stopped) {
    summary_.Stopped = true;
    return;
  }
  const int threads = DrawingThreads(threads_);
  if (threads > 1) pool_.emplace(threads);
  if (sampled) return DrawSampledCurves(*sampled);
  do {
    if (!DrawCurveAt(g_.ParamP)) return;
  } while (NextCurve(family_, g_));
}

// Where the equation may store into P, the curves and the P left after them
// are those of the sign-change drawing, whose samples carry P on.
void VerifiedTracer::DrawSampledCurves(const SampledFamily& sampled) {
  for (const double p : sampled.CurveP) {
    g_.ParamP = p;
    if (!DrawCurveAt(p)) return;
  }
  g_.ParamP = sampled.PAfter;
}

bool VerifiedTracer::DrawCurveAt(double p) {
  context_.Window.CurveBegun(++summary_.Curves, p, family_.End, family_.Step);
  if (DrawCurve()) return true;
  summary_.Stopped = true;
  return false;
}

// The quadtree starts from the whole view; a refresh check follows every
// tile and the survey itself, so a long family of empty views still stops.
bool VerifiedTracer::DrawCurve() {
  tiles_.clear();
  Survey({1, family_.Width, 1, family_.Height});
  const auto count = static_cast<std::int32_t>(tiles_.size());
  results_.assign(tiles_.size(), TileResult{});
  context_.Sweeping = {Sweep::Tiles, 0, count - 1};
  bool completed = true;
  if (pool_) {
    completed = (*pool_)->Run(
        count,
        [&](std::int32_t index, int) {
          SearchTile(index);
          return true;
        },
        [&](std::int32_t index) { return Commit(index); });
  } else {
    for (std::int32_t index = 0; index < count && completed; ++index) {
      SearchTile(index);
      completed = Commit(index);
    }
  }
  return completed && !RefreshStopRequested(context_, image_, count - 1);
}

void VerifiedTracer::Survey(const PixelRange& range) {
  if (range.C1 - range.C0 < TileSide && range.R1 - range.R0 < TileSide) {
    tiles_.push_back(range);
    return;
  }
  ++summary_.Evaluations;
  const Box box = PixelBox(family_, range);
  if (ExcludesZero(f_->enclosed.Evaluate(box.X, box.Q, g_).Value)) return;
  int parts = 0;
  const std::array<PixelRange, 4> split = Split(range, parts);
  for (int i = 0; i < parts; ++i) Survey(split[static_cast<std::size_t>(i)]);
}

// Never throws: a failure is kept for the commit, which meets it in order.
void VerifiedTracer::SearchTile(std::int32_t index) {
  TileResult& out = results_[static_cast<std::size_t>(index)];
  try {
    TileSearch(*f_, g_, family_, tiles_[static_cast<std::size_t>(index)], out).Run();
  } catch (const EvaluationInterrupted&) {
    out.interrupted = true;
  } catch (...) {
    out.failure = std::current_exception();
  }
}

bool VerifiedTracer::Commit(std::int32_t index) {
  const TileResult& result = results_[static_cast<std::size_t>(index)];
  if (result.failure) std::rethrow_exception(result.failure);
  if (result.interrupted) return false;
  for (const PixelMark& mark : result.marks) Mark(mark);
  summary_.Evaluations += result.evaluations;
  return !RefreshStopRequested(context_, image_, index);
}

// A pixel proven on one curve of a family stays blue.
void VerifiedTracer::Mark(const PixelMark& mark) {
  const int x = mark.c - 1;
  const int y = mark.r - 1;
  if (!image_.valid(x, y)) return;
  if (mark.answer == Answer::On) {
    image_.setPixel(x, y, CurveColour);
  } else if ((image_.pixel(x, y) & 0xFFFFFF) != (CurveColour & 0xFFFFFF)) {
    image_.setPixel(x, y, UndecidedColour);
  }
}

}  // namespace

std::string Unverifiable(const std::string& equation, const InterpreterGlobals& g) {
  if (equation.empty()) return {};
  return ReadEquation(equation, g.UserFunctions).Unverifiable();
}

std::string Unverifiable(const std::string& equation) { return Unverifiable(equation, Globals()); }

std::string UnverifiableReason(const std::string& name) {
  const bool word = !name.empty() && std::isalpha(static_cast<unsigned char>(name.front()));
  return (word ? name : "\"" + name + "\"") + " cannot be verified";
}

TraceSummary TraceVerified(DrawContext& context, int threads) {
  VerifiedTracer tracer(context, threads);
  tracer.Run();
  return tracer.Summary();
}

}  // namespace orvana
