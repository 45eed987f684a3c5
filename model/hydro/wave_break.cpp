#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/hydro/hydro.h"
#include "model/hydro/node_stop.h"
#include "model/state/stop.h"

namespace {

// breaker ratio from the deep-water steepness, single precision widened
constexpr double GAMMA_BASE = 0.3f;    // 0.30000001192092896
constexpr double GAMMA_RANGE = 0.45f;  // 0.44999998807907104
constexpr double GAMMA_SCALE = 0.9f;   // 0.89999997615814209
constexpr double HM_SHAPE = 0.88;      // shape factor of the breaker height
constexpr double ALL_BREAKING = 0.99999;  // (Hr/Hm)**2 from which every wave breaks
constexpr double Q_TOL = 1e-6;            // largest change of Q that ends the Newton iteration
// Newton steps allowed for Q. The iteration converges in a few steps for any
// 0 < b < 1 (halving keeps Q positive); reaching the cap means the wave
// height or the breaker height was not a usable number.
constexpr int Q_MAX_ITERATIONS = 1000;

using hydro_stop::number;

[[noreturn]] void fail(const ModelState& s, int J, const std::string& what) {
  hydro_stop::at_node("WAVE_BREAK", J, s.IREC, what);
}

}  // namespace

// Random-wave breaking at node J for mean depth h and rms wave height Hr (m):
// breaker-depth factor BRF(J), fraction of breaking waves QBRK(J) and
// breaking dissipation DBRK(J) (divided by rho g and by the wave period).
// Reads WKNUM, TNODE(J), COSTH(J), BSLOPE(J) and, for the computed breaker
// ratio (GAMMA < 0), the node-1 wave values and HRMS1.
void WAVE_BREAK(ModelState& s, int J, double h, double Hr) {
  s.BRF[J] = std::max(1.0, (s.PI2 / s.WKNUM) / h * s.BSLOPE[J] * s.COSTH[J] / 3.0);

  double gamma = s.GAMMA;
  if (s.GAMMA < 0.0) {
    // deep-water wave height estimated by deshoaling and derefracting node 1
    const double C0 = s.GACC * s.TPER / s.PI2;
    const double sin0 = C0 * s.SINTH[1] / s.CPH[1];
    if (!(std::abs(sin0) <= 1.0)) {
      STOP("WAVE_BREAK: the wave angle " + number(s.WANG1) + " deg of record " + std::to_string(s.IREC) +
           " at the seaward boundary has no deep-water equivalent (C0*SINTH(1)/CPH(1) = " + number(sin0) +
           "), so the breaker ratio cannot be computed from it (GAMMA < 0)\n");
    }
    const double K = std::sqrt(s.CGRAT[1] * s.COSTH[1] * s.CPH[1] / (0.5 * C0 * std::cos(std::asin(sin0))));
    gamma = GAMMA_BASE + GAMMA_RANGE * std::tanh(GAMMA_SCALE * s.HRMS1 * K);
  }

  const double Hm = (HM_SHAPE / s.WKNUM) * std::tanh(gamma * s.WKNUM * h / HM_SHAPE);
  const double r = Hr / Hm;
  const double b = r * r;

  double Q;
  double Hd;  // height that sets the dissipation of a breaking wave
  if (b >= ALL_BREAKING) {
    Q = 1.0;
    Hd = Hr;
  } else if (b <= 0.0) {
    Q = 0.0;  // no waves: the limit of the root of 1 - Q + b ln Q = 0 as b -> 0
    Hd = Hm;
  } else {
    // Newton on 1 - Q + b ln Q = 0; halve Q instead of stepping to Q <= 0
    Q = 0.5 * b;
    for (int it = 1;; ++it) {
      double Qn = Q - (1.0 - Q + b * std::log(Q)) / (b / Q - 1.0);
      if (Qn <= 0.0) Qn = 0.5 * Q;
      const double change = std::abs(Qn - Q);
      Q = Qn;
      if (change <= Q_TOL) break;
      if (!std::isfinite(Q)) fail(s, J, "non-finite fraction of breaking waves");
      if (it >= Q_MAX_ITERATIONS)
        fail(s, J, "no convergence of the fraction of breaking waves after " + std::to_string(it) + " iterations");
    }
    Hd = Hm;
  }

  s.QBRK[J] = Q;
  s.DBRK[J] = 0.25 * s.BRF[J] * Q * (Hd * Hd) / s.TNODE[J];
}
