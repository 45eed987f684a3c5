// Output times of a netCDF file of `vorlax run` that hold values that are not
// finite (NaN or infinite; fill values are finite and do not count).
#pragma once

#include <string>
#include <vector>

#include "companion/netcdf/nc_file.h"

namespace companion {

// One line per such output time, in time order, naming the time (1-based, as
// the figures number it, and its value) and every variable along time with a
// value that is not finite there, e.g.
//   "output time 2 of 3 (t = 7200.0 s): non-finite values in eta, xr".
// Empty when every value is finite or the file has no time dimension.
std::vector<std::string> non_finite_times(const NcFile& f);

}  // namespace companion
