// Pieces of REPORT kept in their own files: the input summary written once at
// TIME = 0, and the OBPROF and OSETUP blocks of one output time.
#pragma once

#include <ostream>

#include "model/state/model_state.h"

// Options, parameters, time series and geometry as read, to ODOC. Each
// section appears only under its option; long tables show their first and
// last rows.
void write_input_summary(const ModelState& s, std::ostream& ODOC);

// One OBPROF block (every node) and one OSETUP block (to JR, JDRY or JMAX) for
// the output time TOUT. Between the two it smooths VSUSP over the OSETUP nodes
// and, with ILWALL > 0, raises ZB(JMAX) to ZP(JMAX); on ponded nodes it sets
// PWET to 1.
void write_profile_files(ModelState& s, std::ostream& OBPROF, std::ostream& OSETUP, double TOUT);
