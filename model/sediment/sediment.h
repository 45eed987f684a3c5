// Sand transport rates and profile change of one time step.
#pragma once

#include "model/state/model_state.h"

double ERFCC(double x);
void PWDEXC(double P, double A, double U, double R, double& OUT);
// Transport rates on the whole profile.
void SEDRATE(ModelState& s);
// Bottom change DZB and time step DTSTEP; LAST = 1 when the step ends the record.
void BEDCHG(ModelState& s, int IREC, int& LAST);
