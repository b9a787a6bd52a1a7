/*
 * Checks the help texts against the interpreter they describe. Function names are read from the
 * interpreter's FunctionTable and matched by name with the entries of LanguageReference and the
 * texts of FunctionTexts; the examples in those texts are evaluated and the resulting error codes
 * compared with what the texts say. Further tests cover the lookups from typed text to a function:
 * abbreviations, parts of names and the name at the cursor. Evaluations made here start from new
 * InterpreterGlobals, so no example sees what another left behind.
 */
#include "help/language_reference.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "help/function_texts.h"
#include "help/topics.h"
#include "interp/fktint.h"
#include "interp/language/vocabulary.h"

namespace orvana {
namespace {

std::vector<std::string> NamesOfTheTable() {
  std::vector<std::string> names;
  std::string word;
  // The added blank closes the last word, which would otherwise be lost. Several blanks in a row
  // add no empty name.
  for (char c : std::string(FunctionTable) + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      names.push_back(word);
      word.clear();
    }
  }
  return names;
}

// Gives the first entry that lists the name, or nullptr. The pointer leads into the caller's
// vector, so that vector must be kept in a variable for as long as the entry is used.
const HelpEntry* EntryNaming(const std::vector<HelpEntry>& reference, const std::string& name) {
  for (const HelpEntry& entry : reference) {
    for (const std::string& n : entry.names) {
      if (n == name) return &entry;
    }
  }
  return nullptr;
}

TEST(LanguageReference, EveryFunctionOfTheTableHasOneDescribedEntry) {
  const std::vector<HelpEntry> reference = LanguageReference();
  const std::vector<std::string> names = NamesOfTheTable();
  // Pins the size of the table, so the loop cannot pass on an empty one; adding a function means
  // changing this number too.
  ASSERT_EQ(names.size(), 69u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    int holders = 0;
    // Counted over all entries because EntryNaming stops at the first and would not notice a
    // second.
    for (const HelpEntry& entry : reference) holders += std::count(entry.names.begin(), entry.names.end(), name);
    EXPECT_EQ(holders, 1);
    const HelpEntry* entry = EntryNaming(reference, name);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->topic.empty()) << "no words written for it";
    EXPECT_NE(entry->html.find("Definitionsbereich"), std::string::npos);
    EXPECT_NE(entry->html.find("Beispiel"), std::string::npos);
  }
}

// The reverse of the test before: it starts from the texts, so one written for a name the table
// lacks is found as well.
TEST(LanguageReference, EveryTextBelongsToAFunctionAndShowsItInItsExample) {
  const std::vector<HelpEntry> reference = LanguageReference();
  std::set<std::string_view> seen;
  for (const FunctionText& text : FunctionTexts()) {
    SCOPED_TRACE(text.name);
    EXPECT_TRUE(seen.insert(text.name).second) << "written twice";
    const HelpEntry* entry = EntryNaming(reference, std::string(text.name));
    ASSERT_NE(entry, nullptr) << "no such function";
    EXPECT_EQ(entry->key, text.name) << "texts go with the first of the synonyms";
    bool named = false;
    // The parenthesis makes the whole name count: an example starting with GAMMALN( does not pass
    // for GAMMA.
    for (const std::string& name : entry->names) named = named || text.example.starts_with(name + "(");
    EXPECT_TRUE(named) << text.example;
  }
}

// Examples are to show the function working: code 0, except where the
// function itself sets a code (INT, HEAVISIDE) or has nothing to work on
// (an empty user function).
TEST(LanguageReference, ExamplesSucceedAndOutsideExamplesShowTheFailure) {
  const std::map<std::string_view, int> ownCode = {{"INT", 3}, {"HEAVISIDE", 3}, {"F1", 1}, {"F2", 1},
                                                   {"F3", 1},  {"F4", 1},        {"F5", 1}};
  for (const FunctionText& text : FunctionTexts()) {
    SCOPED_TRACE(text.example);
    InterpreterGlobals g;
    // The value is not needed here; failure is reported through g.EvalError. The 0 is the value of
    // X.
    EvalExpression(std::string(text.example), 0, g);
    const auto own = ownCode.find(text.name);
    EXPECT_EQ(g.EvalError, own == ownCode.end() ? 0 : own->second);
    if (text.outsideExample.empty()) continue;
    // New globals, since an example can leave more than its error code behind, as LOG does with P.
    InterpreterGlobals outside;
    EvalExpression(std::string(text.outsideExample), 0, outside);
    const std::string said = ExampleLine(text.outsideExample);
    // The code the entry names for outside is the one the interpreter gives.
    const bool saysUnchanged = text.outside.find("unverändert") != std::string_view::npos;
    // A text with "unverändert" promises a result without failure, so code 0 is expected. Any
    // other must contain "Fehler " and the code the interpreter gave, such as "Fehler 2" for 2.
    if (!saysUnchanged) {
      EXPECT_NE(text.outside.find("Fehler " + std::to_string(outside.EvalError)), std::string_view::npos) << said;
    } else {
      EXPECT_EQ(outside.EvalError, 0) << said;
    }
  }
}

// The window lists the entries under their topics in this order; a topic
// that came back later would be listed twice.
TEST(LanguageReference, EachTopicsEntriesStandTogether) {
  std::set<std::string> closed;
  std::string current;
  for (const HelpEntry& entry : LanguageReference()) {
    // A topic is closed when the next one begins: A, A, B passes, while A, B, A fails at the third
    // entry.
    if (entry.topic == current) continue;
    EXPECT_FALSE(closed.contains(entry.topic)) << entry.title;
    closed.insert(current);
    current = entry.topic;
  }
}

TEST(LanguageReference, ExampleLinesCarryTheInterpretersValues) {
  // Several rows show where the language departs from habit: < gives the smaller operand, SQRT(-4)
  // is 2 without failure, and powers group from the left, so 2^3^2 is 8^2 = 64 and not 2^9. 4.5~2
  // is 4.5 * 3.5 / 2 = 7.875.
  const struct {
    // One byte per character, as in \xC9 and \xB7. The literal with \xB7 is split because a hex
    // escape would take the digit 3 as part of itself.
    std::string_view expression;
    std::string_view line;
  } cases[] = {
      {"LOG(8;2)", "LOG(8;2) = 3 (Fehler 0, danach P = 2)"},
      {"LN(-1)", "LN(-1) = 0 (Fehler 2)"},
      {"SQRT(-4)", "SQRT(-4) = 2 (Fehler 0)"},
      {"4.5~2", "4.5~2 = 7.875 (Fehler 0)"},
      {"3<5", "3<5 = 3 (Fehler 0)"},
      {"2^3^2", "2^3^2 = 64 (Fehler 0)"},
      {"INT(2)^2", "INT(2)^2 = 0 (Fehler 2)"},
      {"\xC9", "\u00c9 = 2.71828182845905 (Fehler 0)"},
      {"2\xB7" "3", "2\u00b73 = 6 (Fehler 0)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExampleLine(c.expression), c.line);
}

TEST(LanguageReference, SynonymsAreTheRowsSharingAComputation) {
  const std::map<std::string, std::vector<std::string>> expected = {
      {"SQRT", {"SQRT", "WURZEL"}}, {"WURZEL3", {"WURZEL3", "W3"}},  {"WURZEL4", {"WURZEL4", "W4"}},
      {"EXP", {"EXP", "EHOCH"}},    {"SGN", {"SGN", "VORZEICHEN"}},
  };
  for (const HelpEntry& entry : LanguageReference()) {
    // Entries without function names have no synonyms to compare.
    if (entry.names.empty()) continue;
    const auto synonyms = expected.find(entry.key);
    if (synonyms == expected.end()) {
      EXPECT_EQ(entry.names.size(), 1u) << entry.key;
    } else {
      EXPECT_EQ(entry.names, synonyms->second);
    }
  }
}

TEST(LanguageReference, AbbreviationsResolveAsTheReaderDoes) {
  // A name beginning with the typed letters is not enough: IN finds nothing although INT exists,
  // and HE nothing although HEA finds HEAVISIDE. Where several begin alike one is preferred, so SQ
  // means SQR and ARC means ARCCOS.
  const std::pair<std::string_view, std::string_view> meant[] = {
      {"SQ", "SQR"},   {"TA", "TAN"},         {"ARC", "ARCCOS"}, {"ARCS", "ARCSIN"}, {"GA", "GAMMA"},
      {"GAMMAL", "GAMMALN"}, {"WURZ", "WURZEL"}, {"TI", "TIME"}, {"HEA", "HEAVISIDE"}, {"IN", ""},
      {"HE", ""},      {"A", "ABS"},          {"B", ""},         {"V", "VORZEICHEN"}, {"SIN", "SIN"},
      {"ZZ", ""},      {"", ""},
  };
  for (const auto& [typed, name] : meant) EXPECT_EQ(FunctionMeant(typed), name) << typed;
  // The shortest form that still resolves to the name itself. ARCSIN needs ARCS because ARC
  // already means ARCCOS, and SQRT cannot be shortened because SQR is a function of its own.
  const std::pair<std::string_view, std::string_view> shortest[] = {
      {"SIN", "SIN"}, {"TAN", "TA"}, {"SQRT", "SQRT"}, {"ARCSIN", "ARCS"}, {"W3", "W3"}, {"ABS", "A"},
  };
  for (const auto& [name, abbreviation] : shortest) EXPECT_EQ(ShortestAbbreviation(name), abbreviation) << name;
  // IN is no abbreviation, as seen above, but it occurs inside SIN.
  EXPECT_EQ(ContainingName("IN"), "SIN");
}

TEST(LanguageReference, FunctionNameAtTheCursor) {
  // The cursor is an offset into the text. Directly behind the name, at 3 in SIN(X), it still
  // counts; past the end of the text it finds nothing. An abbreviation gives the full name, a
  // digit in front is left out, and the one in F1 belongs to the name.
  const struct {
    std::string_view text;
    std::size_t cursor;
    std::string_view name;
  } cases[] = {
      {"SIN(X)", 0, "SIN"},   {"SIN(X)", 2, "SIN"},  {"SIN(X)", 3, "SIN"}, {"SIN(X)", 5, ""},
      {"2*TA(X)", 3, "TAN"},  {"2SIN(X)", 1, "SIN"}, {"X+Y", 1, ""},       {"IN(X)", 1, ""},
      {"F1(X)-Y", 2, "F1"},   {"", 0, ""},           {"SIN", 9, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FunctionNameAt(c.text, c.cursor), c.name) << c.text << " at " << c.cursor;
}

TEST(LanguageReference, OperatorsAreExplainedWithTheirPriorities) {
  const std::vector<HelpEntry> reference = LanguageReference();
  const auto operators = std::find_if(reference.begin(), reference.end(),
                                      [](const HelpEntry& e) { return e.key == "Operatoren"; });
  ASSERT_NE(operators, reference.end());
  // Each piece spans neighbouring cells, so the priority is checked in the row of its own
  // operator: 1 for minimum and maximum, 2 for ~, 3 for ^.
  for (std::string_view row : {"<td>&lt;</td><td>1</td><td>Minimum", "<td>&gt;</td><td>1</td><td>Maximum",
                               "<td>~</td><td>2</td><td>Binomialkoeffizient", "<td>^</td><td>3</td>"}) {
    EXPECT_NE(operators->html.find(row), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace orvana
