// Test states for the hydrodynamics: the constants as the parameter set-up
// stores them and simple profiles built directly on the grid arrays.
#pragma once

#include <cmath>
#include <functional>
#include <numbers>

#include "model/hydro/hydro.h"

namespace hydro_test {

inline void set_constants(ModelState& s) {
  s.GACC = 9.81;
  s.PI = 3.14159;
  s.PI2 = 6.28318;
  s.RT2 = std::sqrt(2.0);
  s.RT8 = std::sqrt(8.0);
  s.RTG1 = std::sqrt(2.0 / 3.14159);
  s.RTG2 = 2.0 * s.RTG1;
}

// Record 1 with period T (s), rms height Hrms (m) and angle (deg) at node 1.
inline void set_waves(ModelState& s, double T, double Hrms, double angle = 0.0) {
  s.TPER = T;
  s.HRMS1 = Hrms;
  s.WANG1 = angle;
  s.IOBL = angle == 0.0 ? 0 : 1;
  s.WK0 = s.PI2 * s.PI2 / (s.GACC * s.TPER * s.TPER);
}

// Grid of JMAX nodes DX apart with bottom z(x), friction factor 2*FB2, still
// water level swl for record 1; still-water depths, shoreline node, slopes
// and the highest node (of equal heights the most landward) as the grid and
// time-loop set-up leave them.
inline void set_profile(ModelState& s, int JMAX, double DX, const std::function<double(double)>& z,
                        double FB2, double swl = 0.0) {
  s.JMAX = JMAX;
  s.DX = DX;
  s.SWLBC[1] = swl;
  for (int j = 1; j <= JMAX; ++j) {
    s.XB[j] = (j - 1) * DX;
    s.ZB[j] = z(s.XB[j]);
    s.FB2[j] = FB2;
  }
  s.BSLOPE[1] = (s.ZB[2] - s.ZB[1]) / DX;
  for (int j = 2; j < JMAX; ++j) s.BSLOPE[j] = (s.ZB[j + 1] - s.ZB[j - 1]) / (2.0 * DX);
  s.BSLOPE[JMAX] = (s.ZB[JMAX] - s.ZB[JMAX - 1]) / DX;
  s.JSWL = JMAX;
  bool found = false;
  for (int j = 1; j <= JMAX; ++j) {
    s.HSTILL[j] = swl - s.ZB[j];
    if (!found && s.HSTILL[j] < 0.0) {
      s.JSWL = j;
      found = true;
    }
  }
  s.RCREST = s.ZB[1];
  s.JCREST = 1;
  for (int j = 2; j <= JMAX; ++j)
    if (s.ZB[j] >= s.RCREST) {
      s.RCREST = s.ZB[j];
      s.JCREST = j;
    }
  s.JSL = JMAX;
  s.JSLM1 = JMAX - 1;
}

// Plane beach rising at slope m from z0 at x = 0.
inline std::function<double(double)> plane(double z0, double m) {
  return [=](double x) { return z0 + m * x; };
}

// kh from x tanh x = y by bisection, independent of the model's Newton solver.
inline double kh_bisect(double y) {
  double lo = 0.0, hi = y + 1.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (mid * std::tanh(mid) < y ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Group velocity of linear waves of period T at depth h (m/s).
inline double group_velocity(double T, double h, double g = 9.81) {
  const double w = 2.0 * std::numbers::pi / T;
  const double kh = kh_bisect(w * w * h / g);
  const double k = kh / h;
  return 0.5 * (1.0 + 2.0 * kh / std::sinh(2.0 * kh)) * w / k;
}

}  // namespace hydro_test
