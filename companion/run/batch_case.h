// One case of `vorlax batch` in the companion program's engine.
#pragma once

#include "companion/batch/parallel_batch.h"

namespace companion {

// Runs the case in the working folder (the case's private folder, holding
// its infile) and returns the exit status VORLAX_Runup gives the same input.
// With job.text_files the model writes ODOC, OBPROF and OSETUP there as it
// runs; without, the engine runs on streams held in memory and the three
// files are written only when the run does not complete (stopped, or an
// input error), so that a completed case writes none. The netCDF file and
// the summary row go where the job says: the row holds the inputs and the
// storm values after a completed run, the inputs alone after a run stopped
// during the computation, and is not written otherwise.
int run_batch_case(const BatchCase& job);

}  // namespace companion
