// Profile change of one time step: sediment continuity with Lax-Wendroff
// diffusion, a celerity-limited time step, smoothing, a volume balance over the
// profile and the hard-bottom limit.
#include <algorithm>
#include <cmath>

#include "model/sediment/node_array.h"
#include "model/sediment/sediment.h"

namespace {

constexpr double CMAX_MIN = 0.001;   // smallest bed celerity of the time step limit (m/s)
constexpr double FLAT_RATIO = 0.1;   // elevation differences up to this times DX count as flat

// Change of the transport rate over the change of bottom elevation; zero where
// the bottom is flat over the difference.
double celerity(double dq, double dz, double flat) { return std::fabs(dz) <= flat ? 0.0 : dq / dz; }

// Volume of DZB over the profile: Simpson's rule over nodes 1..N with an even
// number of intervals, and a trapezoid for a last odd interval.
double simpson_volume(const ModelState& s) {
  const int JMAX = s.JMAX;
  const int N = (JMAX - 1) % 2 == 0 ? JMAX : JMAX - 1;
  double even = 0.0;
  for (int j = 2; j <= N - 1; j += 2) even += s.DZB[j];
  double odd = 0.0;
  for (int j = 3; j <= N - 2; j += 2) odd += s.DZB[j];
  double V = (s.DX / 3.0) * (s.DZB[1] + 4.0 * even + 2.0 * odd + s.DZB[N]);
  if (N == JMAX - 1) V += (s.DX / 2.0) * (s.DZB[JMAX - 1] + s.DZB[JMAX]);
  return V;
}

}  // namespace

void BEDCHG(ModelState& s, int IREC, int& LAST) {
  const int JMAX = s.JMAX;
  const double DX = s.DX;

  // continuity, dz/dt = -dq/dx by centred differences
  s.DZDT[1] = 0.0;
  s.DZDT[JMAX] = 0.0;
  for (int j = 2; j <= JMAX - 1; ++j) s.DZDT[j] = (s.QTOTXS[j - 1] - s.QTOTXS[j + 1]) / s.DX2;
  if (s.ILWALL == 2 && JMAX - 1 >= 2)  // nothing passes the exposed wall: one-sided before it
    s.DZDT[JMAX - 1] = (s.QTOTXS[JMAX - 2] - s.QTOTXS[JMAX - 1]) / DX;

  // bed celerity; the centred and one-sided differences share the threshold
  const double flat = FLAT_RATIO * DX;
  if (JMAX >= 2) {
    s.CBED[1] = celerity(s.QTOTXS[2] - s.QTOTXS[1], s.ZB[2] - s.ZB[1], flat);
    for (int j = 2; j <= JMAX - 1; ++j)
      s.CBED[j] = celerity(s.QTOTXS[j + 1] - s.QTOTXS[j - 1], s.ZB[j + 1] - s.ZB[j - 1], flat);
    s.CBED[JMAX] = celerity(s.QTOTXS[JMAX] - s.QTOTXS[JMAX - 1], s.ZB[JMAX] - s.ZB[JMAX - 1], flat);
  } else {
    s.CBED[1] = 0.0;
  }

  // at most half the record and a Courant number of one; the step
  // that would pass the record's end is cut to end on it
  double CMAX = CMAX_MIN;
  for (int j = 1; j <= JMAX; ++j) CMAX = std::max(CMAX, std::fabs(s.CBED[j]));
  const double tend = s.TIMEBC[IREC];
  s.DTSTEP = std::min(0.5 * (tend - s.TIMEBC[IREC - 1]), DX / CMAX);
  if (s.TIME + s.DTSTEP > tend) {
    LAST = 1;
    s.DTSTEP = tend - s.TIME;
  }
  const double DT = s.DTSTEP;

  // explicit change plus second-order numerical diffusion
  for (int j = 1; j <= JMAX; ++j) {
    s.DZRAW[j] = DT * s.DZDT[j];
    s.CDIF[j] = DT * DT * (s.CBED[j] * s.CBED[j]) / s.DXDX;
  }
  for (int j = 2; j <= JMAX - 1; ++j) {
    s.DZRAW[j] += 0.25 * ((s.CDIF[j] + s.CDIF[j + 1]) * (s.ZB[j + 1] - s.ZB[j]) -
                          (s.CDIF[j] + s.CDIF[j - 1]) * (s.ZB[j] - s.ZB[j - 1]));
  }

  // smoothing reads only the unsmoothed change
  SMOOTH(s, JMAX, s.DZRAW, s.DZB);

  // the profile gains what enters at node 1 less what leaves at JMAX;
  // the rule needs two intervals, so shorter profiles keep the smoothed change
  if (JMAX >= 3) {
    const double VT = DT * (s.QTOTXS[1] - s.QTOTXS[JMAX]);
    const double dzc = (VT - simpson_volume(s)) / (s.XB[JMAX] - s.XB[1]);
    for (int j = 1; j <= JMAX; ++j) s.DZB[j] += dzc;
  }

  // never below the hard bottom, after the balance on purpose
  if (s.ISEDAV == 1) {
    for (int j = 1; j <= JMAX; ++j)
      if (s.DZB[j] + s.HPERM[j] < 0.0) s.DZB[j] = -s.HPERM[j];
  }
}
