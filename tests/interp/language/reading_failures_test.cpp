// What the reader notes about a text it cannot read as written: kinds and
// places, in the text as given, and the German words for a person.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "interp/compiled.h"
#include "interp/fktint.h"
#include "interp/reading_failures.h"
#include "interp/text_encoding.h"

namespace orvana::test {
namespace {

using Kind = ReadingFailureKind;

struct Expected {
  Kind kind;
  std::int32_t position;
  std::int32_t length;
};

struct Row {
  std::string text;
  std::vector<Expected> failures;
  int line = __builtin_LINE();
};

std::string Nested(const std::string& open, int depth, const std::string& inside, const std::string& close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inside;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(ReadingFailures, KindsAndPlacesInTheTextAsGiven) {
  const Row rows[] = {
      {"X*X+Q*Q-4", {}},
      {"", {}},  // empty: nothing was read
      {"SIN(X)", {}},
      {"(1+2]*2", {}},
      {"||X|-|Q||-1", {}},
      {"X+", {}},  // a trailing operator changes nothing
      {"SQRT(0-1)", {}},  // a failure of a value, not of the text
      {"SINN(X)", {{Kind::UnknownFunction, 1, 4}, {Kind::UnexpectedCharacter, 6, 1}}},
      {"T(1)", {{Kind::UnknownFunction, 1, 1}, {Kind::UnexpectedCharacter, 3, 1}}},
      {"E+X", {{Kind::MissingBracket, 1, 3}}},
      {"X?2", {{Kind::UnknownCharacter, 2, 1}}},
      {"(--X)", {{Kind::UnexpectedCharacter, 3, 1}}},
      {"2XX", {{Kind::UnexpectedCharacter, 2, 1}}},
      {"PHX", {{Kind::UnexpectedCharacter, 2, 1}}},
      {"1.5E3", {{Kind::UnexpectedCharacter, 4, 1}}},
      {"X*(", {{Kind::MissingOperand, 4, 0}}},
      {"(", {{Kind::MissingOperand, 2, 0}}},
      // Skipped without EvalError: the last character and an unmatched closing one.
      {"SIN(X)-Q?", {{Kind::UnknownCharacter, 9, 1}}},
      {"2X", {{Kind::UnexpectedCharacter, 2, 1}}},
      {"1+2)*3", {{Kind::UnmatchedClosing, 4, 1}}},
      {"X|2", {{Kind::UnmatchedClosing, 2, 1}}},
      // An operand character read again as the operator is noted once.
      {"X+?+1", {{Kind::UnknownCharacter, 3, 1}}},
      // Blanks, commas and the zeros put before signs do not move positions.
      {"-X+?+1", {{Kind::UnknownCharacter, 4, 1}}},
      {"( -X^2 ) ?", {{Kind::UnknownCharacter, 10, 1}}},
      {"2,5X", {{Kind::UnexpectedCharacter, 4, 1}}},
      {"  X , 5", {{Kind::UnexpectedCharacter, 5, 1}}},
      {"SI NN (X)", {{Kind::UnknownFunction, 1, 5}, {Kind::UnexpectedCharacter, 8, 1}}},
      // The bound: the opening character one level too deep, then nothing more.
      {Nested("(", 300, "X", ")"), {{Kind::NestingTooDeep, 257, 1}}},
      {Nested("|", 257, "X", "|"), {{Kind::NestingTooDeep, 257, 1}}},
      {Nested("SIN(", 300, "X", ")"), {{Kind::NestingTooDeep, 257 * 4, 1}}},
      {Nested("(", 256, "X", ")"), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row at line " + std::to_string(row.line) + ": \"" + row.text.substr(0, 40) + "\"");
    const std::vector<ReadingFailure> found = CompiledExpression(row.text).ReadingFailures();
    ASSERT_EQ(found.size(), row.failures.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].Kind, row.failures[i].kind) << "failure " << i;
      EXPECT_EQ(found[i].Position, row.failures[i].position) << "failure " << i;
      EXPECT_EQ(found[i].Length, row.failures[i].length) << "failure " << i;
    }
  }
}

// The notes are for people: the value and EvalError stay as the language
// has them, also where a note has no failure behind it.
TEST(ReadingFailures, NotingChangesNoValue) {
  const struct {
    std::string text;
    double value;
    int error;
  } rows[] = {{"SIN(0)-Q?", 0, 0}, {"1+2)*3", 3, 0}, {"XX", 2, 0}, {"X?2", 2, 1}, {"SINN(X)", 0, 1}};
  InterpreterGlobals g;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(EvalExpression(row.text, 2, g), row.value);
    EXPECT_EQ(g.EvalError, row.error);
    EXPECT_EQ(CompiledExpression(row.text).Evaluate(2, g), row.value);
    EXPECT_EQ(g.EvalError, row.error);
  }
}

// Typed as UTF-8; positions count characters, so "✓" is one.
TEST(ReadingFailures, GermanWordsNameTheFirstFailureAndItsPlace) {
  const struct {
    const char* typed;
    const char* message;
  } rows[] = {
      {"SINN(X)-Q", "Unbekannte Funktion \u00bbSINN\u00ab an Stelle 1"},
      {"SIN(X)-Q \u2713", "Unbekanntes Zeichen \u00bb\u2713\u00ab an Stelle 10"},
      {"\u00e4+X", "Unbekanntes Zeichen \u00bb\u00e4\u00ab an Stelle 1"},
      {"2X", "Unerwartetes Zeichen \u00bbX\u00ab an Stelle 2"},
      {"E+X", "Fehlende Klammer \u00bb(\u00ab nach \u00bbE+X\u00ab an Stelle 1"},
      {"X*(", "Fehlender Operand am Ende des Textes, an Stelle 4"},
      {"1+2)*3", "Schlie\u00dfendes Zeichen \u00bb)\u00ab ohne Gegenst\u00fcck an Stelle 4, der Rest wird nicht gelesen"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ(X)",
       "Unbekannte Funktion \u00bbABCDEFGHIJKLMNOPQRSTUVWX\u2026\u00ab an Stelle 1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    const std::vector<ReadingFailure> found = CompiledExpression(Utf8ToWindows1252(row.typed)).ReadingFailures();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(DescribeReadingFailure(found.front(), row.typed), row.message);
  }
  const std::string deep = Nested("(", 300, "X", ")");
  EXPECT_EQ(DescribeReadingFailure(CompiledExpression(deep).ReadingFailures().front(), deep),
            "Mehr als 256 verschachtelte Klammern, Betr\u00e4ge oder Aufrufe an Stelle 257");
}

}  // namespace
}  // namespace orvana::test
