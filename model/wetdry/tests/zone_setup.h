// Hand-built states for the wet and dry zone tests: the zone constants as the
// parameter set-up leaves them, a profile on a uniform grid, the shoreline,
// the crest and a wet-zone solution up to JR.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include "model/state/model_state.h"

namespace zone_setup {

// AWD = 2.0 (fixed bottom or permeable layer) or 1.6 (profile evolution on sand).
inline void constants(ModelState& s, double AWD, double HWDMIN) {
  s.PI = 3.14159;
  s.IOVER = 1;
  s.AWD = AWD;
  s.AGWD = 1.3293398267561234;
  s.AQWD = s.AGWD * AWD;
  s.BGWD = 1.0 + 0.232855625 * AWD * AWD;
  s.AWD2 = AWD * AWD;
  s.VWD = 0.8862265511707489 * AWD;
  s.HWDMIN = HWDMIN;
  s.EWD = 0.015;
  s.HRMS1 = 1.0;  // incident waves: every wet zone of these cases ends shallower than this
}

// Stone layer of porosity 0.4 and diameter 0.02 m.
inline void stone(ModelState& s) {
  const double n = 0.4, D = 0.02;
  s.IPRM = 1;
  s.NP = n;
  s.DN50 = D;
  s.ALSTA = 0.001 * (1 - n) * (1 - n) / ((n * D) * (n * D));
  s.BESTA1 = 5 * (1 - n) / (n * n * n * D);
  s.ALPHA = s.ALSTA / s.GACC;
  s.BETA1 = s.BESTA1 / s.GACC;
  s.ALPHA2 = s.ALPHA * s.ALPHA;
  s.BETA12 = 2 * s.BETA1;
  s.BETA14 = 4 * s.BETA1;
  s.WPM = (std::sqrt(s.ALPHA * s.ALPHA + 4 * s.BETA1) - s.ALPHA) / (2 * s.BETA1);
  s.EWD = 0.01;
}

// Nodes 1..JMAX spaced DX with bottom z(x) and half friction factor fb2.
inline void grid(ModelState& s, double DX, int JMAX, double fb2, const std::function<double(double)>& z) {
  s.DX = DX;
  s.JMAX = JMAX;
  s.JSL = JMAX;
  s.JSLM1 = JMAX - 1;
  for (int j = 1; j <= JMAX; ++j) {
    s.XB[j] = (j - 1) * DX;
    s.ZB[j] = z(s.XB[j]);
    s.FB2[j] = fb2;
  }
  s.BSLOPE[1] = (s.ZB[2] - s.ZB[1]) / DX;
  for (int j = 2; j < JMAX; ++j) s.BSLOPE[j] = (s.ZB[j + 1] - s.ZB[j - 1]) / (2 * DX);
  s.BSLOPE[JMAX] = (s.ZB[JMAX] - s.ZB[JMAX - 1]) / DX;
}

// Highest node, the landward one of equal maxima.
inline void crest(ModelState& s) {
  s.JCREST = 1;
  for (int j = 1; j <= s.JMAX; ++j)
    if (s.ZB[j] >= s.ZB[s.JCREST]) s.JCREST = j;
  s.RCREST = s.ZB[s.JCREST];
}

// Still water level of record 1 and the first dry node.
inline void shoreline(ModelState& s, double swl) {
  s.SWLBC[1] = swl;
  s.JSWL = s.JMAX;
  for (int j = 1; j <= s.JMAX; ++j) {
    s.HSTILL[j] = swl - s.ZB[j];
    if (s.HSTILL[j] < 0.0 && s.JSWL == s.JMAX) s.JSWL = j;
  }
}

// Wet-zone solution up to JR: still-water depth plus a uniform setup.
inline void wet_zone(ModelState& s, int JR, double setup) {
  s.JR = JR;
  for (int j = 1; j <= JR; ++j) s.H[j] = s.HSTILL[j] + setup;
}

// Beach of slope 1:10 from -2 m at x = 0 up to a crest zc, and a back slope
// of 1:5 landward of it.
inline std::function<double(double)> dune(double zc) {
  const double xc = (zc + 2.0) / 0.1;
  return [=](double x) { return x <= xc ? -2.0 + 0.1 * x : zc - 0.2 * (x - xc); };
}

}  // namespace zone_setup
