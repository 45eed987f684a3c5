#include <gtest/gtest.h>

#include <vector>

#include "model/input/input.h"

namespace {

// Runs INTERVAL for a series T(1..N+1), V(1..N+1) over the record ends of
// `s`; returns OUT(1..NTIME) (element 0 unused).
std::vector<double> run(ModelState& s, std::vector<double> T, std::vector<double> V) {
  T.insert(T.begin(), 0.0);
  V.insert(V.begin(), 0.0);
  std::vector<double> out(static_cast<std::size_t>(s.NTIME) + 1, -99.0);
  INTERVAL(s, static_cast<int>(T.size()) - 2, T.data(), V.data(), out.data());
  return out;
}

void records(ModelState& s, std::vector<double> ends) {
  s.NTIME = static_cast<int>(ends.size());
  s.TIMEBC[0] = 0.0;
  for (std::size_t i = 0; i < ends.size(); ++i) s.TIMEBC[i + 1] = ends[i];
}

TEST(Interval, OneIntervalSeriesOverThreeRecords) {
  StatePtr s = new_state();
  records(*s, {1000, 2000, 4000});
  const auto out = run(*s, {0, 4000}, {0, 8});  // interpolant 0, 2, 4, 8 at the record ends
  EXPECT_DOUBLE_EQ(out[1], 1.0);
  EXPECT_DOUBLE_EQ(out[2], 3.0);
  EXPECT_DOUBLE_EQ(out[3], 6.0);
}

TEST(Interval, EqualCountsAverageNeighbouringPoints) {
  StatePtr s = new_state();
  records(*s, {1000, 2000, 4000});
  const auto out = run(*s, {0, 1000, 2000, 4000}, {1, 3, 2, 6});
  EXPECT_DOUBLE_EQ(out[1], 2.0);
  EXPECT_DOUBLE_EQ(out[2], 2.5);
  EXPECT_DOUBLE_EQ(out[3], 4.0);
}

TEST(Interval, DifferentCountsInterpolateInsideSegments) {
  StatePtr s = new_state();
  records(*s, {1000, 2000, 4000});
  // at 1000: 2/3 of the way to 6 -> 4; at 2000: 0.2 of the way from 6 to 8 -> 6.4
  const auto out = run(*s, {0, 1500, 4000}, {0, 6, 8});
  EXPECT_DOUBLE_EQ(out[1], 2.0);
  EXPECT_DOUBLE_EQ(out[2], 5.2);
  EXPECT_DOUBLE_EQ(out[3], 7.2);
}

TEST(Interval, SingleRecordUsesTheEndPointsOnly) {
  StatePtr s = new_state();
  records(*s, {4000});
  const auto out = run(*s, {0, 1000, 4000}, {2, 100, 4});
  EXPECT_DOUBLE_EQ(out[1], 3.0);
}

TEST(Interval, NoRecordsWritesNothing) {
  StatePtr s = new_state();
  records(*s, {});
  double T[] = {0, 0, 10}, V[] = {0, 1, 2}, out[] = {-1, -1};
  INTERVAL(*s, 1, T, V, out);
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(out[1], -1.0);
}

TEST(Interval, ScratchKeepsAnEndNoSegmentHolds) {
  StatePtr s = new_state();
  records(*s, {1000, 2000, 4000});
  run(*s, {0, 4000}, {0, 8});  // leaves P(2) = 4
  // a series that ends before 2000 finds no segment for that record end
  const auto out = run(*s, {0, 1500}, {10, 10});
  EXPECT_DOUBLE_EQ(out[2], 0.5 * (10 + 4));
  EXPECT_DOUBLE_EQ(out[3], 0.5 * (4 + 10));
}

}  // namespace
