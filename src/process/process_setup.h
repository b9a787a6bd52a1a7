// What both of Orvana's programs settle about their process before anything
// else runs: signals, the standard descriptors and the locale.
#pragma once

#include <string>

namespace orvana {

// Call first in main, before any thread or Qt starts:
// - SIGPIPE and SIGXFSZ are ignored, so that a closed pipe or a file-size
//   limit makes a write fail with its reason (EPIPE, EFBIG) instead of
//   ending the program without a word;
// - a standard descriptor the caller closed is held by /dev/null, opened
//   so that using it still fails (EBADF): otherwise the next file opened,
//   a font or the picture being saved, would take its number and receive
//   what was meant for standard output;
// - without a UTF-8 locale (none set, as chroots, containers and minimal
//   installs leave it, or one that is not installed), C.UTF-8 is chosen
//   for the process and the programs it starts, so that Qt encodes window
//   titles, dialogs and numbers as with C.UTF-8.
// The C library's own locale stays "C": Orvana's texts and numbers never
// depend on it.
void PrepareProcess();

// The system's reason for an errno value, in English whatever the locale:
// orvana-cli's messages are English, and Qt may have changed the locale.
std::string ReasonText(int code);

}  // namespace orvana
