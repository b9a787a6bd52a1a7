#include "work/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace orvana {

namespace {

namespace fs = std::filesystem;

std::error_code LastFailure() { return {errno, std::generic_category()}; }

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::error_code SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastFailure();
  const std::error_code result = ::fsync(fd) == 0 ? std::error_code() : LastFailure();
  ::close(fd);
  return result;
}

// The temporary file's name is unique to the process, so two programs
// saving into one folder do not meet; mkstemp makes it without a race.
std::error_code WriteTemporary(const fs::path& folder, std::string_view contents, std::string& name) {
  std::string pattern = (folder / ".orvana-save-XXXXXX").string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return LastFailure();
  name = pattern;
  std::error_code result;
  // mkostemp gives 0600; a saved work is as readable as any new file.
  if (::fchmod(fd, 0644) != 0) result = LastFailure();
  if (!result && (!WriteAll(fd, contents) || ::fsync(fd) != 0)) result = LastFailure();
  if (::close(fd) != 0 && !result) result = LastFailure();
  return result;
}

}  // namespace

std::error_code SaveAtomically(const std::string& path, std::string_view contents) {
  const fs::path target(path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::string temporary;
  std::error_code result = WriteTemporary(folder, contents, temporary);
  if (!result && ::rename(temporary.c_str(), target.c_str()) != 0) result = LastFailure();
  if (result) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return result;
  }
  return SyncFolder(folder);
}

}  // namespace orvana
