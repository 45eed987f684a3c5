// The counts of the conditions a run met where the model's relations leave
// their range or a written value was mended (SUMMARY.WARN), as storm summary
// values for the netCDF file, summary.csv and the ensemble, and in words for
// the netCDF file's `run_warnings` attribute and the storm summary table.
#pragma once

#include <span>
#include <string>

#include "companion/netcdf/storm_values.h"
#include "model/state/model_state.h"

namespace companion {

// The warning counts, each a value since the start of the run (per_record
// false). Every kind needs the wet and dry zone: with overtopping (IOVER=1)
// each count is a number, 0 where the options cannot meet its condition;
// without it none is defined.
std::span<const StormValue> warning_values();

// The kinds of warning the run met, one line each in plain words with their
// counts ("unconverged overtopping iteration at 3 time steps (2 output
// times) ..."); empty when it met none. A wet and dry zone that was empty at
// a tenth of the time steps of profile change or fewer is not a warning.
std::string run_warnings_text(const RunWarnings& w);

}  // namespace companion
