#include "companion/netcdf_storm.h"

#include <netcdf.h>

#include <string>

#include "companion/storm_values.h"

namespace companion {

namespace {

constexpr std::size_t TIME_CHUNK = 512;  // values of 512 output times per chunk

void put_text(const NcFile& f, int varid, const char* name, const std::string& value) {
  f.check(nc_put_att_text(f.id(), varid, name, value.size(), value.c_str()), name);
}

int define_var(const NcFile& f, const std::string& name, int ndims, const int* dim, const StormValue& v,
               const std::string& comment) {
  int id = -1;
  f.check(nc_def_var(f.id(), name.c_str(), NC_DOUBLE, ndims, dim, &id), v.name);
  if (ndims == 1) {
    const std::size_t chunk = TIME_CHUNK;
    f.check(nc_def_var_chunking(f.id(), id, NC_CHUNKED, &chunk), "chunking");
  }
  put_text(f, id, "long_name", v.long_name);
  put_text(f, id, "units", v.units);
  put_text(f, id, "comment", std::string(v.detail) + "; " + comment);
  const double fill = NC_FILL_DOUBLE;
  f.check(nc_def_var_fill(f.id(), id, 0, &fill), "fill value");
  return id;
}

}  // namespace

void StormRecorder::start(const ModelState& s) {
  const auto values = storm_values();
  wanted_.assign(values.size(), false);
  time_vars_.assign(values.size(), -1);
  run_vars_.assign(values.size(), -1);
  for (std::size_t k = 0; k < values.size(); ++k) {
    const StormValue& v = values[k];
    wanted_[k] = v.in_netcdf && (v.per_record ? s.IOVER == 1 : s.IPROFL == 1);
  }
}

bool StormRecorder::has_value(std::size_t k, const ModelState& s) const {
  const StormValue& v = storm_values()[k];
  return v.value(s, s.SUMMARY.REC).has_value() || v.value(s, s.SUMMARY.RUN).has_value();
}

void StormRecorder::define(const NcFile& f, int time_dim, std::size_t k) {
  const StormValue& v = storm_values()[k];
  const std::string name = v.name;
  time_vars_[k] = v.per_record
                      ? define_var(f, "record_" + name, 1, &time_dim, v,
                                   "over the record of the output time, from its start to the output time")
                      : define_var(f, name, 1, &time_dim, v, "from the start of the run to the output time");
  run_vars_[k] = define_var(f, "run_" + name, 0, nullptr, v, "whole run, from its start to the latest output time");
}

void StormRecorder::put(const NcFile& f, std::size_t t, const ModelState& s) const {
  const auto values = storm_values();
  const double fill = NC_FILL_DOUBLE;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (time_vars_[k] < 0) continue;
    const double now = values[k].value(s, s.SUMMARY.REC).value_or(fill);
    const double run = values[k].value(s, s.SUMMARY.RUN).value_or(fill);
    f.check(nc_put_var1_double(f.id(), time_vars_[k], &t, &now), values[k].name);
    f.check(nc_put_var_double(f.id(), run_vars_[k], &run), values[k].name);
  }
}

}  // namespace companion
