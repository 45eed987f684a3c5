#include <algorithm>

#include "model/hydro/hydro.h"

// Ponded water in a runnel landward of the still-water shoreline: the pond
// level ZW (m) and its wetted nodes JXW..JX2, the seaward ridge crest RCREST,
// JCREST, and NOPOND (1 when there is no runnel). Between time steps the pond
// level follows the volume balance of inflow QO and outflow QM.
void POND_LEVEL(ModelState& s) {
  const int JMAX = s.JMAX;
  const int JSWL = s.JSWL;
  const auto& ZB = s.ZB;

  if (s.TIME > 0.0 && s.JXW < s.JX2) {
    s.ZW += (s.QO - s.QM) * s.DTSTEP / (s.XB[s.JX2] - s.XB[s.JXW]);
    s.ZW = std::min(s.ZW, ZB[JMAX]);
  }

  // highest backshore node, the most landward of equal heights
  int JB = JMAX;
  for (int M = JSWL + 1; M <= JMAX - 1; ++M)
    if (ZB[M] >= ZB[JB]) JB = M;

  // deepest local minimum below the pond level
  int JT = JMAX;
  for (int M = JSWL + 1; M <= JMAX - 1; ++M)
    if (ZB[M] <= ZB[M - 1] && ZB[M] < ZB[M + 1] && ZB[M] < ZB[JT] && ZB[M] < s.ZW) JT = M;

  if (JT != JMAX) {
    // highest local maximum seaward of the trough
    int JC = JSWL;
    bool crest = false;
    for (int M = JSWL + 1; M <= JT - 1; ++M) {
      if (ZB[M - 1] <= ZB[M] && ZB[M + 1] < ZB[M] && ZB[JC] < ZB[M]) {
        JC = M;
        s.JCREST = M;
        crest = true;
      }
    }
    if (crest) {
      s.RCREST = ZB[JC];
      s.ZW = std::min(s.ZW, s.RCREST);
      s.NOPOND = 0;
      s.JXW = JT - 1;
      for (int M = JC; M <= JT - 1; ++M) {
        if (ZB[M] <= s.ZW) {
          s.JXW = M;
          break;
        }
      }
      s.JX2 = JMAX;
      for (int M = JT; M <= JMAX - 1; ++M) {
        if (ZB[M] > s.ZW) {
          s.JX2 = M - 1;
          break;
        }
      }
      return;
    }
  }

  s.RCREST = ZB[JB];
  s.JCREST = JB;
  s.ZW = ZB[JSWL];
  s.NOPOND = 1;
  s.JXW = JSWL;
  s.JX2 = JMAX;
}
