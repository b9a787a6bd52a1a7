// Failures of reading that the text itself causes, noted by the one reader
// where it finds them, so that a person can be told what could not be read.
// Failures of values (a root of a negative number) are not among them.
// Besides the places where the reader sets EvalError 1, two places where it
// skips part of the text without a code count: an unmatched closing
// character and a last character that is no operator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvana {

enum class ReadingFailureKind : std::uint8_t {
  UnknownCharacter,     // no character of the language
  UnexpectedCharacter,  // a character of the language where it cannot stand
  UnknownFunction,      // a name before "(" that names no function
  MissingBracket,       // a name with no "(" after it
  MissingOperand,       // the text ends where an operand must come
  NestingTooDeep,       // brackets, bars and calls beyond MaxNestingDepth
  UnmatchedClosing,     // a closing character with no open level: the rest is not read
};

struct ReadingFailure {
  ReadingFailureKind Kind;
  std::int32_t Position;  // 1-based; one past the end for MissingOperand
  std::int32_t Length;    // characters it covers
};

// Moves positions in `normalised` (NormaliseExpression of `original`) back
// to the characters of `original` they came from. Normalising only drops
// blanks, turns "," into "." and inserts zeros before signs, so the two
// texts align character by character.
void MapToOriginalPositions(std::vector<ReadingFailure>& failures, std::string_view original,
                            std::string_view normalised);

// In German for the window's hint and the command line's report, e.g.
// "Unbekannte Funktion »SINN« an Stelle 1". `typed` is the text in UTF-8 as
// the person typed it, whose characters the positions count.
std::string DescribeReadingFailure(const ReadingFailure& failure, std::string_view typed);

// A fixed English name for machine-readable reports: "unknown_function".
std::string_view ReadingFailureKindName(ReadingFailureKind kind);

}  // namespace orvana
