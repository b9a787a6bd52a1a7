/*
 * Runs orvana::SaveFile in forked children and checks from the parent which error it gave and what
 * it left behind. A table row builds a target in a scratch folder, SaveInChild sets the child's
 * limits, user and standard output and saves NewContents, and the errno comes back as the exit
 * status. The parent then compares contents, permissions, links and leftover temporary files. A
 * second test plants aged files in the folder and checks which of them one successful save
 * removes. The folder is shared through folder_, so the table test rebuilds it between rows.
 */
#include "storage/atomic_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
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

// The two texts differ in length as well as content: 24 bytes against 4000. A partly written or
// mixed file therefore equals neither, and 4000 bytes exceed the 1000-byte limit of the full-disk
// row.
const std::string OldContents = "the picture saved before";
const std::string NewContents(4000, 'n');
constexpr rlim_t NoLimit = RLIM_INFINITY;

// A file that cannot be opened reads as an empty string, which differs from both texts above.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The superuser writes anywhere: a save that permissions must stop runs as
// this user instead.
constexpr uid_t Nobody = 65534;

// The folder itself has to change hands too: mkdtemp makes it with mode 0700, so another user
// could not even enter it. lchown changes a link and not the file it points to.
void GiveToNobody(const fs::path& folder) {
  ASSERT_EQ(lchown(folder.c_str(), Nobody, Nobody), 0);
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    ASSERT_EQ(lchown(entry.path().c_str(), Nobody, Nobody), 0);
}

// What the child's standard output is while it saves.
enum class Output { Inherited, AppendedFile, Pipe };

// The -1 equals no errno, so a child killed by a signal fails the comparison in every row.
struct ChildOutcome {
  int error = -1;    // the save's errno, -1 when the child did not exit
  std::string piped;  // what went into the pipe at its standard output
};

// The save runs in a child, which ignores SIGXFSZ as the programs do and
// keeps a file-size limit, its user and its standard output to itself; its
// exit status is the errno.
ChildOutcome SaveInChild(const std::string& path, rlim_t sizeLimit, bool asNobody, Output output,
                         const fs::path& appended) {
  // The pipe must exist before the fork so that both processes hold its ends.
  int pipeEnds[2] = {-1, -1};
  if (output == Output::Pipe && pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    // Without this, a write past the limit would kill the child; with the signal ignored, the
    // write fails with EFBIG, which the save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // A file created with 0666 under this mask gets 0640, the mode expected of a new file.
    umask(027);
    if (output == Output::AppendedFile) {
      // There is no O_CREAT, so the row's target function must already have made the log. It is
      // opened before the change of user.
      const int fd = open(appended.c_str(), O_WRONLY | O_APPEND);
      if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(253);
    }
    if (output == Output::Pipe && dup2(pipeEnds[1], STDOUT_FILENO) < 0) _exit(253);
    // The group goes first: once the user is no longer the superuser, setgid to another group
    // would be refused.
    if (asNobody && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(254);
    const rlimit limit{sizeLimit, sizeLimit};
    if (sizeLimit != NoLimit && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(255);
    // _exit skips the exit handlers and stream buffers copied from the test process. An exit
    // status keeps the low 8 bits; the errno values expected here fit and stay clear of the setup
    // codes 253 to 255.
    _exit(orvana::SaveFile(path, NewContents).value());
  }
  ChildOutcome outcome;
  if (output == Output::Pipe) {
    // The parent's copy of the write end has to be closed, or read would never see the end of the
    // data.
    close(pipeEnds[1]);
    char buffer[4096];
    // The pipe is drained before waitpid: a child that wrote more than the pipe holds would block,
    // and both processes would wait for each other.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) outcome.piped.append(buffer, n);
    close(pipeEnds[0]);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) outcome.error = WEXITSTATUS(status);
  return outcome;
}

// The temporary stream is destroyed at the end of its statement, so the text is on file before the
// mode is changed; a read-only mode could otherwise hinder the writing. Setting the mode
// explicitly also makes it independent of the umask.
fs::path Existing(const fs::path& file, fs::perms mode) {
  std::ofstream(file, std::ios::binary) << OldContents;
  fs::permissions(file, mode);
  return file;
}

class SaveFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "orvana-save-XXXXXX").string();
    // mkdtemp writes the chosen letters over the six X's, so it needs the string's own writable
    // buffer.
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override {
    // An ordinary user cannot empty a folder without write permission, so the rights are restored
    // before the removal. Links are passed over because fs::permissions would follow them and
    // change their target.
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
    // Handed to ScopedTrace, so that a failure names the row's line and not just the loop's.
    int line;
    const char* what;
    std::function<fs::path(const fs::path& folder)> target;
    rlim_t sizeLimit;
    int error;
    const std::string* afterwards;  // contents at the name, when it is a file
    perms mode;
    // For the superuser such a save would succeed, so these rows change the user when the tests
    // run as root.
    bool stoppedByPermissions;
    Output output = Output::Inherited;  // an appended file is "log" in the folder
    const std::string* piped = nullptr;  // what the pipe at standard output received
  };
  // 24 old bytes followed by 4000 new ones: a truncated or replaced log would lack the first part.
  const std::string appendedLog = OldContents + NewContents;
  const Row rows[] = {
      {__LINE__, "a new file gets the umask's mode", [](const fs::path& folder) { return folder / "new.png"; }, NoLimit,
       0, &NewContents, perms::owner_read | perms::owner_write | perms::group_read, false},
      {__LINE__, "a replaced file keeps its mode",
       [](const fs::path& folder) {
         // Mode 0604 can come only from the old file: the child's umask 027 strips the read right
         // for others, and a new file would get 0640.
         return Existing(folder / "kept.png", perms::owner_read | perms::owner_write | perms::others_read);
       },
       NoLimit, 0, &NewContents, perms::owner_read | perms::owner_write | perms::others_read, false},
      {__LINE__, "a full disk: a file-size limit",
       [](const fs::path& folder) { return Existing(folder / "kept.png", Mode644); }, 1000, EFBIG, &OldContents,
       Mode644, false},
      {__LINE__, "a read-only folder",
       [](const fs::path& folder) {
         // The file has to be made first, since nothing can be created once the folder is 0500.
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
         // The link is relative and resolves within the folder. The later checks of contents and
         // mode follow it to real.png, while is_symlink looks at the link itself.
         Existing(folder / "real.png", Mode644);
         fs::create_symlink("real.png", folder / "link.png");
         return folder / "link.png";
       },
       NoLimit, 0, &NewContents, Mode644, false},
      // A shell's ">>" into a file: written through the descriptor, appended,
      // never renamed over.
      {__LINE__, "/dev/stdout opened for append",
       [](const fs::path& folder) {
         Existing(folder / "log", Mode644);
         return fs::path("/dev/stdout");
       },
       NoLimit, 0, nullptr, perms::none, false, Output::AppendedFile},
      {__LINE__, "/dev/fd/1 opened for append",
       [](const fs::path& folder) {
         Existing(folder / "log", Mode644);
         return fs::path("/dev/fd/1");
       },
       NoLimit, 0, nullptr, perms::none, false, Output::AppendedFile},
      {__LINE__, "a link to /dev/stdout opened for append",
       [](const fs::path& folder) {
         Existing(folder / "log", Mode644);
         // The link leads out of the folder to a descriptor, so the save must look through it
         // before choosing how to write.
         fs::create_symlink("/dev/stdout", folder / "out.png");
         return folder / "out.png";
       },
       NoLimit, 0, nullptr, perms::none, false, Output::AppendedFile},
      {__LINE__, "/dev/stdout that is a pipe", [](const fs::path&) { return fs::path("/dev/stdout"); }, NoLimit, 0,
       nullptr, perms::none, false, Output::Pipe, &NewContents},
      {__LINE__, "/proc/self/fd/1 that is a pipe", [](const fs::path&) { return fs::path("/proc/self/fd/1"); },
       NoLimit, 0, nullptr, perms::none, false, Output::Pipe, &NewContents},
      {__LINE__, "a descriptor that is not open", [](const fs::path&) { return fs::path("/dev/fd/97"); }, NoLimit,
       EBADF, nullptr, perms::none, false},
  };
  for (const Row& row : rows) {
    const testing::ScopedTrace trace(__FILE__, row.line, row.what);
    const fs::path target = row.target(folder_);
    // Noted before the save, because /dev/stdout is commonly a link itself and must still be what
    // it was.
    const bool wasLink = fs::is_symlink(target);
    const bool asNobody = row.stoppedByPermissions && geteuid() == 0;
    // This comes after the target function, so that the files it made are handed over as well.
    if (asNobody) GiveToNobody(folder_);

    const fs::path log = folder_ / "log";
    const ChildOutcome outcome = SaveInChild(target.string(), row.sizeLimit, asNobody, row.output, log);

    EXPECT_EQ(outcome.error, row.error);
    if (row.output == Output::AppendedFile) {
      EXPECT_EQ(Contents(log), appendedLog);
      EXPECT_EQ(fs::status(log).permissions(), Mode644);
    }
    if (row.piped) {
      EXPECT_EQ(outcome.piped, *row.piped);
    }

    EXPECT_EQ(fs::is_symlink(target), wasLink);
    if (row.afterwards) {
      EXPECT_EQ(Contents(target), *row.afterwards);
      EXPECT_EQ(fs::status(target).permissions(), row.mode);
    }
    // Holds for failed saves as for successful ones: no temporary file may stay in the folder.
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".orvana-")) << entry.path();
    // The next row starts in an empty folder with fresh permissions; the framework's own TearDown
    // then removes the last one.
    TearDown();
    SetUp();
  }
}

}  // namespace

namespace {

// Leftovers of killed saves go with the next save into their folder; only
// files that are surely ours and surely stale.
TEST_F(SaveFileTest, RemovesOnlyItsOwnStaleTemporaryFiles) {
  enum class Kind { File, Link, Folder };
  struct Row {
    int line;
    const char* name;
    // 120 seconds counts as stale and 10 does not, so the age limit lies between them.
    int ageSeconds;
    Kind kind;
    bool otherUser;
    bool removed;
  };
  // A removable name has exactly 16 lowercase hex digits between ".orvana-" and ".tmp". The last
  // five rows each break one part of that: upper case, 15 digits, a further ending, no leading
  // dot, another extension.
  const Row rows[] = {
      {__LINE__, ".orvana-0123456789abcdef.tmp", 120, Kind::File, false, true},
      {__LINE__, ".orvana-fedcba9876543210.tmp", 3600 * 24, Kind::File, false, true},
      {__LINE__, ".orvana-00000000000000ff.tmp", 10, Kind::File, false, false},  // a save under way
      {__LINE__, ".orvana-1111111111111111.tmp", 120, Kind::File, true, false},
      {__LINE__, ".orvana-2222222222222222.tmp", 120, Kind::Link, false, false},
      {__LINE__, ".orvana-3333333333333333.tmp", 120, Kind::Folder, false, false},
      {__LINE__, ".orvana-0123456789ABCDEF.tmp", 120, Kind::File, false, false},
      {__LINE__, ".orvana-0123456789abcde.tmp", 120, Kind::File, false, false},
      {__LINE__, ".orvana-0123456789abcdef.tmp.keep", 120, Kind::File, false, false},
      {__LINE__, "orvana-0123456789abcdef.tmp", 120, Kind::File, false, false},
      {__LINE__, ".orvana-0123456789abcdef.png", 120, Kind::File, false, false},
  };
  // Only the superuser can give a file to another user.
  const bool asRoot = geteuid() == 0;
  const fs::path real = folder_ / "real.png";
  std::ofstream(real) << OldContents;
  for (const Row& row : rows) {
    if (row.otherUser && !asRoot) continue;
    const fs::path file = folder_ / row.name;
    if (row.kind == Kind::File) std::ofstream(file) << "left behind";
    if (row.kind == Kind::Link) fs::create_symlink("real.png", file);
    if (row.kind == Kind::Folder) fs::create_directory(file);
    if (row.otherUser) {
      ASSERT_EQ(lchown(file.c_str(), Nobody, Nobody), 0);
    }
    // The age is set after writing and creating, which would otherwise renew the times.
    const timespec old{time(nullptr) - row.ageSeconds, 0};
    const timespec times[2] = {old, old};
    // Without AT_SYMLINK_NOFOLLOW the link's row would age real.png and leave the link itself new.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  // The link's target is older still: only the link's own age counts.
  const timespec older{time(nullptr) - 7200, 0};
  const timespec times[2] = {older, older};
  ASSERT_EQ(utimensat(AT_FDCWD, real.c_str(), times, 0), 0);

  // One save must do the whole clean-up. The empty path is never opened, as the output is
  // inherited.
  EXPECT_EQ(SaveInChild((folder_ / "new.png").string(), NoLimit, false, Output::Inherited, {}).error, 0);

  for (const Row& row : rows) {
    // The same rows are skipped as above; their files were never made, and the check would report
    // them as removed.
    if (row.otherUser && !asRoot) continue;
    const testing::ScopedTrace trace(__FILE__, row.line, row.name);
    // symlink_status judges the link itself, so it would count even if its target had been
    // deleted.
    EXPECT_EQ(fs::exists(fs::symlink_status(folder_ / row.name)), !row.removed);
  }
  EXPECT_EQ(Contents(real), OldContents);
  EXPECT_EQ(Contents(folder_ / "new.png"), NewContents);
}

}  // namespace
