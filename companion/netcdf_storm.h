// The storm summary in the netCDF file: per output time the values of the
// record up to that time (record_<name>) and the profile change since the
// start (<name>), and the whole run up to the latest output time as scalars
// (run_<name>). Rate and runup values are in the file with overtopping
// (IOVER=1), profile values with profile evolution (IPROFL=1); the fill
// value stands where the run does not define a value.
#pragma once

#include <cstddef>
#include <vector>

#include "companion/nc_file.h"
#include "model/state/model_state.h"

namespace companion {

class StormRecorder {
 public:
  // Defines the variables; the file is in define mode.
  void define(const NcFile& f, int time_dim, const ModelState& s);
  // Writes output time t and the whole-run values so far.
  void put(const NcFile& f, std::size_t t, const ModelState& s) const;

 private:
  std::vector<int> time_vars_, run_vars_;  // per storm value, -1 when not in the file
};

}  // namespace companion
