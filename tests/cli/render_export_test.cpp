// orvana-cli render writing PDF, SVG and PNG at another scale.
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

// Reads the bytes untranslated, so signatures and sizes compare exactly. A file that can't be
// opened gives an empty string, which fails the prefix check below.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

class RenderExport : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. Tests within one process
    // reuse the path, so TearDown must empty it for the next.
    folder_ = std::filesystem::temp_directory_path() / ("orvana_export_test." + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

// The format comes from the name's extension, in any case; anything else is
// a PNG, as before.
TEST_F(RenderExport, FormatByTheNamesExtension) {
  const struct {
    const char* name;
    const char* start;
  } rows[] = {
      {"k.pdf", "%PDF-"},
      {"k.SVG", "<?xml"},
      {"k.png", "\x89PNG"},
      {"k.picture", "\x89PNG"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::filesystem::path path = folder_ / row.name;
    const Outcome outcome = RunCommand("render", {"--preset", "Kardioide", "--axis-labels", "-o", path.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // rfind with position 0 can match only at the start, so this is a prefix test that doesn't
    // search the whole file.
    EXPECT_EQ(Contents(path).rfind(row.start, 0), 0u);
  }
  // Reads the file the loop's second row wrote; without --scale the picture is 755 x 681.
  EXPECT_NE(Contents(folder_ / "k.SVG").find("viewBox=\"0 0 755 681\""), std::string::npos);
}

// The summary tells the picture written: its size and its marked pixels.
TEST_F(RenderExport, ScaleTracesAtTheOutputsResolution) {
  const std::filesystem::path png = folder_ / "k2.png";
  const Outcome outcome =
      RunCommand("render", {"--preset", "Kardioide", "--scale", "2", "-o", png.string(), "--json"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const json summary = json::parse(outcome.out);
  const QImage image = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
  // Twice 755 x 681. An unreadable PNG gives a null image of size 0 x 0, and the assertion stops
  // before the pixel count.
  ASSERT_EQ(image.size(), QSize(1510, 1362));
  EXPECT_EQ(summary["width"], 1510);
  EXPECT_EQ(summary["height"], 1362);
  EXPECT_EQ(summary["view"]["x_min"], -6.0);
  // Counts pure blue pixels; the mask drops the alpha byte that pixel() returns on top.
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) blue += (image.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
  EXPECT_EQ(summary["marked_pixels"], blue);
  // Keeps the equality above from passing on 0 == 0.
  EXPECT_GT(blue, 1000);
}

TEST_F(RenderExport, RefusedScalesAndUnwritableFiles) {
  for (const char* scale : {"0", "11", "-2"}) {
    SCOPED_TRACE(scale);
    const Outcome outcome = RunCommand("render", {"--scale", scale, "-o", (folder_ / "x.png").string()});
    EXPECT_NE(outcome.status, 0);
    EXPECT_NE(outcome.err.find("--scale"), std::string::npos) << outcome.err;
    // All rows share this name, so a file written for one scale would fail the later rows too.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.png"));
  }
  // The subfolder "missing" is never created, so the output can't be opened.
  const Outcome outcome = RunCommand("render", {"-o", (folder_ / "missing" / "x.pdf").string()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("cannot write"), std::string::npos) << outcome.err;
}

}  // namespace
