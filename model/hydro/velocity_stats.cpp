#include <cmath>

#include "model/hydro/hydro.h"

namespace {

// Velocity statistics at node j: standard deviations USD, VSD, the mean
// cross-shore current UMN that returns the onshore mass flux of waves and
// roller on top of the net flux QNET, and the ratios UMNR, VMNR.
void stats_at(ModelState& s, int j) {
  const double UT = s.CPH[j] * s.SIGOH[j];
  s.USD[j] = s.COSTH[j] * UT;
  s.QNET = s.QO;
  if (s.IPRM == 1) s.QNET = s.QO - s.HPERM[j] * s.USEEP[j];
  if (s.IDEDY == 1 && s.IJOINT == 0) s.QNET += s.QFILL[j];
  double U = -(s.USD[j] * s.GACC * s.SIGOH[j] * s.H[j] / s.CPH[j]) / s.CPH[j];
  if (s.IRLR == 1) U *= 1.0 + s.CPH[j] * s.RQF[j] / (s.GACC * (s.SIGMA[j] * s.SIGMA[j]));
  s.UMN[j] = U + s.QNET / s.H[j];
  s.UMNR[j] = s.UMN[j] / UT;
  if (s.IOBL == 1) {
    s.VSD[j] = std::abs(s.SINTH[j]) * UT;
    s.VMNR[j] = s.VMN[j] / UT;
  }
}

}  // namespace

// Velocity statistics on the wet-zone nodes 1..JR and, when the landward
// water body was marched (ISEG2 = 1), on its nodes JSL..JSEGEND. Leaves QNET
// at the value of the last node.
void VELOCITY_STATS(ModelState& s) {
  for (int j = 1; j <= s.JR; ++j) stats_at(s, j);
  if (s.ISEG2 == 1)
    for (int j = s.JSL; j <= s.JSEGEND; ++j) stats_at(s, j);
}
