// The arrays a run records hold what its netCDF file holds: the same groups,
// dimensions, variables, types, attributes, fill values and values, the
// variables that enter at a later output time (their earlier times fill)
// included; on every stored case, the stopping ones too.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "companion/netcdf/netcdf_recorder.h"
#include "model/driver/vorlax_runup.h"
#include "model/state/model_state.h"
#include "model/state/stop.h"
#include "tests/stored_cases.h"

namespace fs = std::filesystem;
using namespace companion;

namespace {

// Runs one case with the recorder; a stop leaves the output times before it.
void run(const std::string& infile, NetcdfRecorder& recorder) {
  std::istringstream in(infile);
  std::ostringstream odoc, obprof, osetup, console;
  RunStreams io{in, odoc, obprof, osetup, console};
  StatePtr s = new_state();
  std::string status = RUN_STATUS_COMPLETED;
  try {
    VORLAX_RUNUP(*s, io, &recorder);
  } catch (const Stop& stop) {
    status = stop.msg;
  }
  recorder.finish(status);
}

std::string text_att(int g, int v, const char* name) {
  std::size_t len = 0;
  EXPECT_EQ(nc_inq_attlen(g, v, name, &len), NC_NOERR) << name;
  std::string t(len, '\0');
  EXPECT_EQ(nc_get_att_text(g, v, name, t.data()), NC_NOERR) << name;
  return t;
}

// Every attribute of the arrays as the file has it, and no other but the
// fill value, which the arrays keep apart.
void expect_attributes(int g, int v, const std::vector<ArrayAttribute>& attributes, bool has_fill,
                       const std::string& where) {
  int natts = 0;
  ASSERT_EQ(nc_inq_varnatts(g, v, &natts), NC_NOERR);
  EXPECT_EQ(static_cast<std::size_t>(natts), attributes.size() + (has_fill ? 1 : 0)) << where;
  for (const ArrayAttribute& a : attributes) {
    nc_type type = NC_NAT;
    std::size_t len = 0;
    ASSERT_EQ(nc_inq_att(g, v, a.name.c_str(), &type, &len), NC_NOERR) << where << " " << a.name;
    if (const auto* t = std::get_if<std::string>(&a.value)) {
      EXPECT_EQ(type, NC_CHAR) << where << " " << a.name;
      EXPECT_EQ(text_att(g, v, a.name.c_str()), *t) << where << " " << a.name;
    } else {
      const auto& want = std::get<std::vector<int>>(a.value);
      std::vector<int> got(len);
      EXPECT_EQ(type, NC_INT) << where << " " << a.name;
      ASSERT_EQ(nc_get_att_int(g, v, a.name.c_str(), got.data()), NC_NOERR);
      EXPECT_EQ(got, want) << where << " " << a.name;
    }
  }
}

void expect_group(int g, const ArrayGroup& group) {
  expect_attributes(g, NC_GLOBAL, group.attributes, false, group.name + " (group)");
  int nvars = 0;
  ASSERT_EQ(nc_inq_nvars(g, &nvars), NC_NOERR);
  EXPECT_EQ(static_cast<std::size_t>(nvars), group.vars.size()) << group.name;
  for (const ArrayVariable& a : group.vars) {
    int v = -1;
    ASSERT_EQ(nc_inq_varid(g, a.name.c_str(), &v), NC_NOERR) << a.name;
    nc_type type = NC_NAT;
    int ndims = 0;
    int dims[NC_MAX_VAR_DIMS];
    ASSERT_EQ(nc_inq_var(g, v, nullptr, &type, &ndims, dims, nullptr), NC_NOERR);
    const nc_type want_type = a.type == ValueType::Int ? NC_INT : a.type == ValueType::Float ? NC_FLOAT : NC_DOUBLE;
    EXPECT_EQ(type, want_type) << a.name;
    ASSERT_EQ(static_cast<std::size_t>(ndims), a.dims.size()) << a.name;
    std::size_t total = 1;
    for (int k = 0; k < ndims; ++k) {
      char name[NC_MAX_NAME + 1];
      std::size_t len = 0;
      ASSERT_EQ(nc_inq_dim(g, dims[k], name, &len), NC_NOERR);
      const ArrayDimension& d = group.dims[static_cast<std::size_t>(a.dims[static_cast<std::size_t>(k)])];
      EXPECT_EQ(d.name, name) << a.name;
      EXPECT_EQ(d.length, len) << a.name << " " << name;
      total *= len;
    }
    expect_attributes(g, v, a.attributes, a.has_fill, a.name);
    if (a.has_fill) {
      double fill = 0.0;
      ASSERT_EQ(nc_get_att_double(g, v, "_FillValue", &fill), NC_NOERR) << a.name;
      EXPECT_EQ(fill, a.fill_value) << a.name;
    }
    ASSERT_EQ(a.values.size(), total) << a.name;
    std::vector<double> got(total);
    if (total > 0) {
      ASSERT_EQ(nc_get_var_double(g, v, got.data()), NC_NOERR) << a.name;
    }
    // bit for bit, NaN included
    for (std::size_t k = 0; k < total; ++k) {
      if (std::memcmp(&got[k], &a.values[k], sizeof(double)) != 0) {
        ADD_FAILURE() << a.name << "[" << k << "]: file " << got[k] << ", arrays " << a.values[k];
        break;
      }
    }
  }
}

class ArraysOfRun : public ::testing::TestWithParam<std::string> {};

TEST_P(ArraysOfRun, HoldWhatTheNetcdfFileHolds) {
  const std::string infile = stored_cases::slurp(stored_cases::infile_of(GetParam()));
  RunDescription description;
  description.case_name = GetParam();
  description.infile_text = infile;
  const fs::path nc = fs::path(::testing::TempDir()) / (GetParam() + "_sink.nc");
  NetcdfRecorder file(nc, description);
  run(infile, file);
  NetcdfRecorder arrays(nc, description, NetcdfTarget::Arrays);
  run(infile, arrays);
  const ArrayDataset data = arrays.take_arrays();
  if (file.times_written() == 0) {
    EXPECT_TRUE(data.groups.empty());
    EXPECT_FALSE(fs::exists(nc));
    return;
  }
  ASSERT_EQ(data.groups.size(), 2u);
  int id = -1;
  ASSERT_EQ(nc_open(nc.c_str(), NC_NOWRITE, &id), NC_NOERR);
  // the history attribute holds the second of the run: the same in both
  // unless the runs straddle a second; compare everything else
  ArrayGroup root = data.groups[0];
  for (ArrayAttribute& a : root.attributes)
    if (a.name == "history") a.value = text_att(id, NC_GLOBAL, "history");
  expect_group(id, root);
  int parameters = -1;
  ASSERT_EQ(nc_inq_grp_ncid(id, "parameters", &parameters), NC_NOERR);
  EXPECT_EQ(data.groups[1].name, "parameters");
  expect_group(parameters, data.groups[1]);
  int ngroups = 0;
  ASSERT_EQ(nc_inq_grps(id, &ngroups, nullptr), NC_NOERR);
  EXPECT_EQ(ngroups, 1);
  nc_close(id);
  fs::remove(nc);
}

INSTANTIATE_TEST_SUITE_P(Stored, ArraysOfRun, ::testing::ValuesIn(stored_cases::cases()),
                         [](const auto& p) { return p.param; });

}  // namespace
