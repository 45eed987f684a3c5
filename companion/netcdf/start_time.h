// The calendar start of a run, for the units of the netCDF time axis.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace companion {

struct StartTimeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a start time written as YYYY-MM-DD, YYYY-MM-DDTHH:MM or
// YYYY-MM-DDTHH:MM:SS (a blank may stand for the T), optionally followed by Z
// or a UTC offset +HH:MM, -HH:MM, +HHMM or +HH; without either the time is
// taken as UTC. Returns the same instant in UTC as "YYYY-MM-DD HH:MM:SS", the
// form that follows "seconds since " in the units of the time axis. Throws
// StartTimeError naming the text when it is not such a time.
std::string start_reference(std::string_view text);

}  // namespace companion
