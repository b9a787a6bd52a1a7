// Saving a file all or nothing: a save that fails leaves the file that was
// there before as it was.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace orvana {

// Writes `contents` to a new file in the folder of `path`, syncs it and
// renames it over `path`, then syncs the folder. On any failure the new file
// is removed and the old one kept; the result is the system's reason (an
// errno value in std::generic_category), empty when the save worked.
//
// - A new file gets the mode the umask gives; a file that is replaced keeps
//   its permission bits. A file the user may not write is refused (EACCES),
//   as writing it in place would be.
// - A symbolic link at `path` stays a link: the file it leads to is
//   replaced, as editors do.
// - Devices and pipes (/dev/stdout, /dev/full) are written in place, since
//   nothing can be renamed over them.
//
// Writes past a file-size limit fail with EFBIG only where the program
// ignores SIGXFSZ; both of Orvana's programs do.
std::error_code SaveFile(const std::string& path, std::string_view contents);

}  // namespace orvana
