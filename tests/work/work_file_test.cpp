/*
 * Checks how a work is turned into text, read back, and kept in a file. The text cases pass
 * strings straight between WorkText and ParseWork: what is written must come back equal, and a
 * text that is refused must name its problem. The file cases go through SaveWorkFile, ReadWorkFile
 * and SaveFile inside a folder that the fixture makes before a test and removes after it. They
 * look at the folder itself as well as the results, so a stray file counts as a failure.
 */
#include "work/work_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "storage/atomic_file.h"

namespace orvana {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class WorkFile : public testing::Test {
 protected:
  // The process id keeps test programs running at the same time apart, and the test's name
  // separates the tests within one of them.
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("orvana_work_test." + std::to_string(getpid()) + "." +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  // Runs even when an ASSERT has left the test body early, so a failed test leaves no folder
  // behind either.
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const char* name) const { return (folder_ / name).string(); }
  // A file that cannot be opened reads as an empty string, so a lost file also fails a comparison
  // with its old contents.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before the next line reads it.
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // Counts direct entries of any kind, without "." and "..", so 1 after a save means the saved
  // file and nothing else.
  std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }

  fs::path folder_;
};

// The format as documented in the README.
TEST_F(WorkFile, StartWorkAsWritten) {
  // The whole text is compared, which also fixes the order of the keys, the indentation, the final
  // newline and 1.0 rather than 1.
  EXPECT_EQ(WorkText(Work{}),
            "{\n"
            "  \"format\": \"orvana-work\",\n"
            "  \"version\": 1,\n"
            "  \"name\": \"\",\n"
            "  \"equation\": \"X*X+Y*Y-4\",\n"
            "  \"p_start\": \"1\",\n"
            "  \"p_end\": \"4\",\n"
            "  \"p_step\": \"1\",\n"
            "  \"family\": false,\n"
            "  \"view\": {\n"
            "    \"zoom\": 1.0,\n"
            "    \"center_x\": 0.0,\n"
            "    \"center_y\": 0.0\n"
            "  },\n"
            "  \"functions\": [\n    \"\",\n    \"\",\n    \"\",\n    \"\",\n    \"\"\n  ],\n"
            "  \"constants\": [\n    \"\",\n    \"\",\n    \"\",\n    \"\",\n    \"\"\n  ],\n"
            "  \"verified\": false,\n"
            "  \"axis_labels\": false\n"
            "}\n");
}

// Numbers with full 53-bit significands come back bit for bit.
TEST_F(WorkFile, EveryValueComesBack) {
  // Every field gets a value unlike its start value, because a key lost on the way would come back
  // as the start value and go unnoticed. The empty functions between filled ones show that each
  // text keeps its place.
  Work work;
  work.Name = "Kardioide \u00fcber \u00c9";
  work.Equation = "(X*X+Y*Y)*(X*X+Y*Y-2*P*X)-P*P*Y*Y";
  work.ParamStart = "0,5";
  work.ParamEnd = "P+2";
  work.ParamStep = "0.25";
  work.Family = true;
  work.Zoom = 0.38554328942953164;
  work.CenterX = -1.2345678901234567e-7;
  // This is 2^41 - 2^-12, with all 53 bits set. Written with 16 digits it would round to
  // 2199023255552, so it needs the 17th.
  work.CenterY = 0x1.fffffffffffffp+40;
  work.Functions = {"X*X", "", "F1(X)+1", "", "SIN(X)"};
  work.Constants = {"PI/2", "", "", "", "-0,5"};
  work.Verified = true;
  work.AxisLabels = true;
  const WorkReading reading = ParseWork(WorkText(work));
  ASSERT_TRUE(reading.Read) << reading.Problem;
  EXPECT_EQ(*reading.Read, work);
}

// The window saves an emptied equation field and the deepest zoom it
// draws; both programs open what it saves.
TEST_F(WorkFile, WhatTheWindowSavesOpensAgain) {
  Work work;
  // An empty equation must be written as such: with the key left out, reading would give the start
  // equation X*X+Y*Y-4.
  work.Equation = "";
  // The smallest normal double, hence the lowest zoom that is accepted; 5e-324, below it, is
  // refused in the table further down.
  work.Zoom = 0x1p-1022;
  const WorkReading reading = ParseWork(WorkText(work));
  ASSERT_TRUE(reading.Read) << reading.Problem;
  EXPECT_EQ(*reading.Read, work);
}

TEST_F(WorkFile, UnknownKeysIgnoredMissingKeysAsAtStart) {
  // The view is given only in part, so its zoom and center_y must keep their start values while
  // center_x changes.
  const WorkReading reading =
      ParseWork(R"({"format": "orvana-work", "version": 1, "equation": "X-Y", "colour": "red",
                    "view": {"center_x": 2, "rotation": 3}})");
  ASSERT_TRUE(reading.Read) << reading.Problem;
  Work expected;
  expected.Equation = "X-Y";
  expected.CenterX = 2;
  EXPECT_EQ(*reading.Read, expected);
}

TEST_F(WorkFile, RefusedWithWhatIsWrong) {
  // Version 2 comes with a faulty equation, yet the message must speak of the version: it is
  // judged before the entries, whose meaning a newer format may change. List places in messages
  // count from 1, so the number in ["1", 2] is constants[2].
  const struct {
    const char* text;
    const char* problem;
  } rows[] = {
      {"", "kein g\u00fcltiges JSON (bei Byte 1)"},
      {R"({"format": "orvana-work", "version": 1,)", "kein g\u00fcltiges JSON"},
      {"[1, 2]", "keine Orvana-Arbeit"},
      {R"({"version": 1, "equation": "X"})", "keine Orvana-Arbeit"},
      {R"({"format": "orvana-work"})", "keine g\u00fcltige Formatversion"},
      {R"({"format": "orvana-work", "version": "1"})", "keine g\u00fcltige Formatversion"},
      {R"({"format": "orvana-work", "version": 2, "equation": 5})",
       "neueren Version von Orvana gespeichert (Format 2). Diese Version \u00f6ffnet nur Format 1."},
      {R"({"format": "orvana-work", "version": 1, "equation": 5})", "\u00bbequation\u00ab ist kein Text"},
      {R"({"format": "orvana-work", "version": 1, "family": "ja"})", "\u00bbfamily\u00ab ist weder true noch false"},
      {R"({"format": "orvana-work", "version": 1, "view": [1]})", "\u00bbview\u00ab ist kein Objekt"},
      {R"({"format": "orvana-work", "version": 1, "view": {"zoom": 0}})",
       "\u00bbview.zoom\u00ab ist keine positive endliche Zahl"},
      {R"({"format": "orvana-work", "version": 1, "view": {"zoom": -2}})", "\u00bbview.zoom\u00ab"},
      {R"({"format": "orvana-work", "version": 1, "view": {"center_y": 1e999}})",
       "\u00bbview.center_y\u00ab ist eine Zahl, zu gro\u00df f\u00fcr Orvana"},
      // Versions beyond 64 bits, signed or not, are newer versions; the
      // entry that holds a number beyond a double is named.
      {R"({"format": "orvana-work", "version": 9223372036854775808})",
       "neueren Version von Orvana gespeichert (Format 9223372036854775808)"},
      {R"({"format": "orvana-work", "version": 18446744073709551615})",
       "neueren Version von Orvana gespeichert (Format 18446744073709551615)"},
      {R"({"format": "orvana-work", "version": 1e30})", "neueren Version von Orvana gespeichert"},
      {R"({"format": "orvana-work", "version": 1e400})", "\u00bbversion\u00ab ist eine Zahl, zu gro\u00df"},
      {R"({"format": "orvana-work", "version": 1.5})", "keine g\u00fcltige Formatversion"},
      {R"({"format": "orvana-work", "version": 0})", "keine g\u00fcltige Formatversion"},
      {R"({"format": "orvana-work", "version": -9223372036854775808})", "keine g\u00fcltige Formatversion"},
      {R"({"format": "orvana-work", "version": 1, "view": {"zoom": 5e-324}})",
       "\u00bbview.zoom\u00ab ist zu klein: kleiner als die kleinste normale Zahl"},
      {R"({"format": "orvana-work", "version": 1, "view": {"center_x": "0"}})",
       "\u00bbview.center_x\u00ab ist keine Zahl"},
      {R"({"format": "orvana-work", "version": 1, "functions": ["", "", "", "", "", ""]})",
       "\u00bbfunctions\u00ab ist keine Liste von h\u00f6chstens f\u00fcnf Texten"},
      {R"({"format": "orvana-work", "version": 1, "constants": ["1", 2]})", "\u00bbconstants[2]\u00ab ist kein Text"},
      {"{\"format\": \"orvana-work\", \"version\": 1, \"name\": \"\xff\"}", "kein g\u00fcltiges JSON"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const WorkReading reading = ParseWork(row.text);
    EXPECT_FALSE(reading.Read);
    // Only a part of the message is looked for, so a row can name just the words that matter to
    // it.
    EXPECT_NE(reading.Problem.find(row.problem), std::string::npos) << reading.Problem;
  }
}

TEST_F(WorkFile, SavedAndReadBack) {
  Work work;
  work.Equation = "X-1";
  // The result is an error, so false means that the save succeeded.
  ASSERT_FALSE(SaveWorkFile(Path("a.orvana"), work));
  const WorkReading reading = ReadWorkFile(Path("a.orvana"));
  ASSERT_TRUE(reading.Read) << reading.Problem;
  EXPECT_EQ(*reading.Read, work);
  EXPECT_EQ(Entries(), 1u);  // no temporary file left beside it
}

TEST_F(WorkFile, FilesThatAreNoWork) {
  // 2 << 20 is 2097152 spaces. They are no JSON either, so the message shows that the size is
  // judged first.
  Write(Path("large.orvana"), std::string(2 << 20, ' '));
  EXPECT_NE(ReadWorkFile(Path("large.orvana")).Problem.find("zu gro\u00df"), std::string::npos);
  // The device reports no size and never ends, so the limit has to hold while reading; a check of
  // the reported size alone would let this run forever.
  EXPECT_NE(ReadWorkFile("/dev/zero").Problem.find("zu gro\u00df"), std::string::npos);
  EXPECT_NE(ReadWorkFile(Path("missing.orvana")).Problem.find("nicht lesen: Datei oder Verzeichnis nicht gefunden"),
            std::string::npos);
  EXPECT_NE(ReadWorkFile(folder_.string()).Problem, "");
}

// A save that fails half-way, here at the file-size limit, keeps the old
// file as it was and leaves nothing beside it. The limit is set in a child
// process, so the test's own process keeps its limits.
TEST_F(WorkFile, FailedSaveKeepsTheOldFile) {
  const std::string path = Path("kept.orvana");
  Write(path, "old contents");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The signal's default action would end the child at the limit. Ignored, it lets the write
    // fail with EFBIG, so SaveFile can clean up and return the error.
    signal(SIGXFSZ, SIG_IGN);
    // The 100000 bytes pass this limit after the first 4096, so the failure comes with part of the
    // data already written.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::error_code error = SaveFile(path, std::string(100000, 'x'));
    // _exit leaves without the parent's copied exit handlers and buffers, and without TearDown,
    // which would remove the folder the parent still checks.
    _exit(error == std::errc::file_too_large ? 0 : 1);
  }
  int status = 0;
  // The folder may be looked at only after the child has ended.
  waitpid(child, &status, 0);
  // The exit code has a meaning only after a normal exit; a child killed by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail with EFBIG";
  EXPECT_EQ(Contents(path), "old contents");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(WorkFile, SaveIntoAMissingFolderFails) {
  EXPECT_EQ(SaveWorkFile(Path("no/such/folder.orvana"), Work{}), std::errc::no_such_file_or_directory);
  // Not even the first missing folder of the path may have been created.
  EXPECT_EQ(Entries(), 0u);
}

}  // namespace
}  // namespace orvana
