#include "storage/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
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
constexpr std::string_view TemporaryPrefix = ".orvana-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::size_t TagDigits = 16;
// A save writes its temporary file within moments; one untouched for this
// long belongs to a save that was killed.
constexpr std::time_t StaleAfterSeconds = 60;
// A folder is looked through at most this often, so that ten thousand
// frames saved into one folder do not read it ten thousand times.
constexpr std::time_t CleaningInterval = 60;

std::error_code Failure(int code) { return {code, std::generic_category()}; }
std::error_code LastFailure() { return Failure(errno); }

bool IsDescriptorFolder(const fs::path& folder) {
  std::error_code error;
  const fs::path real = fs::canonical(folder, error);
  if (error) return false;
  for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"})
    if (real == fs::canonical(own, error) && !error) return true;
  return false;
}

// The descriptor a name in /proc/self/fd stands for, or -1.
int DescriptorNamed(const fs::path& path) {
  const std::string name = path.filename().string();
  int fd = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), fd);
  if (error != std::errc() || end != name.data() + name.size() || fd < 0) return -1;
  return IsDescriptorFolder(path.parent_path()) ? fd : -1;
}

// Where `path` leads through any chain of symbolic links, or the descriptor
// of ours that a link on the way names (/dev/stdout is a link to
// /proc/self/fd/1, whose own target is only a description such as
// "pipe:[4711]"). What cannot be read as a link is left for the save itself
// to report.
struct Destination {
  fs::path Path;
  int Descriptor = -1;
};

std::error_code FollowLinks(Destination& destination) {
  fs::path& path = destination.Path;
  for (int links = 0; links <= MostLinks; ++links) {
    destination.Descriptor = DescriptorNamed(path);
    if (destination.Descriptor >= 0) return {};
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
      char tag[TagDigits + 1];
      std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(random()));
      const fs::path name = folder / (std::string(TemporaryPrefix) + tag + std::string(TemporarySuffix));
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

// Removes what killed saves left in `folder`: files of our pattern, of this
// user, regular, untouched for a minute. Nothing else is ever removed.
void RemoveStaleTemporaries(const fs::path& folder) {
  static std::mutex guard;
  static std::map<fs::path, std::time_t> lastCleaned;
  const std::time_t now = std::time(nullptr);
  {
    const std::lock_guard lock(guard);
    const auto last = lastCleaned.find(folder);
    if (last != lastCleaned.end() && now - last->second < CleaningInterval) return;
    lastCleaned[folder] = now;
  }
  DIR* const listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  const int fd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporarySaveName(entry->d_name)) continue;
    struct stat file {};
    if (::fstatat(fd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(file.st_mode) || file.st_uid != ::geteuid() || now - file.st_mtime < StaleAfterSeconds) continue;
    ::unlinkat(fd, entry->d_name, 0);
  }
  ::closedir(listing);
}

std::error_code Replace(const fs::path& target, std::string_view contents, std::optional<mode_t> keptMode) {
  const fs::path folder = FolderOf(target);
  // First, so that the room they took is there for this save.
  RemoveStaleTemporaries(folder);
  TemporaryFile file;
  if (const auto error = file.Create(folder)) return error;
  if (keptMode && ::fchmod(file.Descriptor(), *keptMode) != 0) return LastFailure();
  if (!WriteAll(file.Descriptor(), contents)) return LastFailure();
  if (::fsync(file.Descriptor()) != 0) return LastFailure();
  if (const auto error = file.Close()) return error;
  if (const auto error = file.RenameTo(target)) return error;
  return SyncFolder(folder);
}

// Devices, FIFOs and terminals: opened anew, as a shell's ">" would.
std::error_code WriteInPlace(const fs::path& target, std::string_view contents) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return LastFailure();
  const bool written = WriteAll(fd, contents);
  const int writeError = errno;
  if (::close(fd) != 0 && written) return LastFailure();
  return written ? std::error_code{} : Failure(writeError);
}

// The descriptor stays open: it is the caller's, or the shell's.
std::error_code WriteThrough(int fd, std::string_view contents) {
  struct stat open {};
  if (::fstat(fd, &open) != 0) return LastFailure();
  if (S_ISDIR(open.st_mode)) return Failure(EISDIR);
  return WriteAll(fd, contents) ? std::error_code{} : LastFailure();
}

}  // namespace

std::error_code SaveFile(const std::string& name, std::string_view contents) {
  Destination destination{name};
  if (const auto error = FollowLinks(destination)) return error;
  if (destination.Descriptor >= 0) return WriteThrough(destination.Descriptor, contents);
  const fs::path& path = destination.Path;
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

int NamedDescriptor(const std::string& path) {
  Destination destination{path};
  return FollowLinks(destination) ? -1 : destination.Descriptor;
}

bool IsTemporarySaveName(std::string_view name) {
  if (name.size() != TemporaryPrefix.size() + TagDigits + TemporarySuffix.size()) return false;
  if (!name.starts_with(TemporaryPrefix) || !name.ends_with(TemporarySuffix)) return false;
  const std::string_view tag = name.substr(TemporaryPrefix.size(), TagDigits);
  return std::all_of(tag.begin(), tag.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace orvana
