#include <cmath>

#include "model/hydro/hydro.h"
#include "model/state/erfcc.h"

// Bottom stress and friction dissipation for Gaussian wave velocities of unit
// standard deviation plus the normalised mean velocities US (cross-shore) and
// VS (longshore), at node J: GBXF(J) = E[u |u|] and GFF(J) = E[|u|**3].
// Normal incidence evaluates the expectations exactly; oblique waves (c, sn:
// cosine and sine of the wave angle) use a form that holds for weak and
// strong currents.
void BOTTOM_STRESS(ModelState& s, int J, double c, double sn, double US, double VS) {
  if (s.IOBL == 0) {
    const double r = US / s.RT2;
    const double erfc_r = ERFCC(r);
    const double F = 1.0 - erfc_r;
    const double E = s.RTG1 * std::exp(-0.5 * (US * US));
    const double U2 = US * US;
    s.GBXF[J] = US * E + F * (U2 + 1.0);
    s.GFF[J] = US * (U2 + 3.0) * F + (U2 + 2.0) * E;
  } else {
    const double w = std::abs(c * VS - sn * US);
    const double p = US * c + VS * sn;
    const double q = US * US + VS * VS;
    s.GBXF[J] = s.RTG1 * (US + c * p) + US * w;
    s.GFF[J] = (1.0 + q) * w + s.RTG2 + s.RTG1 * (2.0 * (p * p) + q);
  }
}

// Longshore velocity V (normalised) from c V|V| + k V = b, k = (1 + sn**2) RTG1:
// the root of the sign of b, or 0 when the quadratic has no such root.
double SIGNED_ROOT(const ModelState& s, double c, double sn, double b) {
  const double k = (1.0 + sn * sn) * s.RTG1;
  if (b > 0.0) {
    const double rad = k * k + 4.0 * c * b;
    if (rad < 0.0) return 0.0;
    const double V = (std::sqrt(rad) - k) / (2.0 * c);
    return V < 0.0 ? 0.0 : V;
  }
  if (b < 0.0) {
    const double rad = k * k - 4.0 * c * b;
    if (rad < 0.0) return 0.0;
    const double V = (k - std::sqrt(rad)) / (2.0 * c);
    return V > 0.0 ? 0.0 : V;
  }
  return 0.0;
}
