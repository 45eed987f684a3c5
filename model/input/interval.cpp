#include "model/input/input.h"

// Point series to record values. The interval ends TIMEBC(1..NTIME-1) are
// located in the series and the linear interpolant there is kept in the
// shared scratch P(0..NTIME); the value of record i is the mean of P at its
// two ends. P is never cleared: an interval end that lies in no segment keeps
// the value of an earlier call (the reader rejects such series beforehand).
void INTERVAL(ModelState& s, int N, const double* T, const double* V, double* OUT) {
  const int NTIME = s.NTIME;
  if (NTIME <= 0) return;
  if (NTIME == 1) {
    OUT[1] = 0.5 * (V[1] + V[N + 1]);
    return;
  }
  double* P = s.P.data();
  P[0] = V[1];
  P[NTIME] = V[N + 1];
  for (int i = 1; i <= NTIME - 1; ++i) {
    const double a = s.TIMEBC[i];
    for (int k = 1; k <= N; ++k) {
      if (T[k] <= a && a < T[k + 1]) {
        const double w = (a - T[k]) / (T[k + 1] - T[k]);
        P[i] = (1.0 - w) * V[k] + w * V[k + 1];
        break;
      }
    }
  }
  for (int i = 1; i <= NTIME; ++i) OUT[i] = 0.5 * (P[i - 1] + P[i]);
}
