#include "companion/netcdf/dataset_sink.h"

#include <netcdf.h>

#include <algorithm>
#include <stdexcept>

namespace companion {

namespace {

nc_type nc_type_of(ValueType t) {
  switch (t) {
    case ValueType::Float: return NC_FLOAT;
    case ValueType::Int: return NC_INT;
    case ValueType::Double: break;
  }
  return NC_DOUBLE;
}

double default_fill(ValueType t) {
  switch (t) {
    case ValueType::Float: return NC_FILL_FLOAT;
    case ValueType::Int: return NC_FILL_INT;
    case ValueType::Double: break;
  }
  return NC_FILL_DOUBLE;
}

// A value as the file stores it: in single precision for a float variable,
// as a whole number for an integer one.
double stored(ValueType type, double value) {
  if (type == ValueType::Float) return static_cast<float>(value);
  if (type == ValueType::Int) return static_cast<int>(value);
  return value;
}

}  // namespace

// --- netCDF file ---

NetcdfSink::NetcdfSink(const std::filesystem::path& path, bool in_memory)
    : file_(path, in_memory ? NcFile::Mode::Memory : NcFile::Mode::Create) {}

int NetcdfSink::group(const std::string& name) {
  int g = -1;
  file_.check(nc_def_grp(file_.id(), name.c_str(), &g), (name + " group").c_str());
  return g;
}

int NetcdfSink::dim(int group, const std::string& name, std::size_t length) {
  int d = -1;
  file_.check(nc_def_dim(group, name.c_str(), length == 0 ? NC_UNLIMITED : length, &d),
              (name + " dimension").c_str());
  return d;
}

int NetcdfSink::var(int group, const std::string& name, ValueType type, const std::vector<int>& dims) {
  int v = -1;
  file_.check(nc_def_var(group, name.c_str(), nc_type_of(type), static_cast<int>(dims.size()),
                         dims.empty() ? nullptr : dims.data(), &v),
              name.c_str());
  return v;
}

void NetcdfSink::text(int group, int var, const std::string& name, const std::string& value) {
  file_.check(nc_put_att_text(group, var, name.c_str(), value.size(), value.c_str()), name.c_str());
}

void NetcdfSink::ints(int group, int var, const std::string& name, const std::vector<int>& values) {
  file_.check(nc_put_att_int(group, var, name.c_str(), NC_INT, values.size(), values.data()), name.c_str());
}

void NetcdfSink::fill(int group, int var, double value) {
  nc_type type = NC_NAT;
  file_.check(nc_inq_vartype(group, var, &type), "fill value");
  if (type == NC_INT) {
    const int v = static_cast<int>(value);
    file_.check(nc_def_var_fill(group, var, 0, &v), "fill value");
  } else if (type == NC_FLOAT) {
    const float v = static_cast<float>(value);
    file_.check(nc_def_var_fill(group, var, 0, &v), "fill value");
  } else {
    file_.check(nc_def_var_fill(group, var, 0, &value), "fill value");
  }
}

void NetcdfSink::chunks(int group, int var, const std::vector<std::size_t>& lengths) {
  file_.check(nc_def_var_chunking(group, var, NC_CHUNKED, lengths.data()), "chunking");
  // a file in memory is read at once: compression would only cost time
  if (!file_.in_memory()) file_.check(nc_def_var_deflate(group, var, 1, 1, 1), "deflate");
}

void NetcdfSink::begin_definitions() {
  if (defining_) return;
  file_.check(nc_redef(file_.id()), "define mode");
  defining_ = true;
}

void NetcdfSink::end_definitions() {
  if (!defining_) return;
  file_.check(nc_enddef(file_.id()), "end of definitions");
  defining_ = false;
}

void NetcdfSink::put_all(int group, int var, const std::vector<double>& values) {
  if (!values.empty()) file_.check(nc_put_var_double(group, var, values.data()), "write");
}

void NetcdfSink::put_at(int group, int var, std::size_t t, double value) {
  file_.check(nc_put_var1_double(group, var, &t, &value), "write");
}

void NetcdfSink::put_row(int group, int var, std::size_t t, const std::vector<double>& row) {
  const std::size_t start[2] = {t, 0};
  const std::size_t count[2] = {1, row.size()};
  file_.check(nc_put_vara_double(group, var, start, count, row.data()), "write");
}

void NetcdfSink::sync() {
  if (!file_.in_memory()) file_.check(nc_sync(file_.id()), "sync");
}

std::vector<unsigned char> NetcdfSink::close() {
  if (file_.in_memory()) return file_.close_to_memory();
  file_.close();
  return {};
}

// --- arrays ---

ArraySink::ArraySink() { data_.groups.emplace_back(); }

int ArraySink::group(const std::string& name) {
  data_.groups.push_back(ArrayGroup{name, {}, {}, {}});
  return static_cast<int>(data_.groups.size()) - 1;
}

int ArraySink::dim(int group, const std::string& name, std::size_t length) {
  auto& dims = data_.groups.at(static_cast<std::size_t>(group)).dims;
  dims.push_back(ArrayDimension{name, length, length == 0});
  return static_cast<int>(dims.size()) - 1;
}

int ArraySink::var(int group, const std::string& name, ValueType type, const std::vector<int>& dims) {
  ArrayGroup& g = data_.groups.at(static_cast<std::size_t>(group));
  ArrayVariable v;
  v.name = name;
  v.type = type;
  v.dims = dims;
  v.fill_value = default_fill(type);
  for (int d : dims)
    if (d < 0 || static_cast<std::size_t>(d) >= g.dims.size()) throw std::out_of_range(name + ": no such dimension");
  // a variable over fixed dimensions only holds its fill values until written
  bool fixed = true;
  for (int d : dims) fixed = fixed && !g.dims[static_cast<std::size_t>(d)].unlimited;
  g.vars.push_back(std::move(v));
  if (fixed) g.vars.back().values.assign(row_length(g, g.vars.back()), g.vars.back().fill_value);
  return static_cast<int>(g.vars.size()) - 1;
}

void ArraySink::text(int group, int var, const std::string& name, const std::string& value) {
  ArrayGroup& g = data_.groups.at(static_cast<std::size_t>(group));
  auto& attributes = var == GROUP_ATTRIBUTES ? g.attributes : g.vars.at(static_cast<std::size_t>(var)).attributes;
  // a second value of an attribute replaces the first, as in netCDF
  for (ArrayAttribute& a : attributes)
    if (a.name == name) {
      a.value = value;
      return;
    }
  attributes.push_back({name, value});
}

void ArraySink::ints(int group, int var, const std::string& name, const std::vector<int>& values) {
  ArrayGroup& g = data_.groups.at(static_cast<std::size_t>(group));
  auto& attributes = var == GROUP_ATTRIBUTES ? g.attributes : g.vars.at(static_cast<std::size_t>(var)).attributes;
  attributes.push_back({name, values});
}

void ArraySink::fill(int group, int var, double value) {
  ArrayGroup& g = data_.groups.at(static_cast<std::size_t>(group));
  ArrayVariable& v = g.vars.at(static_cast<std::size_t>(var));
  // the fill value in the variable's own type
  if (v.type == ValueType::Int) value = static_cast<int>(value);
  if (v.type == ValueType::Float) value = static_cast<float>(value);
  v.has_fill = true;
  std::replace(v.values.begin(), v.values.end(), v.fill_value, value);
  v.fill_value = value;
}

// The number of values of one row: the product of the fixed dimensions.
std::size_t ArraySink::row_length(const ArrayGroup& g, const ArrayVariable& v) const {
  std::size_t n = 1;
  for (int d : v.dims) {
    const ArrayDimension& dim = g.dims[static_cast<std::size_t>(d)];
    if (!dim.unlimited) n *= dim.length;
  }
  return n;
}

void ArraySink::grow(ArrayGroup& g, ArrayVariable& v, std::size_t rows) {
  const std::size_t n = row_length(g, v);
  if (v.values.size() < rows * n) v.values.resize(rows * n, v.fill_value);
  for (int d : v.dims) {
    ArrayDimension& dim = g.dims[static_cast<std::size_t>(d)];
    if (dim.unlimited) dim.length = std::max(dim.length, rows);
  }
}

void ArraySink::put_all(int group, int var, const std::vector<double>& values) {
  ArrayGroup& g = data_.groups.at(static_cast<std::size_t>(group));
  ArrayVariable& v = g.vars.at(static_cast<std::size_t>(var));
  if (values.size() != v.values.size())
    throw std::length_error(v.name + ": " + std::to_string(values.size()) + " values for " +
                            std::to_string(v.values.size()));
  std::transform(values.begin(), values.end(), v.values.begin(), [&](double x) { return stored(v.type, x); });
}

void ArraySink::put_at(int group, int var, std::size_t t, double value) {
  ArrayGroup& g = data_.groups.at(static_cast<std::size_t>(group));
  ArrayVariable& v = g.vars.at(static_cast<std::size_t>(var));
  grow(g, v, t + 1);
  v.values[t] = stored(v.type, value);
}

void ArraySink::put_row(int group, int var, std::size_t t, const std::vector<double>& row) {
  ArrayGroup& g = data_.groups.at(static_cast<std::size_t>(group));
  ArrayVariable& v = g.vars.at(static_cast<std::size_t>(var));
  const std::size_t n = row_length(g, v);
  if (row.size() != n)
    throw std::length_error(v.name + ": a row of " + std::to_string(row.size()) + " values for " + std::to_string(n));
  grow(g, v, t + 1);
  std::transform(row.begin(), row.end(), v.values.begin() + static_cast<std::ptrdiff_t>(t * n),
                 [&](double x) { return stored(v.type, x); });
}

ArrayDataset ArraySink::take() {
  for (ArrayGroup& g : data_.groups) {
    std::size_t rows = 0;
    for (const ArrayDimension& d : g.dims)
      if (d.unlimited) rows = std::max(rows, d.length);
    for (ArrayVariable& v : g.vars) {
      bool over_time = false;
      for (int d : v.dims) over_time = over_time || g.dims[static_cast<std::size_t>(d)].unlimited;
      if (over_time) grow(g, v, rows);
    }
  }
  ArrayDataset out = std::move(data_);
  data_ = ArrayDataset{};
  data_.groups.emplace_back();
  return out;
}

}  // namespace companion
