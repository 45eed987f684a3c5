#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "model/sediment/node_array.h"

namespace {

class NodeArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { s_ = new_state(); }
  StatePtr s_;
};

TEST_F(NodeArrayTest, SmoothWindowShrinksAtEnds) {  // N = 5, NSMOOTH = 3: half-widths 0 1 2 1 0
  s_->NSMOOTH = 3;
  std::vector<double> in{0, 0, 0, 5, 0, 0}, out(6, -1.0);
  SMOOTH(*s_, 5, in, out);
  EXPECT_DOUBLE_EQ(out[1], 0.0);
  EXPECT_DOUBLE_EQ(out[2], 5.0 / 3);
  EXPECT_DOUBLE_EQ(out[3], 1.0);
  EXPECT_DOUBLE_EQ(out[4], 5.0 / 3);
  EXPECT_DOUBLE_EQ(out[5], 0.0);
  EXPECT_DOUBLE_EQ(out[0], -1.0);  // node 0 is never written
}

TEST_F(NodeArrayTest, SmoothDegenerateWindowsCopy) {
  std::vector<double> in{0, 3, 1, 4, 1, 5}, out(6, 0.0);
  s_->NSMOOTH = 0;
  SMOOTH(*s_, 5, in, out);
  EXPECT_EQ(out, in);
  s_->NSMOOTH = 4;
  std::vector<double> one(6, 0.0);
  SMOOTH(*s_, 1, in, one);
  EXPECT_DOUBLE_EQ(one[1], 3.0);
  EXPECT_DOUBLE_EQ(one[2], 0.0);
  std::vector<double> none(6, 7.0);
  SMOOTH(*s_, 0, in, none);
  EXPECT_DOUBLE_EQ(none[1], 7.0);
}

TEST_F(NodeArrayTest, SmoothKeepsLinearArray) {
  s_->NSMOOTH = 7;
  std::vector<double> in(101), out(101);
  for (int j = 1; j <= 100; ++j) in[j] = 0.25 * j - 3.0;
  SMOOTH(*s_, 100, in, out);
  for (int j = 1; j <= 100; ++j) EXPECT_NEAR(out[j], in[j], 1e-12) << "node " << j;
}

TEST_F(NodeArrayTest, SmoothInPlaceMatchesSmoothOfCopy) {
  s_->NSMOOTH = 2;
  for (int j = 1; j <= 9; ++j) s_->H[j] = (j * 37) % 11;
  std::vector<double> in(s_->H.begin(), s_->H.begin() + 10), want(10);
  SMOOTH(*s_, 9, in, want);
  s_->H[10] = 99.0;
  SMOOTH_IN_PLACE(*s_, 9, s_->H);
  for (int j = 1; j <= 9; ++j) EXPECT_DOUBLE_EQ(s_->H[j], want[j]);
  EXPECT_DOUBLE_EQ(s_->H[10], 99.0);
}

// The window sums of neighbouring nodes are formed side by side; every output
// must still be the plain left-to-right sum of its window, bit for bit.
TEST_F(NodeArrayTest, SmoothMatchesPlainWindowSumsBitForBit) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mag(-30.0, 30.0);
  auto reference = [](int N, int NS, const std::vector<double>& in, std::vector<double>& out) {
    for (int j = 1; j <= N; ++j) {
      const int h = std::min({NS, j - 1, N - j});
      double sum = 0.0;
      for (int k = j - h; k <= j + h; ++k) sum += in[k];
      out[j] = sum / static_cast<double>(2 * h + 1);
    }
  };
  struct Case { int N, NS; };
  for (const Case c : {Case{1, 3}, Case{2, 0}, Case{7, 3}, Case{8, 3}, Case{17, 1}, Case{40, 0}, Case{40, 19},
                       Case{41, 20}, Case{200, 9}, Case{203, 11}, Case{1000, 41}, Case{9, -1}}) {
    std::vector<double> in(c.N + 2);
    // magnitudes spread over many binades so that rounding depends on order
    for (double& v : in) v = std::ldexp(mag(rng), static_cast<int>(rng() % 40) - 20);
    if (c.N >= 3) in[2] = -0.0;
    std::vector<double> want(c.N + 2, 0.5), got(c.N + 2, 0.5);
    s_->NSMOOTH = c.NS;
    reference(c.N, c.NS, in, want);
    SMOOTH(*s_, c.N, in, got);
    EXPECT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(double)), 0)
        << "N = " << c.N << ", NSMOOTH = " << c.NS;
  }
}

TEST(Join, GapIsBridgedLinearly) {
  std::vector<double> A{0, 1, 2, 0, 0, 0, 0, 9}, B{0, 0, 0, 0, 0, 6, 7, 8};
  JOIN(A, 2, B, 5, 6);  // D = 3
  EXPECT_DOUBLE_EQ(A[3], 2.0 * 2 / 3 + 6.0 * 1 / 3);
  EXPECT_DOUBLE_EQ(A[4], 2.0 * 1 / 3 + 6.0 * 2 / 3);
  EXPECT_DOUBLE_EQ(A[5], 6.0);
  EXPECT_DOUBLE_EQ(A[6], 7.0);
  EXPECT_DOUBLE_EQ(A[7], 9.0);  // above M: kept
}

TEST(Join, TouchingAndOverlappingZones) {
  {  // J = K: node K averaged, B beyond
    std::vector<double> A{0, 1, 2, 3, 0}, B{0, 0, 0, 5, 6};
    JOIN(A, 3, B, 3, 4);
    EXPECT_DOUBLE_EQ(A[3], 4.0);
    EXPECT_DOUBLE_EQ(A[4], 6.0);
  }
  {  // J = K-1: K takes B(K), nothing else bridged
    std::vector<double> A{0, 1, 2, 0, 0}, B{0, 0, 0, 5, 6};
    JOIN(A, 2, B, 3, 4);
    EXPECT_DOUBLE_EQ(A[2], 2.0);
    EXPECT_DOUBLE_EQ(A[3], 5.0);
    EXPECT_DOUBLE_EQ(A[4], 6.0);
  }
  {  // overlap K..J averaged
    std::vector<double> A{0, 1, 2, 4, 8, 0}, B{0, 0, 4, 6, 10, 12};
    JOIN(A, 4, B, 2, 5);
    EXPECT_DOUBLE_EQ(A[1], 1.0);
    EXPECT_DOUBLE_EQ(A[2], 3.0);
    EXPECT_DOUBLE_EQ(A[3], 5.0);
    EXPECT_DOUBLE_EQ(A[4], 9.0);
    EXPECT_DOUBLE_EQ(A[5], 12.0);
  }
}

TEST_F(NodeArrayTest, TaperFallsToZero) {
  s_->NTAPER = 1;
  std::vector<double> A{0, 4, 8, 9, 9, 9};
  TAPER(*s_, 3, 5, A);
  EXPECT_DOUBLE_EQ(A[2], 8.0);
  EXPECT_DOUBLE_EQ(A[3], 4.0);
  EXPECT_DOUBLE_EQ(A[4], 0.0);
  EXPECT_DOUBLE_EQ(A[5], 0.0);

  s_->NTAPER = 3;
  std::vector<double> B{0, 8, 9, 9, 9};
  TAPER(*s_, 2, 3, B);  // cut at N
  EXPECT_DOUBLE_EQ(B[2], 6.0);
  EXPECT_DOUBLE_EQ(B[3], 4.0);
  EXPECT_DOUBLE_EQ(B[4], 9.0);

  std::vector<double> C{0, 8, 9, 9};
  TAPER(*s_, 4, 3, C);  // J0 = N+1 changes nothing
  EXPECT_EQ(C, (std::vector<double>{0, 8, 9, 9}));
}

}  // namespace
