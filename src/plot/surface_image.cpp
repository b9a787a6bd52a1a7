/*
 * Makes the RGB32 images that drawings paint on, backing those of middling size with memory
 * aligned for large pages. One white image can be prepared ahead and is handed out once to a
 * request of exactly its size; other requests get a new one. The mutex guards only that prepared
 * image.
 */
#include "plot/surface_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "storage/png_image.h"

namespace orvana {

namespace {

constexpr std::size_t LargePage = std::size_t{2} << 20;
// Beyond this Qt itself decides whether it makes the image.
constexpr std::size_t MostBytes = std::size_t{256} << 20;

std::mutex readyMutex;
QImage ready;  // guarded by readyMutex

QImage NewWhiteImage(QSize size) {
  QImage image = NewSurfaceImage(size);
  if (!image.isNull()) image.fill(Qt::white);
  return image;
}

}  // namespace

// For 1000 x 600 pixels a line takes 4000 bytes and the image 2'400'000, above the 1 MiB minimum,
// so it is rounded up to two large pages, 4'194'304 bytes. Empty, small and very large sizes, and
// a failed allocation, go to Qt's own constructor.
QImage NewSurfaceImage(QSize size) {
  if (size.width() <= 0 || size.height() <= 0) return QImage(size, QImage::Format_RGB32);
  const std::size_t bytesPerLine = static_cast<std::size_t>(size.width()) * 4;  // RGB32 lines need no padding
  // Tested before multiplying by the height, which keeps the product well within 64 bits.
  if (bytesPerLine > MostBytes) return QImage(size, QImage::Format_RGB32);
  const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(size.height());
  if (bytes < LargePage / 2 || bytes > MostBytes) return QImage(size, QImage::Format_RGB32);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
  void* memory = std::aligned_alloc(LargePage, rounded);
  if (memory == nullptr) return QImage(size, QImage::Format_RGB32);
  madvise(memory, rounded, MADV_HUGEPAGE);  // advice: where refused, ordinary pages serve
  // QImage does not own a buffer passed to it; the cleanup function frees it when the last image
  // sharing it goes.
  return QImage(static_cast<uchar*>(memory), size.width(), size.height(), static_cast<qsizetype>(bytesPerLine),
                QImage::Format_RGB32, [](void* block) { std::free(block); }, memory);
}

QImage WhiteSurfaceImage(QSize size) {
  {
    const std::lock_guard lock(readyMutex);
    // The exchange empties the slot, so no second drawing can receive the same pixels.
    if (!ready.isNull() && ready.size() == size) return std::exchange(ready, QImage());
  }
  return NewWhiteImage(size);
}

void MakeWhiteSurfaceReady(QSize size) {
  // Allocated and filled before locking, so a drawing that asks meanwhile does not wait for the
  // fill.
  QImage image = NewWhiteImage(size);
  const std::lock_guard lock(readyMutex);
  ready = std::move(image);
}

std::string PngBytes(const QImage& image) {
  // The encoder gets 32-bit pixels and a stride in pixels, hence the conversion and the division
  // by 4; rgb keeps the pixels alive during the call.
  const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  return EncodePng({.Pixels = reinterpret_cast<const std::uint32_t*>(rgb.constBits()),
                    .Width = rgb.width(),
                    .Height = rgb.height(),
                    .Stride = rgb.bytesPerLine() / 4,
                    .DotsPerMeter = rgb.dotsPerMeterX()});
}

}  // namespace orvana
