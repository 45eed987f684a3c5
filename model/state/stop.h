// How a run ends early. A model check that ends the run throws Stop with the
// exact text to print on standard output; a file that cannot be opened or a
// field that cannot be read throws InputError; an output file that cannot be
// written or closed throws WriteError. Only the program's main catches them:
// a run that ends early ends with a non-zero exit status.
#pragma once

#include <string>

struct Stop {
  std::string msg;  // lines to print on standard output, each ending in '\n'
  bool computing = false;  // thrown in the time loop, not by the input checks
};

struct InputError {
  std::string msg;  // one line for standard error, without the '\n'
};

struct WriteError {
  std::string msg;  // one line for standard error: the file and the system's reason
};

inline constexpr int EXIT_STOPPED = 1;      // a check of the input ended the run
inline constexpr int EXIT_INPUT_ERROR = 2;  // a file or field could not be read
inline constexpr int EXIT_WRITE_FAILED = 3; // an output file could not be written or closed
inline constexpr int EXIT_COMPUTATION_STOPPED = 4;  // a check during the computation ended the run

// The exit status of a run that ended with `stop`.
inline int exit_status(const Stop& stop) { return stop.computing ? EXIT_COMPUTATION_STOPPED : EXIT_STOPPED; }

[[noreturn]] inline void STOP(std::string msg) { throw Stop{std::move(msg)}; }
