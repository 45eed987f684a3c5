// The storm summary values the companion program writes: one list, in one
// order, for the netCDF file, summary.csv and the table of `vorlax run`. A
// value is taken either from a stretch of the run (a record, or the whole
// run: runup and overtopping rates) or from the profile change since the
// start of the run.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "model/state/model_state.h"

namespace companion {

struct StormValue {
  const char* name;       // csv column; netCDF variable after "record_" or "run_"
  const char* units;      // netCDF units
  const char* long_name;  // at most 40 characters
  const char* detail;     // what the value is, for the netCDF comment
  bool per_record;        // a stretch value (record or whole run); false: the profile change so far
  bool in_netcdf;         // false: a copy in l/s per m, for the table and summary.csv
  // The value for `t` (ignored by profile values); none where the run does
  // not define it (no overtopping, no profile evolution, no shoreline or toe).
  std::optional<double> (*value)(const ModelState& s, const StormStats& t);
};

std::span<const StormValue> storm_values();

// The columns of summary.csv that describe a case's input, before its storm
// values: the number of records and the storm duration; the peak still water
// level, the peak Hrms and its Hm0 (sqrt(2)*Hrms) with the Tp and angle at
// that wave peak (of the records table, or of the wave and water level
// point series as read); D50 (mm, with profile evolution) and the options
// the model ran with, by their case-file names separated by blanks
// (wave_current_interaction only where the model kept it on: it switches
// it off for oblique waves).
inline constexpr int INPUT_COLUMNS = 9;

// summary.csv: the input columns, then the value columns, comma-separated,
// in the order above.
std::string storm_csv_header();
// The inputs and the whole-run values of `s` in those columns, blank where
// not defined.
std::string storm_csv_values(const ModelState& s);
// The inputs of `s`, the value columns left blank (a run that stopped
// during the computation: its input was read whole).
std::string storm_csv_inputs(const ModelState& s);
// As many empty columns (a case that stopped on its input or did not run).
std::string storm_csv_blanks();

}  // namespace companion
