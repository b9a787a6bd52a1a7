// The grammar of the expression language, written once for every reading of
// it: the evaluator computes while it reads (EvalExpression), the compiler
// records the same steps, in the same order, for repeated runs, and the
// interval backend encloses them over a box.
//
// A backend provides `Value` and these steps, each performed at the moment
// the reading reaches it:
//   Number(v), VariableX(), VariableQ(), VariableP(), VariableR(), ConstantK(i),
//   Negate(v), IntegerPart(v), Absolute(v), Binary(op, l, r),
//   Function(code, t), Fail()   (EvalError := 1)
// Every Fail of the reader is a failure the text causes; when the state has
// a Failures list, each is noted there with its kind and place, together
// with what the reading skips without a failure: an unmatched closing
// character, which ends the reading, and a last character that is no
// operator.
#pragma once

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "interp/language/eval_state.h"
#include "interp/language/normalisation.h"
#include "interp/language/vocabulary.h"

namespace orvana {

inline constexpr double Pi = std::numbers::pi;
inline const double Phi = static_cast<double>((std::sqrt(5.0L) + 1) / 2);
inline const double Euler = static_cast<double>(std::exp(1.0L));

template <class Backend>
class Reader {
 public:
  using Value = typename Backend::Value;

  Reader(EvalState& state, Backend& backend) : s_(state), b_(backend) {}

  // <expression> = <signed operand> { <operator chain> }   up to a closing char
  Value ParseExpression() {
    Value v = ParseSignedOperand();
    while (s_.CurrentPriority > 0) v = ParseOperatorChain(v);
    return v;
  }

 private:
  // <signed operand> = ["-"] <operand> { chains of tighter operators }
  Value ParseSignedOperand() {
    Value v;
    if (s_.At(s_.Position) == '-') {
      ++s_.Position;
      v = b_.Negate(ParseOperand());
    } else {
      v = ParseOperand();
    }
    ReadOperator();
    while (s_.CurrentPriority > s_.PendingPriority) v = ParseOperatorChain(v);
    return v;
  }

  // <operator chain> = { op <signed operand> } with ops of one priority
  Value ParseOperatorChain(Value left) {
    const char savedOp = s_.PendingOp;
    const std::uint8_t savedPriority = s_.PendingPriority;
    Value current = left;
    do {
      s_.PendingOp = s_.CurrentOp;
      s_.PendingPriority = s_.CurrentPriority;
      Value right = ParseSignedOperand();
      current = b_.Binary(s_.PendingOp, current, right);
    } while (s_.CurrentPriority >= s_.PendingPriority);
    s_.PendingOp = savedOp;
    s_.PendingPriority = savedPriority;
    return current;
  }

  // <operand> = "(" expr | "[" expr | "|" expr | number | call | K d | P | PI
  //           | PHI | Q | R | X | "É"
  Value ParseOperand() {
    const char c = s_.At(s_.Position);
    switch (c) {
      case '(': ++s_.Position; return ParseNested();
      case '[': ++s_.Position; return b_.IntegerPart(ParseNested());
      case '|': ++s_.Position; return b_.Absolute(ParseNested());
      case 'K': return ReadConstantK();
      case 'P': return ReadP();
      case 'Q': ++s_.Position; return b_.VariableQ();
      case 'R': ++s_.Position; return b_.VariableR();
      case 'X': ++s_.Position; return b_.VariableX();
      case '\xC9': ++s_.Position; return b_.Number(Euler);
      default: break;
    }
    if (c == '.' || (c >= '0' && c <= '9')) return ReadNumber();
    if (StartsCall(c)) return EvalFunctionCall();
    if (s_.Position > s_.Length) {
      FailAt(ReadingFailureKind::MissingOperand, s_.Position, s_.Position);
    } else {
      FailAt(IsOperatorChar(c) ? ReadingFailureKind::UnexpectedCharacter : ReadingFailureKind::UnknownCharacter,
             s_.Position, s_.Position + 1);
    }
    return b_.Number(0);
  }

  static bool StartsCall(char c) {
    return (c >= 'A' && c <= 'J') || (c >= 'L' && c <= 'O') || c == 'S' || c == 'T' ||
           c == 'V' || c == 'W';
  }

  static bool StartsOperand(char c) {
    return c == '(' || c == '[' || c == '|' || c == 'K' || c == 'P' || c == 'Q' || c == 'R' || c == 'X' ||
           c == '\xC9' || IsNumberChar(c) || StartsCall(c);
  }

  static bool IsOperatorChar(char c) {
    bool valid = true;
    OperatorPriority(c, valid);
    return valid;
  }

  // EvalError 1 from the text itself.
  void FailAt(ReadingFailureKind kind, std::int32_t position, std::int32_t end) {
    b_.Fail();
    Note(kind, position, end);
  }

  // An operand character that is no operator is read again as the operator
  // and fails a second time at the same place: it is noted once.
  void Note(ReadingFailureKind kind, std::int32_t position, std::int32_t end) {
    std::vector<ReadingFailure>* failures = s_.Failures;
    if (failures == nullptr || (!failures->empty() && failures->back().Position == position)) return;
    failures->push_back({kind, position, end - position});
  }

  // The inside of a bracket, a bar pair or a call argument; entered just
  // past its opening character.
  Value ParseNested() {
    if (++s_.Depth > MaxNestingDepth) {
      Note(ReadingFailureKind::NestingTooDeep, s_.Position - 1, s_.Position);
      throw NestingTooDeep{};
    }
    Value v = ParseExpression();
    --s_.Depth;
    return v;
  }

  // "K" takes the next character whatever it is: K1..K5 are the constants,
  // anything else reads as 0.
  Value ReadConstantK() {
    const char d = s_.At(s_.Position + 1);
    s_.Position += 2;
    if (d >= '1' && d <= '5') return b_.ConstantK(d - '0');
    return b_.Number(0);
  }

  Value ReadP() {
    const std::int32_t p = s_.Position;
    if (p == s_.Length) {
      ++s_.Position;
      return b_.VariableP();
    }
    if (s_.At(p + 1) == 'I') {
      s_.Position += 2;
      return b_.Number(Pi);
    }
    if (s_.At(p + 1) == 'H' && s_.At(p + 2) == 'I') {
      s_.Position += 3;
      return b_.Number(Phi);
    }
    ++s_.Position;
    return b_.VariableP();
  }

  // The last character is never taken as an operator: whatever trails is
  // ignored.
  void ReadOperator() {
    if (s_.Position >= s_.Length) {
      s_.CurrentPriority = 0;
      if (s_.Failures != nullptr && s_.Position == s_.Length && !IsOperatorChar(s_.At(s_.Position)))
        Note(OperatorFailure(s_.At(s_.Position)), s_.Position, s_.Position + 1);
      return;
    }
    s_.CurrentOp = s_.At(s_.Position);
    ++s_.Position;
    bool valid = true;
    s_.CurrentPriority = OperatorPriority(s_.CurrentOp, valid);
    if (!valid) {
      FailAt(OperatorFailure(s_.CurrentOp), s_.Position - 1, s_.Position);
    } else if (s_.Failures != nullptr && s_.CurrentPriority == 0 && s_.Depth == 0) {
      Note(ReadingFailureKind::UnmatchedClosing, s_.Position - 1, s_.Position);
    }
  }

  static ReadingFailureKind OperatorFailure(char c) {
    return StartsOperand(c) ? ReadingFailureKind::UnexpectedCharacter : ReadingFailureKind::UnknownCharacter;
  }

  // <number> = { "." | digit | "é" }, no exponent
  Value ReadNumber() {
    s_.ScanPosition = s_.Position + 1;
    while (IsNumberChar(s_.At(s_.ScanPosition))) ++s_.ScanPosition;
    const std::string_view run(s_.Text.data() + s_.Position - 1,
                               static_cast<std::size_t>(s_.ScanPosition - s_.Position));
    s_.Position = s_.ScanPosition;
    return b_.Number(DecimalRunValue(run));
  }

  static bool IsNumberChar(char c) { return c == '.' || (c >= '0' && c <= '9') || c == '\xE9'; }

  // <call> = name "(" expression closing-char
  Value EvalFunctionCall() {
    const std::int32_t start = s_.Position;
    const int code = LookupFunctionName();
    if (!IsFunctionCode(code)) {
      FailAt(s_.ScanPosition > s_.Length ? ReadingFailureKind::MissingBracket : ReadingFailureKind::UnknownFunction,
             start, s_.ScanPosition);
      return b_.Number(0);
    }
    Value t = ParseNested();
    return b_.Function(code, t);
  }

  // The name is everything up to the next "(": a plain substring search in
  // FunctionTable makes leading parts of names work as abbreviations.
  int LookupFunctionName() {
    const std::int32_t start = s_.Position;
    s_.ScanPosition = start;
    do {
      ++s_.ScanPosition;
    } while (s_.ScanPosition <= s_.Length && s_.At(s_.ScanPosition) != '(');
    s_.Position = s_.ScanPosition + 1;
    if (s_.ScanPosition > s_.Length) return 0;
    return FunctionCode(std::string_view(s_.Text.data() + start - 1,
                                         static_cast<std::size_t>(s_.ScanPosition - start)));
  }

  EvalState& s_;
  Backend& b_;
};

}  // namespace orvana
