#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "special/special.h"

namespace orvana {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct AiryRow {
  double x;
  double ai;
  double bi;
  double relative;  // tolerance relative to each value; 0: exact
};

TEST(Airy, Values) {
  const AiryRow rows[] = {
      // One pass of the series; the added terms are 0.
      {0, 0.3550280538878172, 0.6149266274460007, 0},
      {1, 0.1352924163, 1.2074235949, 1e-9},
      {-1, 0.5355608833, 0.1039973895, 1e-9},
      {-3, -0.3788142937, -0.1982896264, 1e-9},
      {-10, 0.0402412385, -0.3146798296, 1e-9},
      // Ai from the exponential form, Bi from the series.
      {3, 0.0065911394, 14.037328953, 1e-8},
      {10, 1.1047532553e-10, 455641153.5, 1e-9},
      {25.77, 1.66427e-39, 1.88384e37, 1e-5},
      // Above the bound: the bound values.
      {25.78, 0, 1e10, 0},
      {kInf, 0, 1e10, 0},
      // zeta leaves the double range: the amplitude is below 1e-51.
      {-1e206, 0, 0, 0},
      {-kInf, 0, 0, 0},
  };
  for (const AiryRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "Airy(" << row.x << ")");
    double ai = -1;
    double bi = -1;
    Airy(row.x, ai, bi);
    EXPECT_NEAR(ai, row.ai, std::fabs(row.ai) * row.relative);
    EXPECT_NEAR(bi, row.bi, std::fabs(row.bi) * row.relative);
  }
}

// 2.09 takes the series, which stops 5e-10 short of the true Ai(2.09) =
// 0.03042031836; 2.1 takes the exponential form, which does not. Bi keeps the
// series up to 8.3203353 and changes form just above it.
TEST(Airy, RegionLimits) {
  const AiryRow rows[] = {
      {2.09, 0.0304203178, 3.695328795, 3e-9},
      {2.1, 0.0299526021, 3.743153563, 3e-9},
      {-2.09, 0.1700505517, -0.4339398625, 1e-9},
      {-2.1, 0.1634845130, -0.4359023482, 1e-9},
      {8.3203353, 1.8613097039e-8, 2965170.177, 1e-9},
      {8.3203354, 1.8613091615e-8, 2965171.023, 1e-9},
  };
  for (const AiryRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "Airy(" << row.x << ")");
    double ai = 0;
    double bi = 0;
    Airy(row.x, ai, bi);
    EXPECT_NEAR(ai, row.ai, std::fabs(row.ai) * row.relative);
    EXPECT_NEAR(bi, row.bi, std::fabs(row.bi) * row.relative);
  }
}

TEST(Airy, FarOutOnTheOscillatingSideStaysWithinTheEnvelope) {
  for (const double x : {-1e6, -1e100, -1e205}) {
    SCOPED_TRACE(testing::Message() << "Airy(" << x << ")");
    double ai = 0;
    double bi = 0;
    Airy(x, ai, bi);
    const double envelope = 0.5641895835477563 / std::pow(-x, 0.25);
    EXPECT_LE(std::fabs(ai), envelope * 1.0000001);
    EXPECT_LE(std::fabs(bi), envelope * 1.0000001);
  }
}

TEST(Airy, NaNGivesNaN) {
  double ai = 0;
  double bi = 0;
  Airy(std::numeric_limits<double>::quiet_NaN(), ai, bi);
  EXPECT_TRUE(std::isnan(ai));
  EXPECT_TRUE(std::isnan(bi));
}

}  // namespace
}  // namespace orvana
