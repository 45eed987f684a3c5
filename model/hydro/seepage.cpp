#include <cmath>

#include "model/hydro/hydro.h"

namespace {

constexpr double SEEP_AMPLITUDE = 1.9;  // weight of the oscillatory velocity in the resistance

}  // namespace

// Flow in the permeable layer of thickness HPERM(J) at node J, from the
// wave-induced gradient measure G and the mean hydraulic gradient I: standard
// deviation SSEEP(J) and mean USEEP(J) of the seepage velocity (m/s), flux
// QSEEP(J) (m2/s) and dissipation DSEEP(J) /(rho g). Resistance: laminar
// ALPHA, turbulent BETA1, inertial BETA2. Without a layer the velocities and
// the dissipation are zero and QSEEP(J) is left as it was.
void SEEPAGE(ModelState& s, int J, double G, double I) {
  const double A = s.HPERM[J];
  if (!(A > 0.0)) {
    s.USEEP[J] = 0.0;
    s.SSEEP[J] = 0.0;
    s.DSEEP[J] = 0.0;
    return;
  }
  const double alpha = s.ALPHA;
  const double beta = s.BETA1;
  const double gam = s.BETA2;
  const double T = s.TNODE[J];
  const double C = s.COSTH[J];

  const double a = SEEP_AMPLITUDE * beta;
  const double l = SEEP_AMPLITUDE * gam / T + alpha;
  const double S = (std::sqrt(4.0 * a * G + l * l) - l) / (2.0 * a);
  s.SSEEP[J] = S;
  const double m = s.RTG1 * (beta * S + gam / T);
  // the mean flow runs down the gradient and stays within half the oscillation
  double U = -I / ((1.0 + C * C) * m + alpha);
  if (U > 0.5 * S) U = 0.5 * S;
  if (U < -0.5 * S) U = -0.5 * S;
  s.USEEP[J] = U;
  s.QSEEP[J] = U * A;
  s.DSEEP[J] = A * (alpha * (S * S + U * U) + m * (2.0 * (S * S) + U * U * (1.0 + 2.0 * (C * C))));
}
