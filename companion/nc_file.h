// A thin owner of an open netCDF file: errors become exceptions that name the
// file and the failing call.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace companion {

struct NetcdfError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class NcFile {
 public:
  enum class Mode { Create, Read };
  NcFile(const std::filesystem::path& path, Mode mode);
  ~NcFile();
  NcFile(const NcFile&) = delete;
  NcFile& operator=(const NcFile&) = delete;

  int id() const { return ncid_; }
  const std::filesystem::path& path() const { return path_; }
  // Throws NetcdfError naming `what` when status is not NC_NOERR.
  void check(int status, const char* what) const;
  void close();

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
};

}  // namespace companion
