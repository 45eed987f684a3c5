#include "model/sediment/node_array.h"

#include <algorithm>
#include <cstring>

namespace {

// Window sum of IN over k = j-h..j+h, added from the seaward end on. Every
// output keeps this order (outputs depend on it to the last bit).
double window_sum(const double* IN, int j, int h) {
  double sum = 0.0;
  for (int k = j - h; k <= j + h; ++k) sum += IN[k];
  return sum;
}

// Nodes lo..hi all have the full half-width h. The sums of eight
// neighbouring nodes are formed side by side in pairs of lanes, each lane
// still adding its window term by term in window order, so the chains run in
// parallel and every result is the one the plain loop gives.
typedef double Pair __attribute__((vector_size(2 * sizeof(double))));

Pair load_pair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void store_pair(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

void smooth_interior(const double* IN, double* OUT, int lo, int hi, int h) {
  const double width = static_cast<double>(2 * h + 1);
  const Pair widths = {width, width};
  int j = lo;
  for (; j + 7 <= hi; j += 8) {
    Pair a0 = {0.0, 0.0}, a1 = a0, a2 = a0, a3 = a0;
    for (const double* q = IN + (j - h); q <= IN + (j + h); ++q) {
      a0 += load_pair(q);
      a1 += load_pair(q + 2);
      a2 += load_pair(q + 4);
      a3 += load_pair(q + 6);
    }
    store_pair(OUT + j, a0 / widths);
    store_pair(OUT + j + 2, a1 / widths);
    store_pair(OUT + j + 4, a2 / widths);
    store_pair(OUT + j + 6, a3 / widths);
  }
  for (; j <= hi; ++j) OUT[j] = window_sum(IN, j, h) / width;
}

}  // namespace

void SMOOTH(const ModelState& s, int N, std::span<const double> IN, std::span<double> OUT) {
  if (N <= 0) return;
  const double* in = IN.data();
  double* out = OUT.data();
  const int NS = s.NSMOOTH;
  // nodes 1..NS and N-NS+1..N have shrunken windows; those between the full one
  const int lo = NS + 1;
  const int hi = N - NS;
  auto edge = [&](int j) {
    const int h = std::min({s.NSMOOTH, j - 1, N - j});
    out[j] = window_sum(in, j, h) / static_cast<double>(2 * h + 1);
  };
  if (NS < 0 || lo > hi) {
    for (int j = 1; j <= N; ++j) edge(j);
    return;
  }
  for (int j = 1; j < lo; ++j) edge(j);
  smooth_interior(in, out, lo, hi, NS);
  for (int j = hi + 1; j <= N; ++j) edge(j);
}

void JOIN(std::span<double> A, int J, std::span<const double> B, int K, int M) {
  if (J < K) {
    const double D = static_cast<double>(K - J);
    for (int k = J + 1; k <= K; ++k)
      A[k] = A[J] * static_cast<double>(K - k) / D + B[K] * static_cast<double>(k - J) / D;
    for (int k = K + 1; k <= M; ++k) A[k] = B[k];
  } else {
    for (int k = K; k <= J; ++k) A[k] = (A[k] + B[k]) / 2.0;
    for (int k = J + 1; k <= M; ++k) A[k] = B[k];
  }
}

void TAPER(const ModelState& s, int J0, int N, std::span<double> A) {
  const double v = A[J0 - 1];
  const double d = v / static_cast<double>(s.NTAPER + 1);
  for (int i = 1; i <= s.NTAPER && J0 + i - 1 <= N; ++i) A[J0 + i - 1] = v - static_cast<double>(i) * d;
  for (int k = J0 + s.NTAPER; k <= N; ++k) A[k] = 0.0;
}

void SMOOTH_IN_PLACE(ModelState& s, int N, std::span<double> A) {
  if (N <= 0) return;
  std::memcpy(&s.SCRATCH[1], &A[1], sizeof(double) * static_cast<std::size_t>(N));
  SMOOTH(s, N, s.SCRATCH, A);
}
