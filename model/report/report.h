// The run report ODOC and the profile and setup files OBPROF and OSETUP.
#pragma once

#include "model/state/model_state.h"
#include "model/state/run_files.h"

// One output time: the input summary at TIME = 0, the computed block, and the
// OBPROF and OSETUP blocks.
void REPORT(ModelState& s, RunFiles& f, int IREC, int ITEQO, int flag);

// Integral of F over nodes 1..N spaced DX apart (Simpson, trapezoid on an odd
// last interval).
void SIMPSON(int N, double DX, const double* F, double& RESULT);
