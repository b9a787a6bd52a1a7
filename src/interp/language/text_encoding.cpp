/*
 * Converts text between UTF-8 and Windows-1252 and cuts UTF-8 text by characters. The cutting and
 * the conversion to Windows-1252 share one decoder, and each decoded step gives one output byte,
 * so a position in the converted text is also a character position in the UTF-8 text. What has no
 * counterpart is replaced, not dropped.
 */
#include "interp/text_encoding.h"

#include <array>
#include <cstdint>

namespace orvana {
namespace {

// Code points of the bytes 0x80..0x9F; 0 where Windows-1252 has no character.
constexpr std::array<char32_t, 32> HighControlRange = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// U+0080..U+009F stand nowhere in the table and give '?', as does the U+FFFD of malformed input.
char ToWindows1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < HighControlRange.size(); ++i)
    if (HighControlRange[i] == cp && cp != 0) return static_cast<char>(0x80 + i);
  return '?';
}

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed input gives
// U+FFFD and consumes one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  if (extra < 0 || lead > 0xF4) return 0xFFFD;
  // Keeps the lead's 5, 4 or 3 payload bits for one, two or three further bytes: E2 82 AC starts
  // as 2, becomes 0x82, then 0x20AC.
  char32_t cp = lead & (0x3F >> extra);
  const std::size_t start = i;
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      // Going back to just after the lead lets the offending byte be read on its own: C3 41 gives
      // U+FFFD, then 'A'.
      i = start;
      return 0xFFFD;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  // Two-byte forms need no test here, since the leads C0 and C1 are already refused.
  const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

// Three bytes suffice, as the caller passes only byte values, table entries or U+FFFD, all below
// 0x10000.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out += ToWindows1252(NextCodePoint(utf8, i));
  return out;
}

// The result points into utf8, which must outlive it; a first beyond the last character gives an
// empty view.
std::string_view Utf8Characters(std::string_view utf8, std::size_t first, std::size_t count) {
  std::size_t begin = 0;
  for (std::size_t k = 0; k < first && begin < utf8.size(); ++k) NextCodePoint(utf8, begin);
  std::size_t end = begin;
  for (std::size_t k = 0; k < count && end < utf8.size(); ++k) NextCodePoint(utf8, end);
  return utf8.substr(begin, end - begin);
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    char32_t cp = byte;
    if (byte >= 0x80 && byte < 0xA0) cp = HighControlRange[byte - 0x80] ? HighControlRange[byte - 0x80] : 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace orvana
