#include "storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <utility>

namespace orvana {
namespace {

namespace fs = std::filesystem;

// The kernel's own bound on the links one path may pass through.
constexpr int MostLinks = 40;
// Names are random: only leftovers of interrupted saves can collide.
constexpr int NameAttempts = 16;

std::error_code Failure(int code) { return {code, std::generic_category()}; }
std::error_code LastFailure() { return Failure(errno); }

// Where a symbolic link at `path` leads, through any chain of links; what
// cannot be read as a link is left for the save itself to report.
std::error_code FollowLinks(fs::path& path) {
  for (int links = 0; links <= MostLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return {};
    const fs::path target = fs::read_symlink(path, error);
    if (error) return Failure(error.value());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return Failure(ELOOP);
}

fs::path FolderOf(const fs::path& path) {
  const fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Interrupted writes go on; any other failure leaves errno set.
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

// A new file beside the one to replace; removed again unless renamed.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }

  std::error_code Create(const fs::path& folder) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
      char tag[17];
      std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(random()));
      const fs::path name = folder / (".orvana-" + std::string(tag) + ".tmp");
      // 0666 leaves the mode to the umask, as for any new file.
      fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        name_ = name;
        return {};
      }
      if (errno != EEXIST) return LastFailure();
    }
    return Failure(EEXIST);
  }

  int Descriptor() const { return fd_; }

  std::error_code Close() { return ::close(std::exchange(fd_, -1)) == 0 ? std::error_code{} : LastFailure(); }

  std::error_code RenameTo(const fs::path& target) {
    if (::rename(name_.c_str(), target.c_str()) != 0) return LastFailure();
    name_.clear();
    return {};
  }

 private:
  fs::path name_;
  int fd_ = -1;
};

// Makes the rename itself survive a crash. A folder that cannot be opened
// for reading cannot be synced, but the new file is in place already; some
// file systems cannot sync a folder at all (EINVAL).
std::error_code SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(fd);
  return synced ? std::error_code{} : Failure(error);
}

std::error_code Replace(const fs::path& target, std::string_view contents, std::optional<mode_t> keptMode) {
  const fs::path folder = FolderOf(target);
  TemporaryFile file;
  if (const auto error = file.Create(folder)) return error;
  if (keptMode && ::fchmod(file.Descriptor(), *keptMode) != 0) return LastFailure();
  if (!WriteAll(file.Descriptor(), contents)) return LastFailure();
  if (::fsync(file.Descriptor()) != 0) return LastFailure();
  if (const auto error = file.Close()) return error;
  if (const auto error = file.RenameTo(target)) return error;
  return SyncFolder(folder);
}

std::error_code WriteInPlace(const fs::path& target, std::string_view contents) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return LastFailure();
  const bool written = WriteAll(fd, contents);
  const int writeError = errno;
  if (::close(fd) != 0 && written) return LastFailure();
  return written ? std::error_code{} : Failure(writeError);
}

}  // namespace

std::error_code SaveFile(const std::string& name, std::string_view contents) {
  fs::path path = name;
  if (const auto error = FollowLinks(path)) return error;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0) {
    if (errno != ENOENT) return LastFailure();
    return Replace(path, contents, std::nullopt);
  }
  if (S_ISDIR(existing.st_mode)) return Failure(EISDIR);
  if (!S_ISREG(existing.st_mode)) return WriteInPlace(path, contents);
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return LastFailure();
  return Replace(path, contents, existing.st_mode & 0777);
}

}  // namespace orvana
