/*
 * Checks the pictures and JSON summaries of orvana-cli by running the built program and reading
 * what it leaves behind. Arguments go through Render or Summary to RunCommand, which starts a
 * shell process, and come back as an exit status and two captured streams. Tests of successful
 * drawings compare members of the parsed summary, while tests of refusals and of PNG files look at
 * the status, the messages and the disk. The fixture near the end adds a folder per test, so that
 * drawings can be compared byte for byte. Many expected numbers follow from the default drawing, a
 * circle of radius 2 in a view of 755 by 681 pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/cli_process.h"

namespace {

using nlohmann::json;

using orvana::test::Outcome;
using orvana::test::RunCommand;

Outcome Render(const std::vector<std::string>& args) { return RunCommand("render", args); }

// For runs that should succeed. A failing status is recorded but does not stop the caller, which
// still gets a value back; tests of refusals call Render instead.
json Summary(const std::vector<std::string>& args) {
  std::vector<std::string> all = args;
  all.push_back("--json");
  const Outcome outcome = Render(all);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // With exceptions switched off, output that is not JSON becomes a discarded value, for which
  // contains() is false.
  return json::parse(outcome.out, nullptr, false);
}

TEST(Render, CircleSummary) {
  const json summary = Summary({});
  EXPECT_EQ(summary["equation"], "X*X+Y*Y-4");
  // The circle is 4 units wide in a view of 12, so it takes a third of the 755 columns: about 252,
  // which is 252 to 503 with both ends counted.
  EXPECT_EQ(summary["hitbox"], (json{{"min_column", 252}, {"max_column", 503}, {"min_row", 215}, {"max_row", 467}}));
  EXPECT_EQ(summary["curves"], 1);
  // P as it stands after the drawing, one step past the curve drawn: start 1 plus step 1.
  EXPECT_EQ(summary["param_p"], 2.0);
  EXPECT_EQ(summary["step"], 1.0);
  EXPECT_EQ(summary["zoom"], 1.0);
  EXPECT_EQ(summary["view"]["x_min"], -6.0);
  EXPECT_EQ(summary["view"]["x_max"], 6.0);
  EXPECT_GT(summary["marked_pixels"].get<int>(), 700);
  // The bound is 171385, a third of the 755 by 681 pixels.
  EXPECT_GT(summary["evaluations"].get<int>(), 755 * 227);
  EXPECT_GE(summary["elapsed_ms"].get<double>(), 0.0);
}

// Each row gives the same circle another way, or changes one thing.
TEST(Render, OptionsReachTheDrawing) {
  // `key` is a member at the top level of the summary; `expected` may be a whole object, as for
  // the view.
  struct Row {
    std::vector<std::string> args;
    const char* key;
    json expected;
  };
  // The family from 0 to 1 adds 0.1 again and again: the eleventh P is 0.9999999999999999, still
  // within the end, so 11 curves are drawn and P stops one step later at 1.0999999999999999. A
  // step of 0 is replaced by 0.1, and a decimal comma reads like a point. A larger zoom factor
  // shows more of the plane: factor 2 widens x from 6 to 12 on either side.
  const Row rows[] = {
      {{"--equation", "x*x+y*y-4"}, "equation", "X*X+Y*Y-4"},
      {{"--equation", "x*x+y*y-4"}, "hitbox", {{"min_column", 252}, {"max_column", 503}, {"min_row", 215}, {"max_row", 467}}},
      {{"--preset", "Kreis"}, "equation", "X*X+Y*Y-4"},
      {{"--preset", "Dürer-Konchoide"}, "equation", "(X*Y+1-Y*Y)^2-(X+Y-P)^2*(1-Y^2)"},
      {{"--equation=-X*X*X+Y*Y-P"}, "equation", "-X*X*X+Y*Y-P"},
      {{"--family", "--pstart", "0", "--pend", "1", "--pstep", "0.1"}, "curves", 11},
      {{"--family", "--pstart", "0", "--pend", "1", "--pstep", "0.1"}, "param_p", 1.0999999999999999},
      {{"--pstep", "0"}, "step", 0.1},
      {{"--pstep", "0,5"}, "param_p", 1.5},
      {{"--pstart", "2"}, "param_p", 3.0},
      {{"--equation", "X-1"}, "marked_pixels", 681},  // the rows find what no column does
      {{"--zoom-out", "1"}, "zoom", 1.1},
      {{"--zoom", "2"}, "view", {{"x_min", -12.0}, {"x_max", 12.0}, {"y_min", -12.0 * 681 / 755}, {"y_max", 12.0 * 681 / 755}}},
      {{"--size", "200x100"}, "width", 200},
  };
  for (const Row& row : rows) {
    std::string shown;
    for (const std::string& arg : row.args) shown += arg + " ";
    // Set before Summary runs, so that a failing exit status reported in there names the row too.
    SCOPED_TRACE(shown);
    const json summary = Summary(row.args);
    // Indexing a const json with a missing key is undefined, so the test ends here instead.
    ASSERT_TRUE(summary.contains(row.key));
    if (row.expected.is_number_float()) {
      // Only a bare floating-point number gets the tolerance; the doubles inside the view object
      // are compared exactly below.
      EXPECT_NEAR(summary[row.key].get<double>(), row.expected.get<double>(), 1e-15);
    } else {
      EXPECT_EQ(summary[row.key], row.expected);
    }
  }
}

// The same list of what could not be read as the window's equation field
// names, first one first; positions count the characters as typed.
TEST(Render, ReportsTheReadingFailuresOfTheEquation) {
  // An equation read without trouble gives an empty array. A missing member would read as null
  // here, which does not equal it.
  EXPECT_EQ(Summary({})["reading_failures"], json::array());
  EXPECT_EQ(Summary({"--equation", "sqrt(x)-y"})["reading_failures"], json::array());
  // After the unknown name the reading goes on behind its "(", where X
  // stands in place of an operator.
  const json failures = Summary({"--equation", "s\u00e4n(x)+y"})["reading_failures"];
  EXPECT_EQ(failures, (json{{{"kind", "unknown_function"},
                             {"position", 1},
                             {"length", 3},
                             {"message", "Unbekannte Funktion \u00bbS\u00e4N\u00ab an Stelle 1"}},
                            {{"kind", "unexpected_character"},
                             {"position", 5},
                             {"length", 1},
                             {"message", "Unerwartetes Zeichen \u00bbX\u00ab an Stelle 5"}}}));
}

// Each pair draws the same: once with user functions or constants, once
// written out.
TEST(Render, UserFunctionsAndConstants) {
  struct Row {
    std::vector<std::string> args;
    std::vector<std::string> same;
  };
  // An empty second list stands for the default circle, X*X+Y*Y-4. F5 reaches X*X through F2,
  // K1*K2 is 0.5*8 = 4, and a constant that cannot be read counts as 0.
  const Row rows[] = {
      {{"--equation", "F1(X)-Y", "--f1", "X*X"}, {"--equation", "X*X-Y"}},
      {{"--equation", "F5(X)+Y*Y-4", "--f5", "F2(X)", "--f2", "X*X"}, {}},
      {{"--equation", "X*X+Y*Y-K1*K2", "--k1", "0,5", "--k2", "8"}, {}},
      {{"--equation", "X*X+Y*Y-4-K3", "--k3", "unreadable"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args.front() + " " + row.args[1]);
    const json drawn = Summary(row.args);
    const json expected = Summary(row.same);
    EXPECT_EQ(drawn["hitbox"], expected["hitbox"]);
    EXPECT_EQ(drawn["marked_pixels"], expected["marked_pixels"]);
  }
}

// Value, EvalError and P, tab-separated, as for any expression.
TEST(Eval, ConstantsReadLikeTheParameterFields) {
  // K2 may build on K1: 0.5*4 is 2, so K1+K2 is 2.5. K5 cannot be read and gives 0 with error code
  // 0, and F1(2) is 2+0.5. Each expression has its own output line, in the order given.
  const Outcome outcome = RunCommand("eval", {"--k1", "0,5", "--k2", "K1*4", "--k5", "?", "--f1", "X+K1", "K1+K2", "K5",
                                       "F1(2)"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "2.5\t0\t0\n0\t0\t0\n2.5\t0\t0\n");
}

TEST(Render, ZoomPressesAsTheButtons) {
  const json in = Summary({"--zoom-in", "10"});
  // Each press in divides by 1.1, and 1/1.1^10 is about 0.3855; forty presses out give 1.1^40,
  // about 45.26.
  EXPECT_NEAR(in["zoom"].get<double>(), 0.3855, 1e-4);
  // Exact equality holds only if the product is formed in long double and rounded to double once,
  // as here.
  EXPECT_EQ(in["view"]["x_max"].get<double>(), static_cast<double>(6.0L * in["zoom"].get<double>()));
  const json out = Summary({"--zoom-out", "40"});
  EXPECT_NEAR(out["zoom"].get<double>(), 45.26, 1e-2);
}

TEST(Render, WritesThePng) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "orvana_render_test.png";
  // A picture left by an earlier run must not pass for this one's.
  std::filesystem::remove(file);
  const Outcome outcome = Render({"--size", "320x240", "-o", file.string()});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(outcome.out.empty());
  const QImage image(QString::fromStdString(file.string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(320, 240));
  // The mask drops the alpha byte of Qt's pixel value; the corner must be white background.
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  std::filesystem::remove(file);
}

TEST(Render, VerifiedCountsItsPixels) {
  const json summary = Summary({"--verified", "--equation", "X-1"});
  EXPECT_EQ(summary["verified"], true);
  EXPECT_GT(summary["on_curve"].get<int>(), 600);
  // Pixels left undecided are counted apart and are not among the marked ones.
  EXPECT_EQ(summary["on_curve"], summary["marked_pixels"]);
  EXPECT_GE(summary["undecided"].get<int>(), 0);
  // The member is absent, not false, when the option is not given.
  EXPECT_FALSE(Summary({"--equation", "X-1"}).contains("verified"));
}

// Nothing is drawn or written, and the exit status is 2.
TEST(Render, VerifiedRefusesWhatCannotBeVerified) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "orvana_refused_test.png";
  const struct {
    const char* equation;
    const char* reason;
  } rows[] = {
      {"X*X+Y*Y-MCARLO(4)", "MCARLO cannot be verified"},
      {"X*X+Y*Y-TIME(4)", "TIME cannot be verified"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.equation);
    // Removed before each row, so that the check at the end speaks for this run alone.
    std::filesystem::remove(file);
    const Outcome outcome = Render({"--verified", "--json", "-o", file.string(), "--equation", row.equation});
    EXPECT_EQ(outcome.status, 2);
    const json summary = json::parse(outcome.out, nullptr, false);
    // The whole object is compared, so a refusal may carry no members of a drawing, such as curves
    // or a hitbox.
    EXPECT_EQ(summary, (json{{"equation", row.equation}, {"verified", false}, {"reason", row.reason}}));
    EXPECT_NE(outcome.err.find(row.reason), std::string::npos) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST(Render, BadOptionsFailCleanly) {
  struct Row {
    std::vector<std::string> args;
    const char* message;
  };
  // Covers values out of range, values that are no numbers, options that exclude each other and
  // paths that do not exist. The 100000 presses matter because 1.1 to that power lies far beyond
  // the range of a double, in either direction.
  const Row rows[] = {
      {{"--json", "--size", "0x10"}, "--size"},
      {{"--json", "--size", "abc"}, "--size"},
      {{"--json", "--size", "9000x10"}, "--size"},
      {{"--json", "--size", "99999999999x10"}, "--size"},
      {{"--json", "--zoom", "0"}, "zoom"},
      {{"--json", "--zoom", "-1"}, "zoom"},
      {{"--json", "--zoom", "nan"}, "zoom"},
      {{"--json", "--zoom", "inf"}, "zoom"},
      {{"--json", "--zoom", "x"}, "zoom"},
      {{"--json", "--zoom-out", "100000"}, "zoom"},
      {{"--json", "--zoom-in", "100000"}, "zoom"},
      {{"--json", "--zoom-in", "-1"}, "zoom-in"},
      {{"--json", "--zoom-in", "3", "--zoom-out", "2"}, "exclude"},
      {{"--json", "--preset", "Kreis", "--equation", "X"}, "exclude"},
      {{"--json", "--preset", "Nope"}, "Nope"},
      {{}, "nothing to do"},
      {{"-o", "/nonexistent-dir/x.png"}, "cannot write"},
      {{"--json", "--bogus"}, "bogus"},
      {{"--json", "--center", "1"}, "--center"},
      {{"--json", "--center", "1,x"}, "--center"},
      {{"--json", "--center", "1,inf"}, "--center"},
      {{"--json", "--work", "/nonexistent-dir/a.orvana"}, "nicht lesen"},
      {{"--json", "--work", "a.orvana", "--equation", "X"}, "exclude"},
      {{"--frames", "d", "-o", "x.png"}, "exclude"},
  };
  for (const Row& row : rows) {
    std::string shown;
    for (const std::string& arg : row.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    const Outcome outcome = Render(row.args);
    // Either failure status, 1 or 2, will do, but a crash will not: RunCli reports -1 for a
    // program that did not exit normally.
    EXPECT_GT(outcome.status, 0);
    EXPECT_NE(outcome.err.find(row.message), std::string::npos) << outcome.err;
  }
}

}  // namespace

namespace render_files {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
class RenderFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run side by side out of each other's
    // folders.
    folder_ = fs::temp_directory_path() / ("orvana_render_files." + std::to_string(getpid()) + "." +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const char* name) const { return (folder_ / name).string(); }
  // Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty, so Png
  // checks the exit status as well.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The PNG `args` draw, as bytes.
  std::string Png(std::vector<std::string> args) {
    // Every call draws over the same file, which is why the picture is handed back as bytes and
    // not as a path.
    const std::string file = Path("drawn.png");
    args.insert(args.end(), {"-o", file});
    const Outcome outcome = Render(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return Bytes(file);
  }

  fs::path folder_;
};

TEST_F(RenderFiles, CentreMovesTheView) {
  const json moved = Summary({"--center", "1.5,-2"});
  EXPECT_EQ(moved["view"]["x_min"], -4.5);
  EXPECT_EQ(moved["view"]["x_max"], 7.5);
  // Half the height is 6*681/755, about 5.412, and the centre at -2 lowers the upper edge to
  // 3.412.
  EXPECT_EQ(moved["view"]["y_max"], 3.4119205298013244);
  EXPECT_EQ(Png({"--center", "0,0"}), Png({}));
  EXPECT_NE(Png({"--center", "0.5,0"}), Png({}));
  EXPECT_NE(Png({"--axis-labels"}), Png({}));
}

// A work file saved with one drawing draws the same picture again.
TEST_F(RenderFiles, SavedWorkDrawsTheSamePicture) {
  const std::vector<std::string> drawing{"--preset", "Kardioide", "--family", "--pstart", "0,5", "--pend", "2",
                                         "--pstep", "0.5", "--zoom-in", "3", "--center", "0.75,-0.25",
                                         "--axis-labels", "--k1", "PI"};
  std::vector<std::string> saving = drawing;
  // Saving happens in the same run as the drawing, so the first picture and the work file come
  // from the same options.
  saving.insert(saving.end(), {"--save-work", Path("a.orvana")});
  const std::string first = Png(saving);
  EXPECT_NE(Bytes(Path("a.orvana")).find("\"name\": \"Kardioide\""), std::string::npos);
  // The work file alone has to bring back the family, view, labels and constant; the three zoom
  // presses are kept as the factor they lead to.
  EXPECT_EQ(Png({"--work", Path("a.orvana")}), first);
  EXPECT_EQ(Png(drawing), first);
}

// Frame k is the family's k-th curve alone, numbered from 1.
TEST_F(RenderFiles, FramesOnePerCurve) {
  const Outcome outcome = Render({"--preset", "Lam\u00e9-Kurve", "--pstart", "1", "--pend", "2", "--pstep", "0,5",
                                  "--frames", Path("frames"), "--json"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const json summary = json::parse(outcome.out);
  // Stops the test before the second frame is indexed. P takes the values 1, 1.5 and 2, hence
  // three frames, though --family is not given.
  ASSERT_EQ(summary["frames"].size(), 3u);
  EXPECT_EQ(summary["frames"][1]["file"], "frame-00002.png");
  EXPECT_EQ(summary["frames"][1]["p"], 1.5);
  // Counts everything in the folder, so a leftover temporary file would fail the test too.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("frames")), {}), 3);
  EXPECT_EQ(Bytes(Path("frames/frame-00002.png")), Png({"--preset", "Lam\u00e9-Kurve", "--pstart", "1.5"}));
}

}  // namespace render_files
