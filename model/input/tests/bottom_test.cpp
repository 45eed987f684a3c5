#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

#include "model/input/input.h"
#include "model/state/stop.h"

namespace {

// Input points as the reader leaves them: x, z and the friction factor of the
// segment ending at the point (unused on point 1, which also gives FBINP(1)
// to the first node).
void profile(ModelState& s, double DX, std::initializer_list<std::array<double, 3>> pts) {
  s.DX = DX;
  s.NBINP = static_cast<int>(pts.size());
  int j = 1;
  for (const auto& p : pts) {
    s.XBINP[j] = p[0];
    s.ZBINP[j] = p[1];
    if (j > 1) s.FBINP[j - 1] = p[2];
    ++j;
  }
}

void hard_bottom(ModelState& s, std::initializer_list<std::array<double, 2>> pts) {
  s.IPRM = 1;
  s.NPINP = static_cast<int>(pts.size());
  int j = 1;
  for (const auto& p : pts) {
    s.XPINP[j] = p[0];
    s.ZPINP[j] = p[1];
    ++j;
  }
}

struct GridCase {
  const char* name;
  double DX, xend;
  int JMAX;
  double xlast;
};
class GridEnd : public ::testing::TestWithParam<GridCase> {};
TEST_P(GridEnd, LastNodeAtOrSeawardOfTheLastPoint) {
  const auto& c = GetParam();
  StatePtr s = new_state();
  profile(*s, c.DX, {{0, -2, 0}, {c.xend, 3, 0.01}});
  BOTTOM(*s);
  EXPECT_EQ(s->JMAX, c.JMAX);
  EXPECT_EQ(s->XB[s->JMAX], c.xlast);
  EXPECT_LE((s->JMAX - 1) * c.DX, c.xend);
  EXPECT_LT(c.xend, s->JMAX * c.DX);
  EXPECT_EQ(s->ZB[s->JMAX], s->ZBRAW[s->JMAX]);
}
INSTANTIATE_TEST_SUITE_P(Cases, GridEnd,
                         ::testing::Values(GridCase{"whole_metres_nudged", 1.0, 100.0001, 101, 100.0},
                                           GridCase{"rounding_up_overshoots", 1.0, 100.6001, 101, 100.0},
                                           GridCase{"rounding_down", 1.0, 100.3, 101, 100.0},
                                           GridCase{"fine_grid", 0.25, 10.1, 41, 10.0},
                                           GridCase{"largest_grid", 1.0, 199999.5, 200000, 199999.0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Bottom, GridBeyondCapacityStops) {
  StatePtr s = new_state();
  profile(*s, 1.0, {{0, -2, 0}, {200000.3, 3, 0.01}});
  try {
    BOTTOM(*s);
    FAIL() << "no stop";
  } catch (const Stop& e) {
    EXPECT_EQ(e.msg, "\n End Node =  200001; NN =  200000\n Bottom length is too long.\n"
                     " Cut it, or change PARAMETER NN.\n");
  }
}

// The grid needs an interior node: a profile that ends at or seaward of the
// boundary, or within two node spacings of it, stops before any node is built.
struct ShortCase {
  const char* name;
  double DX, xend;
  const char* want;
};
class ShortGrid : public ::testing::TestWithParam<ShortCase> {};
TEST_P(ShortGrid, Stops) {
  const auto& c = GetParam();
  StatePtr s = new_state();
  profile(*s, c.DX, {{0, -2, 0}, {c.xend, 3, 0.01}});
  s->XB[2] = 7.0;
  try {
    BOTTOM(*s);
    FAIL() << "no stop";
  } catch (const Stop& e) {
    EXPECT_EQ(e.msg, c.want);
  }
  EXPECT_EQ(s->XB[2], 7.0);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortGrid,
    ::testing::Values(
        ShortCase{"seaward_of_the_boundary", 1.0, -20.0,
                  "\nData input is stopped because the landward bottom point XBINP(NBINP) = -0.2000D+02 is not "
                  "landward of the seaward boundary at x = 0\n"},
        ShortCase{"on_the_boundary", 1.0, 0.0,
                  "\nData input is stopped because the landward bottom point XBINP(NBINP) =  0.0000D+00 is not "
                  "landward of the seaward boundary at x = 0\n"},
        // the reader's end nudge moves a point at x = 0 to 0.0001 m: one node
        ShortCase{"nudged_off_the_boundary", 1.0, 0.0001,
                  "\nData input is stopped because the bottom profile gives only       1 nodes: XBINP(NBINP) = "
                  "0.1000D-03 with DX = 0.1000D+01; at least 3 nodes are needed\n"},
        ShortCase{"two_nodes", 1.0, 1.5,
                  "\nData input is stopped because the bottom profile gives only       2 nodes: XBINP(NBINP) = "
                  "0.1500D+01 with DX = 0.1000D+01; at least 3 nodes are needed\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Bottom, ThreeNodesAreEnough) {
  StatePtr s = new_state();
  profile(*s, 1.0, {{0, -2, 0}, {2.0001, -1, 0.01}});
  BOTTOM(*s);
  EXPECT_EQ(s->JMAX, 3);
  EXPECT_DOUBLE_EQ(s->BSLOPE[2], (s->ZB[3] - s->ZB[1]) / 2.0);
}

// A stone diameter of more nodes than any grid holds smooths over the whole
// grid, as a width of NN does, without overflowing the node count.
TEST(Bottom, HugeStoneDiameterSmoothsOverTheWholeGrid) {
  StatePtr a = new_state(), b = new_state();
  for (ModelState* s : {a.get(), b.get()}) {
    profile(*s, 1.0, {{0, -2, 0}, {20.3, 3, 0.01}});
    hard_bottom(*s, {{0, -2}, {20.3, -3}});
    s->IPROFL = 1;
    s->HRMS1 = 0.5;
  }
  a->DN50 = 1e300;
  b->DN50 = NN / 2.0;
  BOTTOM(*a);
  BOTTOM(*b);
  EXPECT_EQ(a->NSMOOTH, b->NSMOOTH);
  for (int j = 1; j <= a->JMAX; ++j) EXPECT_EQ(a->ZB[j], b->ZB[j]) << j;
}

struct ShoreCase {
  const char* name;
  std::array<std::array<double, 3>, 4> pts;
  double Xs;
};
class Shoreline : public ::testing::TestWithParam<ShoreCase> {};
TEST_P(Shoreline, FirstSegmentReachingZero) {
  const auto& c = GetParam();
  StatePtr s = new_state();
  profile(*s, 1.0, {c.pts[0], c.pts[1], c.pts[2], c.pts[3]});
  BOTTOM(*s);
  EXPECT_DOUBLE_EQ(s->Xs, c.Xs);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Shoreline,
    ::testing::Values(ShoreCase{"all_submerged", {{{0, -5, 0}, {20, -3, 0}, {40, -1, 0}, {60.3, -0.5, 0}}}, 60.3},
                      ShoreCase{"point_exactly_at_zero", {{{0, -2, 0}, {40, 0, 0}, {60, -1, 0}, {80.3, 2, 0}}}, 40},
                      ShoreCase{"first_of_two_crossings", {{{0, -2, 0}, {20, 1, 0}, {40, -1, 0}, {60.3, 2, 0}}},
                                20.0 - 1.0 / (3.0 / 20.0)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Bottom, NodeOnAnInputPointTakesTheSeawardSegment) {
  StatePtr s = new_state();
  profile(*s, 1.0, {{0, -1, 0.02}, {5, 0, 0.02}, {10.3, 1, 0.04}});
  BOTTOM(*s);
  EXPECT_EQ(s->FB2[1], 0.01);
  EXPECT_EQ(s->FB2[6], 0.01);  // x = 5: end of segment 1
  EXPECT_EQ(s->FB2[7], 0.02);
  EXPECT_DOUBLE_EQ(s->ZBRAW[6], 0.0);
}

TEST(Bottom, PointsThatGoBackUseTheFirstSegmentHoldingTheNode) {
  StatePtr s = new_state();
  // segment 1 (0,10] and segment 3 (5,20] both hold x = 8
  profile(*s, 1.0, {{0, 0, 0.02}, {10, 10, 0.02}, {5, 0, 0.04}, {20.3, 30, 0.06}});
  BOTTOM(*s);
  EXPECT_DOUBLE_EQ(s->ZBRAW[9], 8.0);   // x = 8 on segment 1
  EXPECT_EQ(s->FB2[9], 0.01);
  EXPECT_DOUBLE_EQ(s->ZBRAW[16], 10.0 * (30.0 / 15.3));  // x = 15 on segment 3
  EXPECT_EQ(s->FB2[16], 0.03);
}

TEST(Bottom, SmoothingWindowAndSlopesForHalfMetreWaves) {
  StatePtr s = new_state();
  s->HRMS1 = 0.5;  // NSMOOTH = round(0.5) + 1 = 2, NTAPER = round(0.25) + 1 = 1
  profile(*s, 1.0, {{0, 0, 0.01}, {1, 0, 0.01}, {2, 3, 0.01}, {10.3, 3, 0.01}});
  BOTTOM(*s);
  EXPECT_EQ(s->NSMOOTH, 2);
  EXPECT_EQ(s->NTAPER, 1);
  EXPECT_EQ(s->JMAX, 11);
  EXPECT_EQ(s->DXD2, 0.5);
  EXPECT_EQ(s->DXDX, 1.0);
  EXPECT_EQ(s->DX2, 2.0);
  EXPECT_EQ(s->ZB[1], 0.0);                // window shrinks to the node itself
  EXPECT_DOUBLE_EQ(s->ZB[2], 1.0);         // nodes 1..3 only
  EXPECT_DOUBLE_EQ(s->ZB[3], 9.0 / 5.0);   // nodes 1..5
  EXPECT_DOUBLE_EQ(s->ZB[10], 3.0);
  EXPECT_EQ(s->ZB[11], 3.0);
  EXPECT_DOUBLE_EQ(s->BSLOPE[1], 1.0);                  // (ZB2 - ZB1)/DX
  EXPECT_DOUBLE_EQ(s->BSLOPE[2], (9.0 / 5.0) / 2.0);    // (ZB3 - ZB1)/(2 DX)
  EXPECT_DOUBLE_EQ(s->BSLOPE[11], 0.0);
}

TEST(Bottom, StoneLayerWidensTheSmoothing) {
  StatePtr s = new_state();
  s->HRMS1 = 0.5;
  s->IPROFL = 1;
  s->DN50 = 0.6;
  profile(*s, 1.0, {{0, -2, 0.01}, {20.3, 2, 0.01}});
  hard_bottom(*s, {{0, -2}, {20.3, 0}});
  BOTTOM(*s);
  EXPECT_EQ(s->NSMOOTH, 3);  // round(1.2) + round(0.5) + 1
  EXPECT_EQ(s->NTAPER, 1);
}

TEST(Bottom, CrestTiesGoLandwardAndALoneSeawardPeakIsNodeOne) {
  StatePtr s = new_state();
  profile(*s, 1.0, {{0, -2, 0.01}, {10, 2, 0.01}, {20, 1, 0.01}, {30, 2, 0.01}, {40.3, -1, 0.01}});
  s->JCREST = 77;
  BOTTOM(*s);
  EXPECT_EQ(s->JCREST, 31);
  EXPECT_EQ(s->RCREST, 2.0);

  StatePtr t = new_state();
  profile(*t, 1.0, {{0, 1, 0.01}, {50.3, -1, 0.01}});
  t->JCREST = 77;
  BOTTOM(*t);
  EXPECT_EQ(t->JCREST, 1);
  EXPECT_EQ(t->RCREST, 1.0);
}

TEST(Bottom, EvolvingProfileSearchesTheSmoothedBottom) {
  StatePtr s = new_state();
  s->IPROFL = 1;
  s->HRMS1 = 1.0;  // NSMOOTH = 2
  // a one-node spike of 5 m at x = 10 is smoothed to 1 m; the plateau of
  // 2 m from x = 30 to 40.3 keeps 2 m where the window lies on it (x = 32..38)
  profile(*s, 1.0, {{0, 0, 0.01}, {9, 0, 0.01}, {10, 5, 0.01}, {11, 0, 0.01}, {25, 0, 0.01}, {30, 2, 0.01},
                    {40.3, 2, 0.01}, {50.3, -1, 0.01}});
  BOTTOM(*s);
  EXPECT_DOUBLE_EQ(s->ZB[11], 1.0);
  EXPECT_EQ(s->JCREST, 39);
  EXPECT_EQ(s->RCREST, 2.0);

  StatePtr p = new_state();
  p->IPROFL = 1;
  p->IPND = 1;
  p->JCREST = 12;
  profile(*p, 1.0, {{0, -1, 0.01}, {10, 3, 0.01}, {20.3, 0, 0.01}});
  BOTTOM(*p);
  EXPECT_EQ(p->JCREST, 12);  // the ponding computation finds the ridge crest
  EXPECT_EQ(p->RCREST, p->ZB[1]);
}

TEST(Bottom, HardBottomAboveTheSandIsCutBackToIt) {
  StatePtr s = new_state();
  s->HRMS1 = 0.0;  // NSMOOTH = 1
  profile(*s, 1.0, {{0, -2, 0.01}, {20.3, 2, 0.01}});
  hard_bottom(*s, {{0, -2}, {10, -1}, {20.3, 5}});
  BOTTOM(*s);
  EXPECT_DOUBLE_EQ(s->ZPRAW[11], -1.0);
  EXPECT_DOUBLE_EQ(s->ZP[11], (s->ZPRAW[10] + s->ZPRAW[11] + s->ZPRAW[12]) / 3.0);
  EXPECT_DOUBLE_EQ(s->HPERM[11], s->ZB[11] - s->ZP[11]);
  EXPECT_GT(s->HPERM[11], 0.0);
  // near x = 20 the hard bottom rises above the sand
  EXPECT_EQ(s->HPERM[20], 0.0);
  EXPECT_EQ(s->ZP[20], s->ZB[20]);
  EXPECT_EQ(s->HPERM[1], 0.0);
  EXPECT_EQ(s->ILWALL, 1);  // last hard segment rises steeper than TANPHI = 0
}

TEST(Bottom, LandwardWallFlagComparesWithTheFrictionSlope) {
  for (double tanphi : {0.5, 0.7}) {
    StatePtr s = new_state();
    s->IPROFL = 1;
    s->ISEDAV = 1;
    s->TANPHI = tanphi;
    s->NPINP = 3;
    profile(*s, 1.0, {{0, -2, 0.01}, {20.3, 2, 0.01}});
    s->XPINP[1] = 0, s->ZPINP[1] = -2;
    s->XPINP[2] = 10, s->ZPINP[2] = -3;
    s->XPINP[3] = 20, s->ZPINP[3] = 3;  // slope 0.6
    BOTTOM(*s);
    EXPECT_EQ(s->ILWALL, tanphi < 0.6 ? 1 : 0) << tanphi;
  }
}

}  // namespace
