// The model engine: one complete run, in the working folder or on streams.
#pragma once

#include "model/state/model_state.h"
#include "model/state/run_files.h"

#include <istream>
#include <ostream>

// Called by the engine while it runs; the state must not be changed.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Right after the report of an output time (TOUT in the state).
  virtual void output_time(const ModelState& s, int IREC) = 0;
  // After every time step (progress of long runs).
  virtual void time_step(const ModelState& /*s*/, int /*IREC*/) {}
};

// Opens infile, ODOC, OBPROF and OSETUP in the working folder, reads and
// checks the input, builds the grid and runs every record. Throws Stop when a
// model check ends the run (message for standard output; `computing` set when
// it came from the time loop), InputError when a file or field cannot be read
// and WriteError when a write to an output file fails (each output time is
// flushed and checked). The three outputs stay open: the caller closes them
// with f.close_outputs(). The state must be fresh (new_state()). The
// observer, when given, sees every output time and time step.
void VORLAX_RUNUP(ModelState& s, RunFiles& f, RunObserver* observer = nullptr);

// The text of one run held by the caller: the input and the three outputs as
// streams, and the model's console messages.
struct RunStreams {
  std::istream& infile;
  std::ostream& ODOC;
  std::ostream& OBPROF;
  std::ostream& OSETUP;
  std::ostream& console;
  std::ostream* warnings = nullptr;  // the reader's warnings about the layout of infile and the run's
                                     // warnings where the relations leave their range, or none
};

// The same run on streams: no file is opened and the working folder is not
// used, so that runs on different states can go on in parallel threads.
// Throws as above; WriteError names the first output stream that went bad.
void VORLAX_RUNUP(ModelState& s, RunStreams& io, RunObserver* observer = nullptr);
