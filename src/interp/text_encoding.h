// The interpreter reads Windows-1252 bytes; the command line and Qt speak
// Unicode.
#pragma once

#include <string>
#include <string_view>

namespace orvana {

// A character with no Windows-1252 code becomes "?"; so does malformed UTF-8.
std::string Utf8ToWindows1252(std::string_view utf8);
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace orvana
