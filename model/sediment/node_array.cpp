#include "model/sediment/node_array.h"

#include <algorithm>
#include <cstring>

void SMOOTH(const ModelState& s, int N, std::span<const double> IN, std::span<double> OUT) {
  if (N <= 0) return;
  for (int j = 1; j <= N; ++j) {
    const int h = std::min({s.NSMOOTH, j - 1, N - j});
    double sum = 0.0;
    for (int k = j - h; k <= j + h; ++k) sum += IN[k];  // keep this order: outputs depend on it
    OUT[j] = sum / static_cast<double>(2 * h + 1);
  }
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
