// What a drawing tells a progress display: which pass runs and how far it
// has got, at every refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "plot/tracer.h"
#include "plot_fixture.h"

namespace orvana {
namespace {

// Every counter read is a refresh, so every line reports.
class ReportingPlatform : public test::ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;
  void Progressed(Sweep kind, double share) override { reports.emplace_back(kind, share); }
  std::vector<std::pair<Sweep, double>> reports;
};

using Progress = test::DrawingTest;

// One thread, so the lines are committed, and reported, in order.
TEST_F(Progress, EachPassReportsItsOwnShareInOrder) {
  FieldValues fields;
  fields.Equation = "X*X+Y*Y-4";
  ReportingPlatform platform(fields);
  platform.tick = true;
  DrawContext context = test::MakeContext(platform, 120, 90);
  TraceCurves(context, {.Threads = 1});
  ASSERT_FALSE(platform.reports.empty());
  std::vector<double> columns;
  std::vector<double> rows;
  for (const auto& [kind, share] : platform.reports) {
    ASSERT_NE(kind, Sweep::Tiles);
    if (kind == Sweep::Rows) {
      rows.push_back(share);
    } else {
      EXPECT_TRUE(rows.empty()) << "a column reported after the row pass began";
      columns.push_back(share);
    }
  }
  for (const std::vector<double>* pass : {&columns, &rows}) {
    ASSERT_GE(pass->size(), 2u);
    EXPECT_GT(pass->front(), 0.0);
    EXPECT_LT(pass->front(), 0.1);
    EXPECT_TRUE(std::is_sorted(pass->begin(), pass->end()));
    EXPECT_LE(pass->back(), 1.0);
  }
  // The column pass covers all 120 columns; its first report is column 1.
  EXPECT_DOUBLE_EQ(columns.front(), 1.0 / 120);
  EXPECT_DOUBLE_EQ(columns.back(), 1.0);
}

}  // namespace
}  // namespace orvana
