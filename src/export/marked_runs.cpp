/*
 * Turns marked pixels into rectangles and thickens marks. MarkedRuns sweeps the rows from the top,
 * carrying the rectangles that may still grow, keyed by their first and last column; Thickened
 * spreads each mark along its row and then down its column. Both compare colours without alpha and
 * read pixels as 32-bit values, so they convert the image first where its format needs it.
 */
#include "export/marked_runs.h"

#include <algorithm>
#include <map>
#include <utility>

namespace orvana {

namespace {

bool Is(QRgb pixel, QRgb colour) { return ((pixel ^ colour) & 0xFFFFFF) == 0; }

// The runs [first, last] of one row.
std::vector<std::pair<int, int>> RowRuns(const QImage& image, int y, QRgb colour) {
  std::vector<std::pair<int, int>> runs;
  const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  for (int x = 0; x < image.width();) {
    if (!Is(line[x], colour)) {
      ++x;
      continue;
    }
    const int first = x;
    while (x < image.width() && Is(line[x], colour)) ++x;
    runs.emplace_back(first, x - 1);
  }
  return runs;
}

}  // namespace

// Runs of columns 2 to 5 in rows 0 and 1, then 2 to 6 in row 2, give two rectangles: 4 by 2 and 5
// by 1. A run must match at both ends to continue the one above.
std::vector<QRect> MarkedRuns(const QImage& source, QRgb colour) {
  const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
  std::vector<QRect> done;
  // The rectangles still growing downwards, by their run.
  std::map<std::pair<int, int>, QRect> open;
  for (int y = 0; y < image.height(); ++y) {
    std::map<std::pair<int, int>, QRect> next;
    for (const std::pair<int, int>& run : RowRuns(image, y, colour)) {
      const auto above = open.find(run);
      if (above != open.end()) {
        QRect grown = above->second;
        grown.setBottom(y);
        next.emplace(run, grown);
        // What remains in `open` after the row is then exactly the rectangles that did not
        // continue.
        open.erase(above);
      } else {
        next.emplace(run, QRect(QPoint(run.first, y), QPoint(run.second, y)));
      }
    }
    for (const auto& [run, rect] : open) done.push_back(rect);
    open = std::move(next);
  }
  // Rectangles that reach the last row have no row below to close them.
  for (const auto& [run, rect] : open) done.push_back(rect);
  return done;
}

// Separable: a run of `side` along each row, then along each column.
QImage Thickened(const QImage& source, QRgb colour, int side) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int w = image.width();
  const int h = image.height();
  // An even side puts the extra pixel to the right and below: side 4 gives 1 before and 2 after.
  const int before = (side - 1) / 2;
  const int after = side - 1 - before;
  // The spread goes to a buffer of its own; written into the image being read, new marks would
  // spread again.
  std::vector<unsigned char> across(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (!Is(line[x], colour)) continue;
      for (int i = std::max(0, x - before); i <= std::min(w - 1, x + after); ++i) across[y * std::size_t(w) + i] = 1;
    }
  }
  QImage grown(w, h, QImage::Format_RGB32);
  grown.fill(Qt::white);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!across[y * std::size_t(w) + x]) continue;
      for (int j = std::max(0, y - before); j <= std::min(h - 1, y + after); ++j)
        reinterpret_cast<QRgb*>(grown.scanLine(j))[x] = colour;
    }
  }
  return grown;
}

}  // namespace orvana
