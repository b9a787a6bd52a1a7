// A picture's pixels as the bytes of a PNG file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvana {

// Rows of 0xAARRGGBB words (alpha ignored) from the top; `stride` counts
// words from one row to the next.
struct PixelRows {
  const std::uint32_t* Pixels = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::ptrdiff_t Stride = 0;
  std::int32_t DotsPerMeter = 0;  // written where positive
};

// With a palette where the picture has at most 256 colours, as a drawing
// has: that encodes several times faster than 8-bit RGB, the other form,
// and takes a third of the bytes. Empty where the compressor fails.
std::string EncodePng(const PixelRows& image);

}  // namespace orvana
