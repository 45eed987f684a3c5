// `vorlax run CASE`: the model engine run in-process on one case, with the
// model's own three files and a CF netCDF file of every output time.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace companion {

// Adds `run CASE` to the program's command line.
void add_run_command(CLI::App& app);

// How the netCDF file of a run is written.
struct RunSettings {
  std::string start;        // calendar start of the run as start_reference reads it; "" for none
  bool float32 = false;     // node arrays in single precision
  std::string institution;  // "" for the default attribute
  std::string references;   // "" for the default attribute
};

// Runs one case (see case_paths.h for where), changing the working folder of
// the process. Returns the exit status of VORLAX_Runup for the same input:
// 0, EXIT_STOPPED or EXIT_COMPUTATION_STOPPED after a model check (message on
// standard output), EXIT_INPUT_ERROR when a file or field cannot be read or the
// start time is not a time, or EXIT_WRITE_FAILED when an output file or the
// netCDF file cannot be written or closed (one message on standard error).
// SIGINT, SIGTERM or SIGHUP end the run after the time step under way: the
// files keep every output time written so far and the status is 128 + the
// signal number; a second signal ends the program at once. `command` goes
// into the history attribute of the netCDF file.
int run_case(const std::string& arg, const std::string& command, const RunSettings& settings = {});

}  // namespace companion
