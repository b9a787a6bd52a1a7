// The compiled expression over a block of samples (structure of arrays): each
// step runs over the whole block, so dispatch is paid once per block, and a
// step that does not depend on the varying coordinate runs once.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "elementary/columns.h"
#include "interp/compiled.h"
#include "interp/compiled/frame.h"
#include "interp/compiled/function_blocks.h"
#include "interp/language/reader.h"
#include "interp/language/vocabulary.h"
#include "interp/scalar/evaluation.h"
#include "interp/scalar/functions.h"
#include "interp/scalar/operators.h"

namespace orvana {
namespace {

using namespace frame;
using Instruction = CompiledExpression::Instruction;
using Op = CompiledExpression::Op;
using Along = CompiledExpression::Along;

// Each pending slot gets a lane of this many doubles. Sample indices within a block must fit the
// 16-bit entries that RunPowerRule keeps.
constexpr std::size_t BlockSize = 256;

// A step's flags in a block plan.
constexpr std::uint8_t LeftVaries = 1;
constexpr std::uint8_t RightVaries = 2;
// Kept apart from the operand flags because a step can vary while its operands are shared. A
// varying left operand gives 1 + 4 = 5; a step that varies only through Q or the error code has 4.
constexpr std::uint8_t Varies = 4;

bool HasLeft(Op op) { return op != Op::LoadP && op != Op::Fail && op != Op::Abort; }
// The comparison relies on Add, Subtract, Multiply and Divide being the first four members of Op.
// Reordering the enum would break it.
bool HasRight(Op op) { return op <= Op::Divide || op == Op::Operator; }
bool WritesTarget(Op op) { return op != Op::Fail && op != Op::Abort; }

// strchr also finds the terminating zero, so a step without an operator character has to be ruled
// out first.
bool IsOneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// "^", "\" and "~" read EvalError, as the literal squares and cubes do; any
// function is taken to, since the special functions get the code by reference.
bool ReadsError(const Instruction& in) {
  switch (in.op) {
    case Op::Square: case Op::Cube: case Op::Function: return true;
    case Op::Operator: return IsOneOf(in.operatorChar, "^\\~");
    default: return false;
  }
}

// Answering true too often only costs speed. A wrong false would let a later step that reads the
// code run once for samples whose codes differ.
bool MayWriteError(const Instruction& in) {
  switch (in.op) {
    case Op::Add: case Op::Subtract: case Op::Negate: case Op::IntegerPart: case Op::Absolute: case Op::LoadP:
      return false;
    case Op::Operator: return !IsOneOf(in.operatorChar, "<>&");
    default: return true;
  }
}

// The Jacobi functions take their modulus from VarQ.
bool ReadsQ(const Instruction& in) {
  // Q reaches these functions through the globals and not through an operand slot, so the operand
  // flags alone would miss the dependence.
  return in.op == Op::Function &&
         (in.function == FunctionCode("SN") || in.function == FunctionCode("CN") || in.function == FunctionCode("DN"));
}

std::size_t Index(Along along) { return along == Along::Q ? 0 : 1; }

// The scalar form of every step, for the shared steps.
double RunStep(const Instruction& in, double l, double r, InterpreterGlobals& g) {
  switch (in.op) {
    case Op::Add: return Stored(Extended(l) + r);
    case Op::Subtract: return Stored(Extended(l) - r);
    case Op::Multiply: return Multiply(l, r, g);
    case Op::Divide: return Divide(l, r, g);
    case Op::Square: return PowerOfLiteral(l, 2, g);
    case Op::Cube: return PowerOfLiteral(l, 3, g);
    case Op::Operator: return ApplyOperator(in.operatorChar, l, r, g);
    case Op::Negate: return -l;
    case Op::IntegerPart: return IntegerBracket(l);
    case Op::Absolute: return std::fabs(l);
    case Op::Function: return ApplyFunction(in.function, l, g);
    case Op::LoadP: return g.ParamP;
    // The 0 is a filler: RunShared stores no value for these two steps.
    case Op::Fail: case Op::Abort: g.EvalError = 1; return 0;
  }
  return 0;
}

// A NaN compares false and does not count as reaching the limit.
bool AnyAtLeast(const double* v, std::size_t n, double limit) {
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) any |= std::fabs(v[i]) >= limit;
  return any;
}

bool AnyZero(const double* v, std::size_t n) {
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) any |= v[i] == 0;
  return any;
}

// t[i] = f(l, r) with each operand a whole block or one shared value.
template <class F>
void Map(std::uint8_t flags, const double* l, const double* r, double* t, std::size_t n, F f) {
  // f gets no access to the error codes, so Map suits only steps that cannot change them for the
  // operands at hand. In the default case both operands are shared, and one result fills the whole
  // lane.
  switch (flags & (LeftVaries | RightVaries)) {
    case LeftVaries: for (std::size_t i = 0; i < n; ++i) t[i] = f(l[i], r[0]); break;
    case RightVaries: for (std::size_t i = 0; i < n; ++i) t[i] = f(l[0], r[i]); break;
    case LeftVaries | RightVaries: for (std::size_t i = 0; i < n; ++i) t[i] = f(l[i], r[i]); break;
    default: std::fill(t, t + n, f(l[0], r[0])); break;
  }
}

// Kept between blocks so that the buffers are allocated once and then reused.
struct Scratch {
  std::vector<double> shared;  // one value per slot
  std::vector<double> lanes;   // BlockSize values per pending slot
};

}  // namespace

// Which steps vary is decided by reading the code once per Along: a step
// varies when an operand does, when it reads Q along Q, or when it reads
// EvalError after a varying step may have written it (the codes then differ
// between samples).
void CompiledExpression::PlanBlocks() {
  for (const Along along : {Along::Q, Along::X}) {
    // Tracks, while reading the code in order, whether each slot currently holds one value or a
    // column. At the start only the varying coordinate is a column.
    std::vector<bool> varies(static_cast<std::size_t>(frameSize_), false);
    varies[along == Along::Q ? SlotQ : SlotX] = true;
    bool errorsVary = false;
    std::vector<std::uint8_t>& plan = blockPlans_[Index(along)];
    plan.clear();
    for (const Instruction& in : code_) {
      std::uint8_t flags = 0;
      if (HasLeft(in.op) && varies[static_cast<std::size_t>(in.left)]) flags |= LeftVaries;
      if (HasRight(in.op) && varies[static_cast<std::size_t>(in.right)]) flags |= RightVaries;
      // Along Q, in 1/Q + X^2, the division has flags 2 + 4 = 6 and may write a code. The square
      // of X has no varying operand but reads that code, so it gets 4 and runs per sample.
      if (flags != 0 || (along == Along::Q && ReadsQ(in)) || (errorsVary && ReadsError(in))) flags |= Varies;
      // Set after this step's own flags, because a step reads the code before it writes one. Once
      // set it stays set for the rest of the code.
      if ((flags & Varies) && MayWriteError(in)) errorsVary = true;
      // Assigned in both directions: a slot may be written again, and a shared result must clear
      // the mark left by an earlier varying one.
      if (WritesTarget(in.op)) varies[static_cast<std::size_t>(in.target)] = (flags & Varies) != 0;
      plan.push_back(flags);
    }
    resultVaries_[Index(along)] = !emptyText_ && varies[static_cast<std::size_t>(result_)];
  }
}

// One block of at most BlockSize samples.
class BlockRun {
 public:
  BlockRun(const CompiledExpression& e, Along along, double fixed, const double* coordinates, std::size_t n,
           std::uint8_t* errors, InterpreterGlobals& g, Scratch& scratch)
      : e_(e), plan_(e.blockPlans_[Index(along)]), input_(along == Along::Q ? SlotQ : SlotX),
        coordinates_(coordinates), n_(n), errors_(errors), g_(g),
        pendingBase_(FirstConstant + static_cast<std::int32_t>(e.constants_.size())) {
    // Slots below pendingBase_ hold inputs and constants and need no lane. Slots from there on
    // have both a shared cell and a lane, and the plan decides which one a step uses.
    scratch.shared.resize(static_cast<std::size_t>(e.frameSize_));
    scratch.lanes.resize(static_cast<std::size_t>(e.frameSize_ - pendingBase_) * BlockSize);
    shared_ = scratch.shared.data();
    lanes_ = scratch.lanes.data();
    // Both coordinates get the fixed value. The cell of the varying one is not read, since its
    // plan flags lead Operand to coordinates_ instead.
    shared_[SlotX] = fixed;
    shared_[SlotQ] = fixed;
    // Functions that read Q from the globals need it there. Along Q the column of coordinates is
    // handed to them in RunFunction.
    if (along == Along::X) g.VarQ = fixed;
    shared_[SlotP] = g.ParamP;
    shared_[SlotR] = g.ParamR;
    std::copy(g.ConstK.begin(), g.ConstK.end(), shared_ + SlotK1);
    std::copy(e.constants_.begin(), e.constants_.end(), shared_ + FirstConstant);
  }

  void Run(double* values) {
    BeginEvaluation(g_);
    std::fill(errors_, errors_ + n_, std::uint8_t{0});
    // Steps must run in recorded order, because slots and error codes carry results from one to
    // the next.
    for (std::size_t k = 0; k < e_.code_.size(); ++k) {
      const Instruction& in = e_.code_[k];
      if (plan_[k] & Varies) {
        RunVarying(in, plan_[k]);
      } else {
        RunShared(in);
      }
    }
    const bool varies = e_.resultVaries_[Index(input_ == SlotQ ? Along::Q : Along::X)];
    const double* result = Operand(e_.result_, varies);
    // Abort itself has run as a shared step and given every sample code 1; only the values remain
    // to be set to 0.
    if (e_.aborted_) {
      std::fill(values, values + n_, 0.0);
      return;
    }
    for (std::size_t i = 0; i < n_; ++i) {
      const double v = result[varies ? i : 0];
      // Only values above the limit are clamped, and their code 4 replaces whatever code the
      // sample had. A NaN fails the comparison and is passed on unchanged.
      values[i] = v > OverflowLimit ? OverflowLimit : v;
      if (v > OverflowLimit) errors_[i] = 4;
    }
  }

 private:
  // The pointer leads to a single value when varies is false and to n_ values otherwise, so the
  // caller must index it by the same flag.
  const double* Operand(std::int32_t slot, bool varies) const {
    if (!varies) return &shared_[slot];
    if (slot == input_) return coordinates_;
    return Lane(slot);
  }
  // Valid for pending slots only: slot pendingBase_ + 2 starts at double 512, while an input or
  // constant slot would point before the buffer.
  double* Lane(std::int32_t slot) const { return lanes_ + static_cast<std::size_t>(slot - pendingBase_) * BlockSize; }

  // Runs once; a code it writes is every sample's code.
  void RunShared(const Instruction& in) {
    // A shared step that leaves the untouched code there has left every
    // sample's code alone.
    const std::uint8_t before = ReadsError(in) ? errors_[0] : UntouchedError;
    g_.EvalError = before;
    const double l = HasLeft(in.op) ? shared_[in.left] : 0;
    const double r = HasRight(in.op) ? shared_[in.right] : 0;
    const double v = RunStep(in, l, r, g_);
    if (WritesTarget(in.op)) shared_[in.target] = v;
    // A changed code goes to every sample, replacing codes that may differ between them. For a
    // step that does not read the code, the start value serves as a marker that shows whether
    // anything was written.
    if (g_.EvalError != before) {
      std::fill(errors_, errors_ + n_, g_.EvalError);
      errorsClean_ = g_.EvalError == 0;
    }
  }

  void RunVarying(const Instruction& in, std::uint8_t flags) {
    const double* l = HasLeft(in.op) ? Operand(in.left, flags & LeftVaries) : nullptr;
    const double* r = HasRight(in.op) ? Operand(in.right, flags & RightVaries) : nullptr;
    // The result goes to the lane, not the shared cell; PlanBlocks has marked the slot as varying,
    // so later steps look for it there.
    double* t = Lane(in.target);
    const std::size_t ln = (flags & LeftVaries) ? n_ : 1;
    const std::size_t rn = (flags & RightVaries) ? n_ : 1;
    switch (in.op) {
      case Op::Add: Map(flags, l, r, t, n_, [](double a, double b) { return Stored(Extended(a) + b); }); break;
      case Op::Subtract: Map(flags, l, r, t, n_, [](double a, double b) { return Stored(Extended(a) - b); }); break;
      case Op::Multiply:
        // One operand at or beyond the limit sends the whole block through Multiply, which can set
        // codes per sample. Otherwise the plain product stands in, which relies on Multiply doing
        // nothing more below the limit.
        if (AnyAtLeast(l, ln, OverflowLimit) || AnyAtLeast(r, rn, OverflowLimit)) {
          EachSample(flags, l, r, t, [](double a, double b, InterpreterGlobals& g) { return Multiply(a, b, g); });
        } else {
          Map(flags, l, r, t, n_, [](double a, double b) { return Stored(Extended(a) * b); });
        }
        break;
      case Op::Divide:
        // The same split for division: a single zero divisor, -0 included, moves the whole block
        // to the per-sample form. A shared divisor is tested once, as rn is then 1.
        if (AnyZero(r, rn)) {
          EachSample(flags, l, r, t, [](double a, double b, InterpreterGlobals& g) { return Divide(a, b, g); });
        } else {
          Map(flags, l, r, t, n_, [](double a, double b) { return Stored(Extended(a) / b); });
        }
        break;
      case Op::Square: case Op::Cube: RunPower(in.op == Op::Square ? 2 : 3, flags, l, t); break;
      case Op::Operator:
        if (in.operatorChar == '^') {
          RunPowerRule(flags, l, r, t);
          break;
        }
        EachSample(flags, l, r, t,
                   [op = in.operatorChar](double a, double b, InterpreterGlobals& g) { return ApplyOperator(op, a, b, g); });
        break;
      // Map wants two operands, so the unary steps pass l twice. RightVaries is not set for them,
      // and the second argument is ignored.
      case Op::Negate: Map(flags, l, l, t, n_, [](double a, double) { return -a; }); break;
      case Op::IntegerPart: Map(flags, l, l, t, n_, [](double a, double) { return IntegerBracket(a); }); break;
      case Op::Absolute: Map(flags, l, l, t, n_, [](double a, double) { return std::fabs(a); }); break;
      case Op::Function: RunFunction(in.function, flags, l, t); break;
      default: break;  // LoadP, Fail and Abort never vary
    }
  }

  // Sample by sample, each with its own EvalError.
  template <class F>
  void EachSample(std::uint8_t flags, const double* l, const double* r, double* t, F f) {
    // A stride of 0 makes each sample read the one shared value at index 0.
    const std::size_t ls = (flags & LeftVaries) ? 1 : 0;
    const std::size_t rs = (flags & RightVaries) ? 1 : 0;
    for (std::size_t i = 0; i < n_; ++i) {
      g_.EvalError = errors_[i];
      t[i] = f(l[i * ls], r[i * rs], g_);
      errors_[i] = g_.EvalError;
    }
    // Cleared without looking at the codes, so a later square or cube takes the slower but
    // equivalent path even if all are still 0.
    errorsClean_ = false;
  }

  // A literal square or cube fails only where an earlier code is set.
  void RunPower(int exponent, std::uint8_t flags, const double* l, double* t) {
    // With all codes at 0 the test for a code above 1 in PowerOfLiteral cannot succeed, so the
    // bare products give the same values.
    if (errorsClean_) {
      if (exponent == 2) Map(flags, l, l, t, n_, [](double a, double) { return Stored(Extended(a) * a); });
      if (exponent == 3) Map(flags, l, l, t, n_, [](double a, double) { return Stored(Extended(a) * a * a); });
      return;
    }
    EachSample(flags, l, l, t, [exponent](double a, double, InterpreterGlobals& g) {
      return PowerOfLiteral(a, exponent, g);
    });
  }

  // "^": the samples that take the general rule e^(E·ln B) alone run through
  // its column form together, every other one through ApplyOperator.
  void RunPowerRule(std::uint8_t flags, const double* l, const double* r, double* t) {
    const std::size_t ls = (flags & LeftVaries) ? 1 : 0;
    const std::size_t rs = (flags & RightVaries) ? 1 : 0;
    // power and beyond start uninitialised; only their first m entries are read, after the block
    // call has run.
    std::array<double, BlockSize> base{}, exponent{}, power;
    std::array<std::uint16_t, BlockSize> general;
    std::array<bool, BlockSize> beyond;
    std::size_t m = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      const double b = l[i * ls];
      const double e = r[i * rs];
      // A code above 1 keeps a sample out of the column form, which takes no codes; ApplyOperator
      // sees it instead.
      if (errors_[i] <= 1 && TakesPowerOfPositive(b, e)) {
        base[m] = b;
        exponent[m] = e;
        // Remembers where the packed sample came from. If samples 0, 2 and 5 qualify, general
        // holds 0, 2, 5 and m is 3.
        general[m++] = static_cast<std::uint16_t>(i);
        continue;
      }
      g_.EvalError = errors_[i];
      t[i] = ApplyOperator('^', b, e, g_);
      errors_[i] = g_.EvalError;
    }
    PowerOfPositiveBlock(base.data(), exponent.data(), PowerRuleBound, power.data(), beyond.data(), m);
    // Scatters the packed results back to their samples. One marked beyond the bound becomes 0
    // with code 2; the others keep the code they had.
    for (std::size_t k = 0; k < m; ++k) {
      const std::size_t i = general[k];
      t[i] = beyond[k] ? 0 : power[k];
      if (beyond[k]) errors_[i] = 2;
    }
    errorsClean_ = false;
  }

  void RunFunction(int code, std::uint8_t flags, const double* l, double* t) {
    // The kernel expects a full column, so a shared argument is spread over the target lane and
    // the function then works in place. This happens for SN of a constant along Q.
    if (!(flags & LeftVaries)) {
      std::fill(t, t + n_, l[0]);
      l = t;
    }
    // Null along X, where Q is the same for all samples and already stands in g.VarQ.
    const double* q = input_ == SlotQ ? coordinates_ : nullptr;
    FunctionBlockKernelFor(code)(code, FunctionBlock{l, t, errors_, q, n_}, g_);
    errorsClean_ = false;
  }

  const CompiledExpression& e_;
  const std::vector<std::uint8_t>& plan_;
  const std::int32_t input_;
  const double* coordinates_;
  const std::size_t n_;
  std::uint8_t* errors_;
  InterpreterGlobals& g_;
  const std::int32_t pendingBase_;
  double* shared_ = nullptr;
  double* lanes_ = nullptr;
  bool errorsClean_ = true;  // every sample's EvalError is 0
};

void CompiledExpression::EvaluateBlock(Along along, double fixed, const double* coordinates, std::size_t n,
                                       double* values, std::uint8_t* errors, InterpreterGlobals& g) const {
  // A side effect of one sample, such as a new P, must be visible to the next, so the samples go
  // through Evaluate one at a time.
  if (emptyText_ || hasSideEffects_) {
    for (std::size_t i = 0; i < n; ++i) {
      g.VarQ = along == Along::Q ? coordinates[i] : fixed;
      values[i] = Evaluate(along == Along::Q ? fixed : coordinates[i], g);
      errors[i] = g.EvalError;
    }
    return;
  }
  // One buffer per thread keeps concurrent calls on the same expression apart.
  thread_local Scratch scratch;
  // For n = 600 the blocks hold 256, 256 and 88 samples; n = 0 runs none. A fresh BlockRun for
  // each starts with clean codes.
  for (std::size_t start = 0; start < n; start += BlockSize) {
    const std::size_t count = std::min(BlockSize, n - start);
    BlockRun(*this, along, fixed, coordinates + start, count, errors + start, g, scratch).Run(values + start);
  }
}

}  // namespace orvana
