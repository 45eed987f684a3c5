// Input and set-up: opening the files, reading and checking infile, turning
// point series into per-record values, building the grid and bottom, and the
// derived parameters.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "model/state/model_state.h"
#include "model/state/run_files.h"

// Opens infile (12-character blank-padded name, trailing blanks removed) for
// reading and creates or rewrites ODOC, OBPROF and OSETUP in the working
// folder. Throws InputError when a file cannot be opened.
void OPENER(RunFiles& f, const std::string& name);

// Reads infile top to bottom, echoes the comment lines to ODOC at once, runs
// the input checks (throws Stop with the message on a fatal one, writes the
// wind warning to the console), fills the per-record arrays, makes record 1
// current and closes infile. Throws InputError on a missing line or a field
// that is not a number.
void READIN(ModelState& s, RunFiles& f);

// The same reading from any stream: `in` holds the text of infile, the
// comment lines go to `odoc` and the wind warning to `console`. Messages of
// InputError name the input `name`. Leaves `in` open.
void READIN(ModelState& s, std::istream& in, std::ostream& odoc, std::ostream& console,
            const std::string& name = "infile");

// Point series (N intervals, T(1..N+1), V(1..N+1)) to one value per record,
// OUT(1..NTIME): the mean of the linear interpolant at the two record ends.
// Uses the scratch array P of the state.
void INTERVAL(ModelState& s, int N, const double* T, const double* V, double* OUT);

// Computational grid and bottom geometry from the input points. Throws Stop
// with the grid-size message when the grid would exceed NN nodes.
void BOTTOM(ModelState& s);

// Constants, the deep-water wave number of record 1, seepage coefficients and
// wet and dry zone parameters.
void PARAM(ModelState& s);
