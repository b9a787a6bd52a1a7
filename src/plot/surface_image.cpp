#include "plot/surface_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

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

QImage WhiteSurfaceImage(QSize size) {
  {
    const std::lock_guard lock(readyMutex);
    if (!ready.isNull() && ready.size() == size) return std::exchange(ready, QImage());
  }
  return NewWhiteImage(size);
}

void MakeWhiteSurfaceReady(QSize size) {
  QImage image = NewWhiteImage(size);
  const std::lock_guard lock(readyMutex);
  ready = std::move(image);
}

QImage WithPalette(const QImage& image) {
  if (image.format() != QImage::Format_RGB32 || image.isNull()) return image;
  QImage indexed(image.size(), QImage::Format_Indexed8);
  QList<QRgb> colours;
  const int width = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* to = indexed.scanLine(y);
    // Runs of one colour are the rule: the last index found serves again.
    QRgb last = 0;
    int index = -1;
    for (int x = 0; x < width; ++x) {
      const QRgb colour = from[x] | 0xFF000000u;
      if (index < 0 || colour != last) {
        index = static_cast<int>(std::find(colours.begin(), colours.end(), colour) - colours.begin());
        if (index == colours.size()) {
          if (colours.size() == 256) return image;
          colours.push_back(colour);
        }
        last = colour;
      }
      to[x] = static_cast<uchar>(index);
    }
  }
  indexed.setColorTable(colours);
  indexed.setDotsPerMeterX(image.dotsPerMeterX());
  indexed.setDotsPerMeterY(image.dotsPerMeterY());
  return indexed;
}

}  // namespace orvana
