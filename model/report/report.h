// The run report ODOC and the profile and setup files OBPROF and OSETUP.
#pragma once

#include <ostream>

#include "model/state/model_state.h"

// One output time: the input summary at TIME = 0 and the computed block to
// ODOC, and one block each to OBPROF and OSETUP. ODOC is flushed after the
// input summary, and the three files after the block.
void REPORT(ModelState& s, std::ostream& ODOC, std::ostream& OBPROF, std::ostream& OSETUP, int IREC,
            int ITEQO, int flag);

// Integral of F over nodes 1..N spaced DX apart (Simpson, trapezoid on an odd
// last interval).
void SIMPSON(int N, double DX, const double* F, double& RESULT);
