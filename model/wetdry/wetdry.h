// Wet and dry zone landward of the wet-zone solution, the crest rates, and
// the overtopping summary.
#pragma once

#include <ostream>

#include "model/state/model_state.h"

// The wet and dry zone from JWD to JDRY, the crest rates QOTF (state) and QP.
void WETDRY(ModelState& s, int IREC, int ITEQO, double& QP);

// mode 0 (iteration): WETDRY, then the convergence test and relaxation of QO;
// flag is 0 when converged. mode 1 (writing): runup, overtopping, transmission
// and ponding results, written to odoc.
void OVERTOP(ModelState& s, int IREC, int ITEQO, int& flag, int mode, std::ostream* odoc);
