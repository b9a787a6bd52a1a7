#include "plot/surface_image.h"

#include <sys/mman.h>

#include <cstdlib>

namespace orvana {

namespace {

constexpr std::size_t LargePage = std::size_t{2} << 20;
// Beyond this Qt itself decides whether it makes the image.
constexpr std::size_t MostBytes = std::size_t{256} << 20;

}  // namespace

QImage NewSurfaceImage(QSize size) {
  if (size.width() <= 0 || size.height() <= 0) return QImage(size, QImage::Format_RGB32);
  const std::size_t bytesPerLine = static_cast<std::size_t>(size.width()) * 4;  // RGB32 lines need no padding
  if (bytesPerLine > MostBytes) return QImage(size, QImage::Format_RGB32);
  const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(size.height());
  if (bytes < LargePage / 2 || bytes > MostBytes) return QImage(size, QImage::Format_RGB32);
  const std::size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
  void* memory = std::aligned_alloc(LargePage, rounded);
  if (memory == nullptr) return QImage(size, QImage::Format_RGB32);
  madvise(memory, rounded, MADV_HUGEPAGE);  // advice: where refused, ordinary pages serve
  return QImage(static_cast<uchar*>(memory), size.width(), size.height(), static_cast<qsizetype>(bytesPerLine),
                QImage::Format_RGB32, [](void* block) { std::free(block); }, memory);
}

}  // namespace orvana
