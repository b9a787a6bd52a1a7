// What both programs settle at their start, each case in a child process of
// its own: the settings are the whole process's.
#include "process/process_setup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "process/qt_messages.h"

namespace orvana {
namespace {

// Runs `body` in a child whose standard error goes to a pipe; the child's
// exit status is the body's result.
struct ChildOutcome {
  int status = -1;
  std::string err;
};

ChildOutcome InChild(const std::function<int()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(ends[1], STDERR_FILENO);
    close(ends[0]);
    close(ends[1]);
    _exit(body());
  }
  close(ends[1]);
  ChildOutcome outcome;
  char buffer[4096];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) outcome.err.append(buffer, n);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

// The errno of writing one byte to `fd`, 0 when it was written.
int WriteError(int fd) { return write(fd, "x", 1) == 1 ? 0 : errno; }

TEST(PrepareProcess, FailuresKeepTheirReasons) {
  struct Row {
    int line;
    const char* what;
    std::function<int()> body;  // returns the errno seen
    int error;
  };
  const Row rows[] = {
      {__LINE__, "a closed pipe is EPIPE, not a silent end",
       [] {
         int ends[2];
         if (pipe(ends) != 0) return -1;
         close(ends[0]);
         PrepareProcess();
         return WriteError(ends[1]);
       },
       EPIPE},
      {__LINE__, "a closed standard output stays closed for writing",
       [] {
         close(STDOUT_FILENO);
         PrepareProcess();
         return WriteError(STDOUT_FILENO);
       },
       EBADF},
      {__LINE__, "and the next file opened does not take its place",
       [] {
         close(STDOUT_FILENO);
         PrepareProcess();
         const int fd = open("/dev/null", O_WRONLY);
         return fd == STDOUT_FILENO ? -1 : 0;
       },
       0},
  };
  for (const Row& row : rows) {
    const testing::ScopedTrace trace(__FILE__, row.line, row.what);
    EXPECT_EQ(InChild(row.body).status, row.error);
  }
}

// LC_ALL as the child leaves it for Qt and the programs it starts.
TEST(PrepareProcess, ChoosesAUtf8LocaleWhereNoneIsSet) {
  struct Row {
    int line;
    const char* lcAll;  // nullptr: unset
    const char* lang;
    const char* chosenLcAll;  // LC_ALL afterwards; nullptr: unset
  };
  const Row rows[] = {
      {__LINE__, nullptr, nullptr, "C.UTF-8"},
      {__LINE__, nullptr, "C", "C.UTF-8"},
      {__LINE__, "xx_YY.UTF-8", nullptr, "C.UTF-8"},  // not installed
      {__LINE__, nullptr, "C.UTF-8", nullptr},        // a person's choice stays
  };
  for (const Row& row : rows) {
    const testing::ScopedTrace trace(__FILE__, row.line, row.lang ? row.lang : "no LANG");
    const ChildOutcome outcome = InChild([&] {
      for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LC_NUMERIC"}) unsetenv(name);
      if (row.lcAll) setenv("LC_ALL", row.lcAll, 1);
      if (row.lang) setenv("LANG", row.lang, 1);
      PrepareProcess();
      const char* chosen = std::getenv("LC_ALL");
      if (row.lcAll == nullptr && row.chosenLcAll == nullptr) return chosen == nullptr ? 0 : 1;
      return chosen != nullptr && std::strcmp(chosen, row.chosenLcAll) == 0 ? 0 : 1;
    });
    EXPECT_EQ(outcome.status, 0);
  }
}

TEST(PrepareProcess, ReasonsAreInEnglish) {
  EXPECT_EQ(ReasonText(EPIPE), "Broken pipe");
  EXPECT_EQ(ReasonText(ENOSPC), "No space left on device");
}

TEST(QtMessages, OnlyTheRuntimeFolderNoticeIsDropped) {
  const ChildOutcome outcome = InChild([] {
    DropQtRuntimeFolderNotice();
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    qWarning("another warning");
    return 0;
  });
  EXPECT_EQ(outcome.err.find("XDG_RUNTIME_DIR"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("another warning"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace orvana
