#include "companion/netcdf/netcdf_storm.h"

#include <netcdf.h>

#include <string>
#include <vector>

#include "companion/netcdf/storm_values.h"

namespace companion {

namespace {

constexpr std::size_t TIME_CHUNK = 512;  // values of 512 output times per chunk

int define_var(DatasetSink& f, const std::string& name, std::vector<int> dims, const StormValue& v,
               const std::string& comment) {
  const int g = f.root();
  const int id = f.var(g, name, ValueType::Double, dims);
  if (!dims.empty()) f.chunks(g, id, {TIME_CHUNK});
  f.text(g, id, "long_name", v.long_name);
  f.text(g, id, "units", v.units);
  f.text(g, id, "comment", std::string(v.detail) + "; " + comment);
  f.fill(g, id, NC_FILL_DOUBLE);
  return id;
}

}  // namespace

void StormRecorder::start(const ModelState& s, double shift) {
  shift_ = shift;
  const auto values = storm_all_values();
  wanted_.assign(values.size(), false);
  time_vars_.assign(values.size(), -1);
  run_vars_.assign(values.size(), -1);
  for (std::size_t k = 0; k < values.size(); ++k) {
    wanted_[k] = storm_value_wanted(values[k], s);
  }
}

bool StormRecorder::has_value(std::size_t k, const ModelState& s) const {
  const StormValue& v = storm_all_values()[k];
  return v.value(s, s.SUMMARY.REC).has_value() || v.value(s, s.SUMMARY.RUN).has_value();
}

void StormRecorder::define(DatasetSink& f, int time_dim, std::size_t k) {
  const StormValue& v = storm_all_values()[k];
  const std::string name = v.name;
  time_vars_[k] = v.per_record
                      ? define_var(f, "record_" + name, {time_dim}, v,
                                   "over the record of the output time, from its start to the output time")
                      : define_var(f, name, {time_dim}, v, "from the start of the run to the output time");
  run_vars_[k] = define_var(f, "run_" + name, {}, v, "whole run, from its start to the latest output time");
}

void StormRecorder::put(DatasetSink& f, std::size_t t, const ModelState& s) const {
  const auto values = storm_all_values();
  const double fill = NC_FILL_DOUBLE;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (time_vars_[k] < 0) continue;
    const double add = values[k].position ? shift_ : 0.0;
    const auto now_value = values[k].value(s, s.SUMMARY.REC);
    const auto run_value = values[k].value(s, s.SUMMARY.RUN);
    const double now = now_value ? *now_value + add : fill;
    const double run = run_value ? *run_value + add : fill;
    f.put_at(f.root(), time_vars_[k], t, now);
    f.put_all(f.root(), run_vars_[k], {run});
  }
}

}  // namespace companion
