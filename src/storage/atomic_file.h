// Saving a file all or nothing: a save that fails leaves the file that was
// there before as it was.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace orvana {

// The one routine every save goes through: the window's pictures and work
// files, and orvana-cli's pictures, frames and work files.
//
// A regular file is replaced all or nothing: `contents` go to a new file in
// the folder of `path`, which is synced and renamed over `path`, then the
// folder is synced. On any failure the new file is removed and the old one
// kept; the result is the system's reason (an errno value in
// std::generic_category), empty when the save worked.
//
// - A new file gets the mode the umask gives; a file that is replaced keeps
//   its permission bits. A file the user may not write is refused (EACCES),
//   as writing it in place would be.
// - A symbolic link at `path` stays a link: the file it leads to is
//   replaced, as editors do.
// - A name of an open descriptor of this process (/dev/stdout, /dev/stderr,
//   /dev/fd/N, /proc/self/fd/N) is written through that descriptor, at its
//   offset and in its mode (a shell's ">>" appends), whatever lies behind
//   it: a file the shell opened is never renamed over.
// - Anything else that is no regular file (a device, a FIFO, a terminal) is
//   opened and written in place, since nothing can be renamed over it.
// - Leftovers of saves into the same folder that were killed midway (our
//   own hidden temporary files, older than a minute) are removed.
//
// Writes past a file-size limit fail with EFBIG only where the program
// ignores SIGXFSZ; both of Orvana's programs do.
std::error_code SaveFile(const std::string& path, std::string_view contents);

// The descriptor of this process that `path` names (/dev/stdout is 1), or
// -1 when it names none.
int NamedDescriptor(const std::string& path);

// The pattern of a save's temporary file, ".orvana-" and 16 hex digits and
// ".tmp", ours to remove once stale.
bool IsTemporarySaveName(std::string_view name);

}  // namespace orvana
