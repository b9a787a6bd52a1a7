#include "storage/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string OldContents = "the picture saved before";
const std::string NewContents(4000, 'n');
constexpr rlim_t NoLimit = RLIM_INFINITY;

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The superuser writes anywhere: a save that permissions must stop runs as
// this user instead.
constexpr uid_t Nobody = 65534;

void GiveToNobody(const fs::path& folder) {
  ASSERT_EQ(lchown(folder.c_str(), Nobody, Nobody), 0);
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    ASSERT_EQ(lchown(entry.path().c_str(), Nobody, Nobody), 0);
}

// The save runs in a child, which ignores SIGXFSZ as the programs do and
// keeps a file-size limit and its user to itself; its exit status is the
// errno.
int SaveInChild(const std::string& path, rlim_t sizeLimit, bool asNobody) {
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    umask(027);
    if (asNobody && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(254);
    const rlimit limit{sizeLimit, sizeLimit};
    if (sizeLimit != NoLimit && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(255);
    _exit(orvana::SaveFile(path, NewContents).value());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path Existing(const fs::path& file, fs::perms mode) {
  std::ofstream(file, std::ios::binary) << OldContents;
  fs::permissions(file, mode);
  return file;
}

class SaveFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "orvana-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override {
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
      if (entry.is_directory() && !entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all);
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(folder_);
  }

  fs::path folder_;
};

using fs::perms;
constexpr perms Mode644 = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;

TEST_F(SaveFileTest, KeepsTheOldFileWhenASaveFails) {
  struct Row {
    int line;
    const char* what;
    std::function<fs::path(const fs::path& folder)> target;
    rlim_t sizeLimit;
    int error;
    const std::string* afterwards;  // contents at the name, when it is a file
    perms mode;
    bool stoppedByPermissions;
  };
  const Row rows[] = {
      {__LINE__, "a new file gets the umask's mode", [](const fs::path& folder) { return folder / "new.png"; }, NoLimit,
       0, &NewContents, perms::owner_read | perms::owner_write | perms::group_read, false},
      {__LINE__, "a replaced file keeps its mode",
       [](const fs::path& folder) {
         return Existing(folder / "kept.png", perms::owner_read | perms::owner_write | perms::others_read);
       },
       NoLimit, 0, &NewContents, perms::owner_read | perms::owner_write | perms::others_read, false},
      {__LINE__, "a full disk: a file-size limit",
       [](const fs::path& folder) { return Existing(folder / "kept.png", Mode644); }, 1000, EFBIG, &OldContents,
       Mode644, false},
      {__LINE__, "a read-only folder",
       [](const fs::path& folder) {
         const fs::path file = Existing(folder / "kept.png", Mode644);
         fs::permissions(folder, perms::owner_read | perms::owner_exec);
         return file;
       },
       NoLimit, EACCES, &OldContents, Mode644, true},
      {__LINE__, "a read-only file",
       [](const fs::path& folder) { return Existing(folder / "kept.png", perms::owner_read); }, NoLimit, EACCES,
       &OldContents, perms::owner_read, true},
      {__LINE__, "a missing folder", [](const fs::path& folder) { return folder / "missing" / "new.png"; }, NoLimit,
       ENOENT, nullptr, perms::none, false},
      {__LINE__, "a folder at the name",
       [](const fs::path& folder) {
         fs::create_directory(folder / "sub");
         return folder / "sub";
       },
       NoLimit, EISDIR, nullptr, perms::none, false},
      {__LINE__, "a device, written in place", [](const fs::path&) { return fs::path("/dev/full"); }, NoLimit, ENOSPC,
       nullptr, perms::none, false},
      {__LINE__, "a symbolic link stays and its file is replaced",
       [](const fs::path& folder) {
         Existing(folder / "real.png", Mode644);
         fs::create_symlink("real.png", folder / "link.png");
         return folder / "link.png";
       },
       NoLimit, 0, &NewContents, Mode644, false},
  };
  for (const Row& row : rows) {
    const testing::ScopedTrace trace(__FILE__, row.line, row.what);
    const fs::path target = row.target(folder_);
    const bool wasLink = fs::is_symlink(target);
    const bool asNobody = row.stoppedByPermissions && geteuid() == 0;
    if (asNobody) GiveToNobody(folder_);

    EXPECT_EQ(SaveInChild(target.string(), row.sizeLimit, asNobody), row.error);

    EXPECT_EQ(fs::is_symlink(target), wasLink);
    if (row.afterwards) {
      EXPECT_EQ(Contents(target), *row.afterwards);
      EXPECT_EQ(fs::status(target).permissions(), row.mode);
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".orvana-")) << entry.path();
    TearDown();
    SetUp();
  }
}

}  // namespace
