// Where the recorder of a run puts its groups, dimensions, variables,
// attributes and values: a netCDF-4 file (NetcdfSink, on disk or in memory)
// or plain arrays held in memory (ArraySink: the Python package builds its
// xarray.Dataset from them without a netCDF file in between). Both hold the
// same layout; what the arrays read as is what the netCDF file reads as,
// unwritten values included (the variable's fill value).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "companion/netcdf/nc_file.h"

namespace companion {

enum class ValueType { Double, Float, Int };

// The attributes of a group rather than of one of its variables.
inline constexpr int GROUP_ATTRIBUTES = -1;

class DatasetSink {
 public:
  virtual ~DatasetSink() = default;

  // Groups: root() is the file itself; group() makes one under it.
  virtual int root() const = 0;
  virtual int group(const std::string& name) = 0;
  // A dimension of `group`; length 0 makes it unlimited (the time axis).
  virtual int dim(int group, const std::string& name, std::size_t length) = 0;
  // A variable over the dimensions of its group (none: a scalar).
  virtual int var(int group, const std::string& name, ValueType type, const std::vector<int>& dims) = 0;
  // Attributes of a variable, or of the group with GROUP_ATTRIBUTES.
  virtual void text(int group, int var, const std::string& name, const std::string& value) = 0;
  virtual void ints(int group, int var, const std::string& name, const std::vector<int>& values) = 0;
  // The fill value (_FillValue) in the variable's own type.
  virtual void fill(int group, int var, double value) = 0;
  // Storage: chunks of the given lengths, compressed on disk.
  virtual void chunks(int group, int var, const std::vector<std::size_t>& lengths) = 0;
  // Definitions may follow values (a variable enters the file at its first
  // value): these bracket the definitions that come after values.
  virtual void begin_definitions() = 0;
  virtual void end_definitions() = 0;

  // Every value of a variable (a fixed-size or scalar one).
  virtual void put_all(int group, int var, const std::vector<double>& values) = 0;
  // Element t of a variable over the unlimited dimension, or row t of one
  // over (unlimited, fixed).
  virtual void put_at(int group, int var, std::size_t t, double value) = 0;
  virtual void put_row(int group, int var, std::size_t t, const std::vector<double>& row) = 0;
  // Makes what was written so far last (a killed run keeps it).
  virtual void sync() = 0;
};

// A netCDF-4 file: on disk, or in memory only (its bytes after close).
class NetcdfSink final : public DatasetSink {
 public:
  NetcdfSink(const std::filesystem::path& path, bool in_memory);
  int root() const override { return file_.id(); }
  int group(const std::string& name) override;
  int dim(int group, const std::string& name, std::size_t length) override;
  int var(int group, const std::string& name, ValueType type, const std::vector<int>& dims) override;
  void text(int group, int var, const std::string& name, const std::string& value) override;
  void ints(int group, int var, const std::string& name, const std::vector<int>& values) override;
  void fill(int group, int var, double value) override;
  void chunks(int group, int var, const std::vector<std::size_t>& lengths) override;
  void begin_definitions() override;
  void end_definitions() override;
  void put_all(int group, int var, const std::vector<double>& values) override;
  void put_at(int group, int var, std::size_t t, double value) override;
  void put_row(int group, int var, std::size_t t, const std::vector<double>& row) override;
  void sync() override;
  // Closes the file; for one in memory, returns its bytes.
  std::vector<unsigned char> close();

 private:
  NcFile file_;
  bool defining_ = true;  // a new file starts in define mode
};

// The layout and values of a run's dataset as plain arrays.
using AttributeValue = std::variant<std::string, std::vector<int>>;
struct ArrayAttribute {
  std::string name;
  AttributeValue value;
};
struct ArrayDimension {
  std::string name;
  std::size_t length = 0;
  bool unlimited = false;
};
struct ArrayVariable {
  std::string name;
  ValueType type = ValueType::Double;
  std::vector<int> dims;  // indices into the group's dimensions
  std::vector<ArrayAttribute> attributes;
  bool has_fill = false;
  double fill_value = 0.0;     // the _FillValue when has_fill, else the netCDF default of the type
  std::vector<double> values;  // row-major over dims, in double whatever the type
};
struct ArrayGroup {
  std::string name;  // "" for the root
  std::vector<ArrayDimension> dims;
  std::vector<ArrayAttribute> attributes;
  std::vector<ArrayVariable> vars;
};
struct ArrayDataset {
  std::vector<ArrayGroup> groups;  // groups[0] is the root
};

class ArraySink final : public DatasetSink {
 public:
  ArraySink();
  int root() const override { return 0; }
  int group(const std::string& name) override;
  int dim(int group, const std::string& name, std::size_t length) override;
  int var(int group, const std::string& name, ValueType type, const std::vector<int>& dims) override;
  void text(int group, int var, const std::string& name, const std::string& value) override;
  void ints(int group, int var, const std::string& name, const std::vector<int>& values) override;
  void fill(int group, int var, double value) override;
  void chunks(int, int, const std::vector<std::size_t>&) override {}
  void begin_definitions() override {}
  void end_definitions() override {}
  void put_all(int group, int var, const std::vector<double>& values) override;
  void put_at(int group, int var, std::size_t t, double value) override;
  void put_row(int group, int var, std::size_t t, const std::vector<double>& row) override;
  void sync() override {}
  // The whole dataset: every variable over the unlimited dimension filled
  // to its length with the variable's fill value.
  ArrayDataset take();

 private:
  std::size_t row_length(const ArrayGroup& g, const ArrayVariable& v) const;
  void grow(ArrayGroup& g, ArrayVariable& v, std::size_t rows);
  ArrayDataset data_;
};

}  // namespace companion
