// The interpreter reads Windows-1252 bytes; the command line and Qt speak
// Unicode.
#pragma once

#include <string>
#include <string_view>

namespace orvana {

// A character with no Windows-1252 code becomes "?"; so does malformed UTF-8.
std::string Utf8ToWindows1252(std::string_view utf8);
std::string Windows1252ToUtf8(std::string_view text);

// The characters first..first+count-1 (0-based) of `utf8`, counted as
// Utf8ToWindows1252 counts them, so that a position in the converted text
// finds the character that was typed there.
std::string_view Utf8Characters(std::string_view utf8, std::size_t first, std::size_t count);

}  // namespace orvana
