// Wet and dry zone landward of the wet-zone solution, the crest rates, and
// the overtopping summary.
#pragma once

#include <ostream>

#include "model/state/model_state.h"

// The wet and dry zone from JWD to JDRY of record IREC in pass ITEQO: the
// zone arrays (HWD, SIGWD, PWET, UMNWD, UWD, USWD, USEEPWD, VMWD, VSWD), JWD
// and H1 (fixed from the third pass on), JDRY, BWD and QNET, the combined
// overtopping and overflow rate QOTF (state) and the seepage rate QP at the
// crest (argument); with ponded water also QD and QM.
void WETDRY(ModelState& s, int IREC, int ITEQO, double& QP);

// Ratio S of the depth at a falling-limb node to the crest depth: the root of
// S - 1 - G + (1/S**2 - 1)*a2 = 0 by Newton from the start value in S. False
// when there is none the zone can use (a flat slope or no convergence).
bool falling_ratio(double G, double a2, double& S);

// mode 0 (iteration): WETDRY, then the convergence test and relaxation of QO;
// flag is 0 when converged, 1 when another pass is needed; the seepage rate is
// kept in s.QP. mode 1 (writing): runup statistics, overtopping probability
// and exceedance values, and the overtopping, runup, transmission and
// ponding sections written to odoc (nothing is written when odoc is null);
// with odoc, a transmission coefficient above 1 is counted in
// s.SUMMARY.WARN (NKTHIGH, KTMAX).
void OVERTOP(ModelState& s, int IREC, int ITEQO, int& flag, int mode, std::ostream* odoc);
