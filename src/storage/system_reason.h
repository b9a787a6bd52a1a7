// The system's reasons for a failed save or read, in German, for the
// window's messages and the work file's problems alike.
#pragma once

#include <string>

namespace orvana {

// The reason for the errno value `code` in the words of the system's German
// messages (UTF-8), e.g. "Keine Berechtigung"; a reason a person can do
// nothing about is named by its number and the C library's text.
std::string GermanSystemReason(int code);

}  // namespace orvana
