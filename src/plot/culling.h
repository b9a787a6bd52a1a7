// Signs of F proven over rectangles of the sample grid, so that the tracer
// takes those samples without evaluating them. A sample's sign is that of
// `value >= 0` (NaN reads negative): an enclosure of every value F can take
// on a rectangle with Lo >= 0, or with Hi < 0, proves it for each sample
// inside.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "interp/fktint.h"
#include "interp/interval.h"
#include "plot/curve_family.h"

namespace orvana {

// Samples along a column or a row from a given one up to and including
// Last: all with the proven Sign (+1 or -1), or none proven (0).
struct SignRun {
  int Sign = 0;
  std::int32_t Last = 0;
};

// The grid is cut into cells of CellColumns x CellRows samples, the smallest
// rectangles enclosed. Vertical strips of cells are proven independently,
// each as a tree of halves: a rectangle that proves nothing is halved, and a
// half is enclosed only when the samples it would save pay for the
// enclosure, judged by how often halves of its size have proven a sign.
class ProvenSigns {
 public:
  static constexpr std::int32_t CellColumns = 4;
  static constexpr std::int32_t CellRows = 6;

  // Forgets what was proven and readies the strips for `family`'s grid, with
  // f read at the globals' P, R and K1..K5. The three must outlive the
  // proofs. `enclosureCost`: one enclosure's cost counted in samples.
  void Prepare(const CurveFamily& family, const IntervalExpression& f, const InterpreterGlobals& g,
               double enclosureCost);
  // Sizes the records for a grid of width x height samples.
  void Size(std::int32_t width, std::int32_t height);
  std::int32_t Strips() const { return strips_; }
  // Different strips may be proven on different threads at once.
  void ProveStrip(std::int32_t strip);

  // From sample (c, r) of the grid down its column.
  SignRun DownColumn(std::int32_t c, std::int32_t r) const;
  // From sample (c, r) along its row, no further than column `last`; any
  // sample, on the grid or beyond it (where nothing is proven).
  SignRun AlongRow(std::int32_t r, std::int32_t c, std::int32_t last) const;

 private:
  // Cells [J0, J1) x [I0, I1), columns of cells J, rows of cells I.
  struct CellBox {
    std::int32_t J0, J1, I0, I1;
    std::int64_t Cells() const { return std::int64_t{J1 - J0} * (I1 - I0); }
  };
  // How often enclosures of each size (log2 of the cells) proved a sign.
  struct Record {
    std::array<std::int32_t, 32> tried{};
    std::array<std::int32_t, 32> proven{};
  };

  int Enclose(const CellBox& box, Record& record);
  void Split(const CellBox& box, int fruitless, Record& record);
  bool Worth(const CellBox& box, const Record& record) const;
  void Fill(const CellBox& box, int sign);
  void FindRuns(std::int32_t j0, std::int32_t j1);
  std::size_t At(std::int32_t i, std::int32_t j) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(stride_) + static_cast<std::size_t>(j);
  }

  const CurveFamily* family_ = nullptr;
  const IntervalExpression* f_ = nullptr;
  const InterpreterGlobals* g_ = nullptr;
  double enclosureCost_ = 0;
  std::int32_t width_ = 0;   // cells across
  std::int32_t height_ = 0;  // cells down
  std::int32_t stride_ = 0;  // width_ rounded up to whole strips
  std::int32_t strips_ = 0;
  std::vector<std::int8_t> signs_;      // per cell: +1, -1, 0 for none proven
  std::vector<std::int32_t> runEnds_;   // per cell: the last cell row below with its sign
};

}  // namespace orvana
