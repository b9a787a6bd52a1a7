#include "plot/culling.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace orvana {

namespace {

// Cells across one strip: a strip is one task for a thread, and its rows of
// cells fill whole cache lines of the run ends.
constexpr std::int32_t StripCells = 16;

// A box that proves nothing after four halvings in a row (two quarterings)
// that proved nothing lies where the enclosures are too wide (a cusp, terms
// that cancel): its parts would hardly do better. A curve crossing a box
// often leaves both halves of one halving unproven.
constexpr int MostFruitlessSplits = 4;

// Every column-pass sample of a cell (a third of its rows) and, near the
// curve, where splitting happens, every sample again in the row pass.
constexpr double SamplesPerCell = ProvenSigns::CellColumns * ProvenSigns::CellRows * (1.0 / 3 + 1);

int SignOf(SignBound bound) {
  switch (bound) {
    case SignBound::NonNegative: return 1;
    case SignBound::Negative: return -1;
    case SignBound::Unknown: break;
  }
  return 0;
}

// The hull of two sample coordinates; none where one is not a number.
bool Hull(double a, double b, Interval& span) {
  if (std::isnan(a) || std::isnan(b)) return false;
  span = {std::min(a, b), std::max(a, b)};
  return true;
}

}  // namespace

void ProvenSigns::Prepare(const CurveFamily& family, const IntervalExpression& f, const InterpreterGlobals& g,
                          double enclosureCost) {
  family_ = &family;
  f_ = &f;
  g_ = &g;
  enclosureCost_ = enclosureCost;
  Size(family.Width, family.Height);
}

void ProvenSigns::Size(std::int32_t width, std::int32_t height) {
  width_ = (width + CellColumns - 1) / CellColumns;
  height_ = (height + CellRows - 1) / CellRows;
  strips_ = (width_ + StripCells - 1) / StripCells;
  stride_ = strips_ * StripCells;
  const std::size_t cells = static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_);
  signs_.resize(cells);
  runEnds_.resize(cells);
}

void ProvenSigns::ProveStrip(std::int32_t strip) {
  const CellBox whole{strip * StripCells, std::min((strip + 1) * StripCells, width_), 0, height_};
  for (std::int32_t i = 0; i < height_; ++i)
    std::memset(&signs_[At(i, whole.J0)], 0, static_cast<std::size_t>(whole.J1 - whole.J0));
  Record record;
  if (Enclose(whole, record) == 0) Split(whole, 0, record);
  FindRuns(whole.J0, whole.J1);
}

// The sign proven for every sample of the box, filled in; 0 for none.
int ProvenSigns::Enclose(const CellBox& box, Record& record) {
  const CurveFamily& family = *family_;
  const std::int32_t c0 = box.J0 * CellColumns + 1;
  const std::int32_t c1 = std::min(box.J1 * CellColumns, family.Width);
  const std::int32_t r0 = box.I0 * CellRows + 1;
  const std::int32_t r1 = std::min(box.I1 * CellRows, family.Height);
  Interval x, q;
  if (!Hull(family.SampleX(c0), family.SampleX(c1), x) || !Hull(family.SampleY(r0), family.SampleY(r1), q)) return 0;
  const auto size = static_cast<std::size_t>(std::bit_width(static_cast<std::uint64_t>(box.Cells())) - 1);
  ++record.tried[size];
  const int sign = SignOf(f_->Sign(x, q, *g_));
  if (sign == 0) return 0;
  ++record.proven[size];
  Fill(box, sign);
  return sign;
}

// Both halves are enclosed before either is split further, so that a split
// knows whether its own halving proved anything.
void ProvenSigns::Split(const CellBox& box, int fruitless, Record& record) {
  if (box.Cells() == 1 || fruitless >= MostFruitlessSplits) return;
  CellBox halves[2] = {box, box};
  if (box.J1 - box.J0 >= box.I1 - box.I0) {
    halves[0].J1 = halves[1].J0 = box.J0 + (box.J1 - box.J0) / 2;
  } else {
    halves[0].I1 = halves[1].I0 = box.I0 + (box.I1 - box.I0) / 2;
  }
  bool enclosed[2] = {};
  bool proved = false;
  for (int k = 0; k < 2; ++k) {
    enclosed[k] = Worth(halves[k], record);
    if (enclosed[k] && Enclose(halves[k], record) != 0) {
      enclosed[k] = false;
      proved = true;
    }
  }
  for (int k = 0; k < 2; ++k) {
    if (enclosed[k]) Split(halves[k], proved ? 0 : fruitless + 1, record);
  }
}

// Worth it when the samples saved, times the chance of a proof as boxes of
// this size have had it (one in two before any was tried), outweigh the
// enclosure.
bool ProvenSigns::Worth(const CellBox& box, const Record& record) const {
  const auto size = static_cast<std::size_t>(std::bit_width(static_cast<std::uint64_t>(box.Cells())) - 1);
  const double chance = (record.proven[size] + 1.0) / (record.tried[size] + 2.0);
  return chance * static_cast<double>(box.Cells()) * SamplesPerCell > enclosureCost_;
}

void ProvenSigns::Fill(const CellBox& box, int sign) {
  for (std::int32_t i = box.I0; i < box.I1; ++i)
    std::memset(&signs_[At(i, box.J0)], sign, static_cast<std::size_t>(box.J1 - box.J0));
}

void ProvenSigns::FindRuns(std::int32_t j0, std::int32_t j1) {
  for (std::int32_t j = j0; j < j1; ++j) runEnds_[At(height_ - 1, j)] = height_ - 1;
  for (std::int32_t i = height_ - 2; i >= 0; --i) {
    for (std::int32_t j = j0; j < j1; ++j)
      runEnds_[At(i, j)] = signs_[At(i, j)] == signs_[At(i + 1, j)] ? runEnds_[At(i + 1, j)] : i;
  }
}

SignRun ProvenSigns::DownColumn(std::int32_t c, std::int32_t r) const {
  const std::size_t at = At((r - 1) / CellRows, (c - 1) / CellColumns);
  return {signs_[at], std::min((runEnds_[at] + 1) * CellRows, family_->Height)};
}

SignRun ProvenSigns::AlongRow(std::int32_t r, std::int32_t c, std::int32_t last) const {
  const std::int32_t width = family_->Width;
  if (r < 1 || r > family_->Height || c > width) return {0, last};
  if (c < 1) return {0, std::min(last, 0)};
  const std::int8_t* row = &signs_[At((r - 1) / CellRows, 0)];
  const std::int32_t lastCell = (std::min(last, width) - 1) / CellColumns;
  std::int32_t j = (c - 1) / CellColumns;
  const std::int8_t sign = row[j];
  while (j < lastCell && row[j + 1] == sign) ++j;
  const std::int32_t end = std::min((j + 1) * CellColumns, width);
  return {sign, sign == 0 && end == width ? last : std::min(end, last)};
}

}  // namespace orvana
