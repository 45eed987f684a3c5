// The storm summary in the netCDF file: per output time the values of the
// record up to that time (record_<name>) and the profile change since the
// start (<name>), and the whole run up to the latest output time as scalars
// (run_<name>). Rate and runup values are in the file with overtopping
// (IOVER=1), profile values with profile evolution (IPROFL=1). A variable
// enters the file at the first output time that has a value of it (a run
// without a shoreline crossing has no shoreline variables); the fill value
// stands where the run does not define a value.
#pragma once

#include <cstddef>
#include <vector>

#include "companion/netcdf/dataset_sink.h"
#include "model/state/model_state.h"

namespace companion {

class StormRecorder {
 public:
  // The variables the run's options allow; none is defined yet. Positions
  // are written in the profile's chainage, model x plus `shift`.
  void start(const ModelState& s, double shift = 0.0);
  // Defines the variables that have their first value now; calls
  // enter_define_mode first when there is any.
  template <class EnterDefineMode>
  void define_new(DatasetSink& f, int time_dim, const ModelState& s, EnterDefineMode enter_define_mode) {
    for (std::size_t k = 0; k < wanted_.size(); ++k) {
      if (!wanted_[k] || time_vars_[k] >= 0 || !has_value(k, s)) continue;
      enter_define_mode();
      define(f, time_dim, k);
    }
  }
  // Writes output time t and the whole-run values so far.
  void put(DatasetSink& f, std::size_t t, const ModelState& s) const;

 private:
  bool has_value(std::size_t k, const ModelState& s) const;
  void define(DatasetSink& f, int time_dim, std::size_t k);

  double shift_ = 0.0;                     // chainage of model x = 0
  std::vector<bool> wanted_;               // per storm value, whether the options allow it
  std::vector<int> time_vars_, run_vars_;  // per storm value, -1 while not in the file
};

}  // namespace companion
