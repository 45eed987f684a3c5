// How a run ends early. A model check that ends the run throws Stop with the
// exact text to print on standard output; a file that cannot be opened or a
// field that cannot be read throws InputError. Only the program's main catches
// them: a stopped run ends with a non-zero exit status.
#pragma once

#include <string>

struct Stop {
  std::string msg;  // lines to print on standard output, each ending in '\n'
};

struct InputError {
  std::string msg;  // one line for standard error, without the '\n'
};

inline constexpr int EXIT_STOPPED = 1;     // a model check ended the run
inline constexpr int EXIT_INPUT_ERROR = 2; // a file or field could not be read

[[noreturn]] inline void STOP(std::string msg) { throw Stop{std::move(msg)}; }
