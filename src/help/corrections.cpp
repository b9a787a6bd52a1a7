/*
 * Checks a typed equation for one of five common slips and proposes a rewritten text or only an
 * explanation. OfferedCorrection converts the UTF-8 input to Windows-1252, where one byte is one
 * character, so that the position in a reading failure can index the text. It then asks the
 * functions in Slips in turn, and the first one that answers ends the search. Some slips are
 * decided from the characters alone; Products and the second half of Commas call the given reading
 * to learn where the language stops. Proposed texts are converted back to UTF-8.
 */
#include "help/corrections.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "help/language_reference.h"
#include "interp/text_encoding.h"

namespace orvana {
namespace {

// One "*" is inserted per reading; a long text gets the rest offered after
// the first correction is taken.
constexpr int MaxInsertedProducts = 64;

// The calls that read a second value from P, written after ";".
constexpr std::array<std::string_view, 4> TwoValueCalls = {"LOG", "WP", "EXPP", "BETA"};

using Slip = std::optional<Correction> (*)(const std::string& text, const EquationReading& reading);

std::string Utf8(std::string_view windows1252) { return Windows1252ToUtf8(windows1252); }

// The cast keeps bytes above 127 from reaching isupper as negative values, which would be
// undefined. É (0xC9) is added by hand because it is a constant of the language.
bool IsLetter(char c) { return std::isupper(static_cast<unsigned char>(c)) || c == '\xC9'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)); }

// The result is a view into `text`, which must outlive it; a text of blanks alone gives an empty
// view.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Replaces each sign, not just the first: "X²+Y³" becomes "X^2+Y^3" in one correction.
std::optional<Correction> Superscripts(const std::string& text, const EquationReading&) {
  if (text.find_first_of("\xB2\xB3") == std::string::npos) return std::nullopt;
  std::string corrected;
  for (char c : text) {
    if (c == '\xB2') corrected += "^2";
    else if (c == '\xB3') corrected += "^3";
    else corrected += c;
  }
  return Correction{"»²« und »³« sind keine Zeichen der Sprache; Potenzen schreibt man mit »^«: X^2.",
                    Utf8(corrected)};
}

// "A=B" becomes "A-(B)"; "A=0" and "0=B" keep the side that is not 0.
std::optional<Correction> Equation(const std::string& text, const EquationReading&) {
  const auto equals = text.find('=');
  // With a second "=" there is no single pair of sides, so the text is left to the later slips.
  if (equals == std::string::npos || text.find('=', equals + 1) != std::string::npos) return std::nullopt;
  const std::string_view left = Trimmed(std::string_view(text).substr(0, equals));
  const std::string_view right = Trimmed(std::string_view(text).substr(equals + 1));
  // A "<" or ">" right before the "=" means "<=" or ">=", which is no equation.
  if (left.empty() || right.empty() || left.back() == '<' || left.back() == '>') return std::nullopt;
  // The brackets keep the signs of the right side: "Y=X-1" becomes "Y-(X-1)", while "Y-X-1" would
  // be a different curve. A side counts as 0 only if it is exactly "0" after trimming.
  std::string corrected;
  if (right == "0") corrected = left;
  else if (left == "0") corrected = right;
  else corrected = std::string(left) + "-(" + std::string(right) + ")";
  return Correction{"Orvana zeichnet 0 = F und kennt kein »=«: aus der Gleichung A = B wird A-(B).",
                    Utf8(corrected)};
}

// Where a number, variable or closing bracket is followed directly by what
// starts an operand, the reader meets an unexpected character.
bool IsMissingProduct(const std::string& text, const ReadingFailure& failure) {
  if (failure.Kind != ReadingFailureKind::UnexpectedCharacter) return false;
  // Position counts from 1. A position of 0 wraps to a huge index, which the size check below
  // rejects; index 0 has nothing before it to multiply.
  const auto at = static_cast<std::size_t>(failure.Position - 1);
  if (at == 0 || at >= text.size()) return false;
  const char next = text[at];
  if (!IsLetter(next) && !IsDigit(next) && next != '(' && next != '[') return false;
  // Blanks between the factors are skipped, so "2 X" counts as well as "2X".
  const auto before = text.find_last_not_of(' ', at - 1);
  if (before == std::string::npos) return false;
  const char last = text[before];
  return IsLetter(last) || IsDigit(last) || last == '.' || last == ')' || last == ']';
}

std::optional<ReadingFailure> MissingProduct(const std::string& text, const EquationReading& reading) {
  for (const ReadingFailure& failure : reading(text)) {
    if (IsMissingProduct(text, failure)) return failure;
  }
  return std::nullopt;
}

std::optional<Correction> Products(const std::string& text, const EquationReading& reading) {
  std::optional<ReadingFailure> missing = MissingProduct(text, reading);
  if (!missing) return std::nullopt;
  const auto first = static_cast<std::size_t>(missing->Position - 1);
  // This finds a character without a further check, because IsMissingProduct accepted the place
  // only after finding one before it. For "2X" the example is the whole "2X".
  const auto before = text.find_last_not_of(' ', first - 1);
  const std::string example = Utf8(text.substr(before, first - before + 1));
  std::string corrected = text;
  // An insertion shifts the rest of the text and can uncover the next gap, so the text is read
  // anew each round: "2XY" becomes "2*XY", then "2*X*Y".
  for (int inserted = 0; missing && inserted < MaxInsertedProducts; ++inserted) {
    corrected.insert(static_cast<std::size_t>(missing->Position - 1), 1, '*');
    missing = MissingProduct(corrected, reading);
  }
  return Correction{"Ein Produkt braucht »*«: »" + example + "« liest Orvana nicht als Produkt.", Utf8(corrected)};
}

// The name of the call whose "(" opens the level a position stands in.
struct OpenLevel {
  std::string call;  // empty for a plain bracket
  // Once a ";" stands in the level, its commas are taken as decimal: LOG(2,5;3) stays as typed.
  bool hasSemicolon = false;
};

std::string NameBefore(const std::string& text, std::size_t bracket) {
  // Walks back over letters and digits, then drops leading digits, so that "2LOG(" yields "LOG".
  // FunctionMeant turns an abbreviation into the full name, which the comparison with
  // TwoValueCalls needs.
  std::size_t first = bracket;
  while (first > 0 && (IsLetter(text[first - 1]) || IsDigit(text[first - 1]))) --first;
  while (first < bracket && IsDigit(text[first])) ++first;
  return FunctionMeant(std::string_view(text).substr(first, bracket - first));
}

// The commas standing directly in a two-value call, where the person most
// likely meant ";": LOG(X,2) reads LOG(X.2).
std::vector<std::size_t> SeparatingCommas(const std::string& text) {
  // `levels` and `commas` are parallel stacks: both grow at an opening bracket and shrink at a
  // closing one, so their last elements describe the same level.
  std::vector<OpenLevel> levels;
  std::vector<std::vector<std::size_t>> commas;
  std::vector<std::size_t> separating;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '[') {
      levels.push_back({c == '(' ? NameBefore(text, i) : "", false});
      commas.emplace_back();
    } else if ((c == ')' || c == ']') && !levels.empty()) {
      const OpenLevel level = levels.back();
      const bool twoValues = std::find(TwoValueCalls.begin(), TwoValueCalls.end(), level.call) != TwoValueCalls.end();
      // Judged when the level closes, since a ";" may follow the comma. LOG(X,2) has one comma and
      // no ";", so its comma is reported; with two commas it is unclear which one separates.
      if (twoValues && !level.hasSemicolon && commas.back().size() == 1) separating.push_back(commas.back().front());
      levels.pop_back();
      commas.pop_back();
    } else if (c == ';' && !levels.empty()) {
      levels.back().hasSemicolon = true;
    } else if (c == ',' && !levels.empty()) {
      commas.back().push_back(i);
    }
  }
  return separating;
}

std::optional<Correction> Commas(const std::string& text, const EquationReading& reading) {
  if (text.find(',') == std::string::npos) return std::nullopt;
  const std::vector<std::size_t> separating = SeparatingCommas(text);
  if (!separating.empty()) {
    std::string corrected = text;
    // One byte replaces another, so the remaining indices stay valid.
    for (std::size_t at : separating) corrected[at] = ';';
    return Correction{"Das Komma ist in Orvana ein Dezimalkomma: LOG(X,2) liest LOG(X.2). "
                      "Den zweiten Wert von LOG, WP, EXPP und BETA trennt »;«.",
                      Utf8(corrected)};
  }
  // Here the comma is the very character the reader failed on; no replacement is known, so only
  // the explanation is offered.
  for (const ReadingFailure& failure : reading(text)) {
    const auto at = static_cast<std::size_t>(failure.Position - 1);
    if (at < text.size() && text[at] == ',') {
      return Correction{"Das Komma ist in Orvana ein Dezimalkomma (2,5 ist 2.5) und trennt keine Werte.", ""};
    }
  }
  return std::nullopt;
}

// "<" and ">" outside every bracket make the text look like a relation.
std::optional<Correction> Relation(const std::string& text, const EquationReading&) {
  // Stops at 0, so a stray closing bracket cannot hide a later "<" or ">". Inside brackets, as in
  // (X<Y)-1, the sign is taken as a deliberate minimum.
  int depth = 0;
  for (char c : text) {
    if (c == '(' || c == '[') ++depth;
    else if ((c == ')' || c == ']') && depth > 0) --depth;
    else if ((c == '<' || c == '>') && depth == 0) {
      const std::string which = c == '<' ? "Minimum" : "Maximum";
      return Correction{std::string("»") + c + "« ist in Orvana das " + which +
                            " der beiden Seiten, kein Vergleich: A" + c + "B zeichnet die Kurve, auf der das " +
                            which + " von A und B null ist. Gebiete (Ungleichungen) zeichnet Orvana nicht.",
                        ""};
    }
  }
  return std::nullopt;
}

// The order decides which slip is offered first. "X²=4" first yields "X^2=4"; when that text is
// checked again, it yields "X^2-(4)". Relation comes last because it reacts to a bare "<" even in
// a text that reads without failure.
constexpr std::array<Slip, 5> Slips = {Superscripts, Equation, Products, Commas, Relation};

}  // namespace

std::optional<Correction> OfferedCorrection(std::string_view typed, const EquationReading& reading) {
  const std::string text = Utf8ToWindows1252(typed);
  // A character that Windows-1252 lacks does not survive the round trip; a correction would then
  // silently change the person's text, so none is offered.
  if (Windows1252ToUtf8(text) != typed) return std::nullopt;
  for (Slip slip : Slips) {
    if (std::optional<Correction> correction = slip(text, reading)) return correction;
  }
  return std::nullopt;
}

}  // namespace orvana
