// Sand transport rates and profile change of one time step.
#pragma once

#include "model/state/erfcc.h"
#include "model/state/model_state.h"

// Exceedance probability in the wet and dry zone: with probability of being
// wet P, spread coefficient A, mean velocity U and threshold velocity R, the
// probability that the velocity magnitude exceeds R; written to OUT.
void PWDEXC(double P, double A, double U, double R, double& OUT);

// Transport rates on the whole profile: probabilities of movement and
// suspension, suspended volume, cross-shore and (IOBL=1) longshore bedload and
// suspended load, and the total cross-shore rate QTOTX with its smoothed form
// QTOTXS. Also rewrites UMNWD and HOVFL in the wet and dry zone, and with
// ILWALL=2 the slopes BSLOPE at JMAX-1 and JMAX. BSLOP1/BSLOP2 are set only in
// the call at TIME = 0.
void SEDRATE(ModelState& s);

// Bottom change DZB and time step DTSTEP from QTOTXS; LAST = 1 when the step
// ends the record, else LAST is left as it is. ZB is not changed.
void BEDCHG(ModelState& s, int IREC, int& LAST);
