/*
 * Rewrites an expression's text before it is read, and converts digit runs to numbers. Spaces go
 * first, because the sign and "(-X^" tests look at adjacent characters. A leading sign then gets a
 * 0 on its left, so "-X^2" becomes "0-X^2".
 */
#include "interp/language/normalisation.h"

#include <charconv>
#include <limits>

namespace orvana {
namespace {

double WholeNumberValue(std::string_view digits) {
  if (digits.empty()) return 0;
  double v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<double>::infinity();
  return v;
}

bool HasNonZeroIntegerDigit(std::string_view run) {
  for (char c : run) {
    if (c == '.') return false;
    if (c != '0') return true;
  }
  return false;
}

std::string PrefixedWithZero(const std::string& text) {
  std::string out = "0";
  out += text;
  return out;
}

// Every "(-X^" becomes "(0-X^". Only X is treated so. The insertion can
// create no new occurrence, so one pass does what repeated search would.
std::string InsertZeroBeforeMinusXPower(const std::string& text) {
  std::string out;
  std::size_t from = 0;
  for (auto at = text.find("(-X^"); at != std::string::npos; at = text.find("(-X^", at + 1)) {
    out.append(text, from, at + 1 - from);
    out += '0';
    from = at + 1;
  }
  out.append(text, from);
  return out;
}

}  // namespace

double DecimalRunValue(std::string_view run) {
  std::string digits;
  bool seenPoint = false;
  for (std::size_t i = 0; i < run.size(); ++i) {
    const char c = run[i];
    const bool rejected = c == '\xE9' || (c == '.' && seenPoint);
    // The digits gathered so far count as a whole number, with the point dropped: "1.2.3" gives
    // 12.
    if (rejected) return WholeNumberValue(digits);
    if (c == '.') {
      seenPoint = true;
    } else {
      digits += c;
    }
  }
  if (digits.empty()) return 0;
  double v = 0;
  const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), v);
  // from_chars reports overflow and underflow alike and leaves v unchanged; a nonzero digit before
  // the point means too large, otherwise the value is too small and becomes 0.
  if (ec == std::errc::result_out_of_range)
    return HasNonZeroIntegerDigit(run) ? std::numeric_limits<double>::infinity() : 0.0;
  return v;
}

std::string NormaliseExpression(std::string text) {
  for (char& c : text)
    if (c == ',') c = '.';
  if (text.size() > 1) {
    std::erase(text, ' ');
    // Text of spaces alone keeps one, since front() below needs a character; the caller must not
    // pass empty text.
    if (text.empty()) text.push_back(' ');
  }
  // After this prefix the text starts with 0, so the next test cannot add a second one.
  if (text.front() == '-') text = PrefixedWithZero(text);
  if (text.front() == '+') text = PrefixedWithZero(text);
  return InsertZeroBeforeMinusXPower(text);
}

}  // namespace orvana
