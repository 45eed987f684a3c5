// The storm summary of the run (model/state/storm_summary.h), brought up to
// date after every time step.
#pragma once

#include "model/state/model_state.h"

// Called by the driver once per time step of record IREC, after the profile
// change and before the report. With IOVER=1 it first derives the runup
// statistics of the step (OVERTOP in writing mode, nothing written; the same
// values the report derives at an output time), then STORM_STEP.
void STORM_SUMMARY(ModelState& s, int IREC);

// Adds the step to the summary: the rates QO and QP and the runup R2P of the
// state over the step's length (DTSTEP with IPROFL=1, the whole record with a
// fixed bottom), and with IPROFL=1 the profile change of the bottom at the
// end of the step (ZB at TIME 0, ZB + DZB after it, as OBPROF shows it). The
// first step of the run (TIME 0) takes the start profile; the first step of a
// record starts its record values afresh. Changes only SUMMARY and ZBSTART.
void STORM_STEP(ModelState& s, int IREC);

// Mean of a rate over a stretch: the volume over the time covered; 0 when no
// time is covered.
inline double storm_mean(double volume, double span) { return span > 0.0 ? volume / span : 0.0; }
