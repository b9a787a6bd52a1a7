#include "interp/reading_failures.h"

#include <algorithm>
#include <array>

#include "interp/language/eval_state.h"
#include "interp/text_encoding.h"

namespace orvana {
namespace {

static_assert(MaxNestingDepth == 256, "the hint names the bound");

// A name runs up to the next "(", which may be far off; the hint shows its
// start.
constexpr std::size_t ShownCharacters = 24;

struct KindText {
  std::string_view Name;
  std::string_view Before;  // the shown piece goes between these
  std::string_view After;   // the position follows
  std::string_view Tail = {};
};

// Indexed by ReadingFailureKind. Without a piece nothing stands between
// Before and After.
constexpr std::array<KindText, 7> KindTexts{{
    {"unknown_character", "Unbekanntes Zeichen \u00bb", "\u00ab an Stelle "},
    {"unexpected_character", "Unerwartetes Zeichen \u00bb", "\u00ab an Stelle "},
    {"unknown_function", "Unbekannte Funktion \u00bb", "\u00ab an Stelle "},
    {"missing_bracket", "Fehlende Klammer \u00bb(\u00ab nach \u00bb", "\u00ab an Stelle "},
    {"missing_operand", "Fehlender Operand am Ende des Textes", ", an Stelle "},
    {"nesting_too_deep", "Mehr als 256 verschachtelte Klammern, Betr\u00e4ge oder Aufrufe", " an Stelle "},
    {"unmatched_closing", "Schlie\u00dfendes Zeichen \u00bb", "\u00ab ohne Gegenst\u00fcck an Stelle ",
     ", der Rest wird nicht gelesen"},
}};

const KindText& TextOf(ReadingFailureKind kind) { return KindTexts[static_cast<std::size_t>(kind)]; }

bool ShowsPiece(ReadingFailureKind kind) {
  return kind != ReadingFailureKind::MissingOperand && kind != ReadingFailureKind::NestingTooDeep;
}

bool SameCharacter(char normalised, char original) {
  return normalised == original || (normalised == '.' && original == ',');
}

// For each position of `normalised` (1-based, and one past its end), the
// position in `original` it came from; an inserted zero belongs to the
// character after it.
std::vector<std::int32_t> OriginalPositions(std::string_view original, std::string_view normalised) {
  std::vector<std::int32_t> positions(normalised.size() + 2, 0);
  std::size_t j = 0;
  for (std::size_t i = 0; i < normalised.size(); ++i) {
    while (j < original.size() && original[j] == ' ' && normalised[i] != ' ') ++j;
    positions[i + 1] = static_cast<std::int32_t>(j + 1);
    if (j < original.size() && SameCharacter(normalised[i], original[j])) ++j;
  }
  positions[normalised.size() + 1] = static_cast<std::int32_t>(original.size() + 1);
  return positions;
}

}  // namespace

void MapToOriginalPositions(std::vector<ReadingFailure>& failures, std::string_view original,
                            std::string_view normalised) {
  if (failures.empty()) return;
  const std::vector<std::int32_t> positions = OriginalPositions(original, normalised);
  const auto at = [&](std::int32_t p) {
    return positions[(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(p, 1)), 1, positions.size() - 1))];
  };
  // The last character maps on its own, so that blanks after it stay out.
  for (ReadingFailure& failure : failures) {
    const std::int32_t first = at(failure.Position);
    if (failure.Length > 0) failure.Length = at(failure.Position + failure.Length - 1) + 1 - first;
    failure.Position = first;
  }
}

std::string DescribeReadingFailure(const ReadingFailure& failure, std::string_view typed) {
  const KindText& text = TextOf(failure.Kind);
  std::string out(text.Before);
  if (ShowsPiece(failure.Kind)) {
    const std::size_t length = static_cast<std::size_t>(std::max(failure.Length, 0));
    const std::size_t first = static_cast<std::size_t>(std::max(failure.Position - 1, 0));
    out += Utf8Characters(typed, first, std::min(length, ShownCharacters));
    if (length > ShownCharacters) out += "\u2026";
  }
  out += text.After;
  out += std::to_string(failure.Position);
  out += text.Tail;
  return out;
}

std::string_view ReadingFailureKindName(ReadingFailureKind kind) { return TextOf(kind).Name; }

}  // namespace orvana
