// The model engine: one complete run in the working folder.
#pragma once

#include "model/state/model_state.h"
#include "model/state/run_files.h"

// Opens infile, ODOC, OBPROF and OSETUP in the working folder, reads and
// checks the input, builds the grid and runs every record. Throws Stop when a
// model check ends the run (message for standard output) and InputError when
// a file or field cannot be read. The state must be fresh (new_state()).
void VORLAX_RUNUP(ModelState& s, RunFiles& f);
