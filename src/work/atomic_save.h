// Saving a file all or nothing: a save that fails leaves the file that was
// there before as it was.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace orvana {

// Writes `contents` to a new file in the folder of `path`, syncs it, renames
// it over `path` and syncs the folder. On failure the new file is removed
// and the old one kept; the result is the system's reason (an errno value in
// std::generic_category), empty when the save worked.
std::error_code SaveAtomically(const std::string& path, std::string_view contents);

}  // namespace orvana
