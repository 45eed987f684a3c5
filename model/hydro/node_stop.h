// Messages of the hydrodynamic routines when a run cannot go on at a node.
#pragma once

#include <cstdio>
#include <string>

#include "model/state/stop.h"

namespace hydro_stop {

// A value as the messages print it (six significant digits).
inline std::string number(double v) {
  char t[32];
  std::snprintf(t, sizeof t, "%.6g", v);
  return t;
}

// Ends the run: "<routine>: <what> at node <J> in record <IREC>".
[[noreturn]] inline void at_node(const char* routine, int J, int IREC, const std::string& what) {
  STOP(std::string(routine) + ": " + what + " at node " + std::to_string(J) + " in record " + std::to_string(IREC) +
       "\n");
}

}  // namespace hydro_stop
