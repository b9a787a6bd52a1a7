#include "storage/png_image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

namespace orvana {
namespace {

// A picture of width x height whose rows are `stride` words apart; the
// words between the rows hold colours that must not be written.
struct Picture {
  std::int32_t width, height, stride;
  std::function<std::uint32_t(std::int32_t x, std::int32_t y)> colour;

  std::vector<std::uint32_t> Words() const {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0x00123456u);
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x) words[static_cast<std::size_t>(y * stride + x)] = colour(x, y);
    return words;
  }
};

// A drawing: white, dotted grey grid, a black axis, blue marks; alpha
// bits that vary but mean nothing.
std::uint32_t Drawing(std::int32_t x, std::int32_t y) {
  if (x == 40) return 0xFF000000u;
  if ((x * x + y * y) % 97 == 0) return 0x000000FFu;
  if (x % 25 == 0 && y % 3 == 0) return 0xFFD0D0D0u;
  return (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0x00FFFFFFu;
}

// `count` distinct colours in turn, so the palette grows all along.
std::function<std::uint32_t(std::int32_t, std::int32_t)> Colours(std::uint32_t count) {
  return [count](std::int32_t x, std::int32_t y) {
    const auto k = static_cast<std::uint32_t>(y * 31 + x) % count;
    return 0xFF000000u | (k * 3u);
  };
}

// Qt decodes what was encoded to the same colours, with a palette exactly
// where there are at most 256, and the resolution given.
TEST(PngImage, DecodesToTheSamePixels) {
  struct Row {
    const char* name;
    Picture picture;
    bool indexed;
  };
  const Row rows[] = {
      {"drawing", {301, 97, 301, Drawing}, true},
      {"padded rows", {100, 40, 117, Drawing}, true},
      {"one colour, one pixel", {1, 1, 1, Colours(1)}, true},
      {"256 colours", {64, 64, 64, Colours(256)}, true},
      {"257 colours", {64, 64, 70, Colours(257)}, false},
      {"thousands of colours", {200, 30, 200, Colours(5000)}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Picture& picture = row.picture;
    const std::vector<std::uint32_t> words = picture.Words();
    const std::string png = EncodePng(
        {.Pixels = words.data(), .Width = picture.width, .Height = picture.height, .Stride = picture.stride,
         .DotsPerMeter = 3780});
    const QImage decoded = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.format() == QImage::Format_Indexed8, row.indexed);
    EXPECT_EQ(decoded.dotsPerMeterX(), 3780);
    ASSERT_EQ(decoded.size(), QSize(picture.width, picture.height));
    for (std::int32_t y = 0; y < picture.height; ++y)
      for (std::int32_t x = 0; x < picture.width; ++x)
        ASSERT_EQ(decoded.pixel(x, y) & 0xFFFFFFu, picture.colour(x, y) & 0xFFFFFFu) << x << ", " << y;
  }
}

TEST(PngImage, NothingForAnEmptyPicture) {
  const std::uint32_t pixel = 0;
  EXPECT_TRUE(EncodePng({.Pixels = &pixel, .Width = 0, .Height = 1, .Stride = 1}).empty());
  EXPECT_TRUE(EncodePng({.Pixels = &pixel, .Width = 1, .Height = 0, .Stride = 1}).empty());
}

}  // namespace
}  // namespace orvana
