// A thin owner of an open netCDF file: errors become exceptions that name the
// file and the failing call.
#pragma once

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace companion {

struct NetcdfError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// netCDF-C and the HDF5 library under it keep global state and are not
// thread-safe. Every netCDF call of the companion holds this one lock, so
// that runs in parallel threads (the Python package's ensembles) can each
// record their own file. It is recursive: a recorder holds it for a whole
// output time while NcFile's helpers take it again.
std::recursive_mutex& netcdf_mutex();
using NetcdfLock = std::lock_guard<std::recursive_mutex>;

class NcFile {
 public:
  // Memory: a netCDF-4 file held in memory only (no file is created; `path`
  // names it in messages); close_to_memory() hands its bytes over.
  enum class Mode { Create, Read, Memory };
  NcFile(const std::filesystem::path& path, Mode mode);
  ~NcFile();
  NcFile(const NcFile&) = delete;
  NcFile& operator=(const NcFile&) = delete;

  int id() const { return ncid_; }
  const std::filesystem::path& path() const { return path_; }
  // Throws NetcdfError naming `what` when status is not NC_NOERR.
  void check(int status, const char* what) const;
  void close();
  // Closes a Memory file and returns the bytes of the whole netCDF file.
  std::vector<unsigned char> close_to_memory();
  bool in_memory() const { return memory_; }

  // Reading helpers.
  bool has_var(const std::string& name) const;
  int var(const std::string& name) const;
  std::size_t dim_length(const std::string& name) const;
  std::string text_att(int varid, const std::string& name) const;  // "" when absent
  double double_att(int varid, const std::string& name) const;
  // One time row of a (time, x) variable, or all values of a 1-D one.
  std::vector<double> row(const std::string& name, std::size_t t) const;
  std::vector<double> all(const std::string& name) const;

 private:
  std::filesystem::path path_;
  int ncid_ = -1;
  bool memory_ = false;
};

}  // namespace companion
