#include "companion/netcdf/nc_file.h"

#include <netcdf.h>
#include <netcdf_mem.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace companion {

namespace {
constexpr std::size_t MEMORY_START_BYTES = 1 << 20;  // first size of an in-memory file; it grows as needed
}

std::recursive_mutex& netcdf_mutex() {
  static std::recursive_mutex m;
  return m;
}

NcFile::NcFile(const std::filesystem::path& path, Mode mode) : path_(path), memory_(mode == Mode::Memory) {
  const NetcdfLock lock(netcdf_mutex());
  if (mode == Mode::Create)
    check(nc_create(path.c_str(), NC_NETCDF4 | NC_CLOBBER, &ncid_), "create");
  else if (mode == Mode::Memory)
    check(nc_create_mem(path.c_str(), NC_NETCDF4, MEMORY_START_BYTES, &ncid_), "create in memory");
  else
    check(nc_open(path.c_str(), NC_NOWRITE, &ncid_), "open");
}

NcFile::~NcFile() {
  const NetcdfLock lock(netcdf_mutex());
  if (ncid_ < 0) return;
  if (memory_) {
    NC_memio mem{};
    if (nc_close_memio(ncid_, &mem) == NC_NOERR) std::free(mem.memory);
  } else {
    nc_close(ncid_);
  }
}

void NcFile::check(int status, const char* what) const {
  if (status == NC_NOERR) return;
  // HDF5 reports a write the system refused as its own error; the system's
  // reason is then the last error number
  const int e = errno;
  std::string reason = nc_strerror(status);
  if (status == NC_EHDFERR && (e == ENOSPC || e == EFBIG || e == EDQUOT || e == EIO))
    reason += std::string(" (") + std::strerror(e) + ")";
  throw NetcdfError(path_.string() + ": netCDF " + what + ": " + reason);
}

void NcFile::close() {
  const NetcdfLock lock(netcdf_mutex());
  if (ncid_ < 0) return;
  if (memory_) {
    close_to_memory();
    return;
  }
  const int id = ncid_;
  ncid_ = -1;
  check(nc_close(id), "close");
}

std::vector<unsigned char> NcFile::close_to_memory() {
  const NetcdfLock lock(netcdf_mutex());
  if (ncid_ < 0 || !memory_) throw NetcdfError(path_.string() + ": netCDF close: not an open in-memory file");
  const int id = ncid_;
  ncid_ = -1;
  NC_memio mem{};
  check(nc_close_memio(id, &mem), "close in memory");
  const auto* bytes = static_cast<const unsigned char*>(mem.memory);
  std::vector<unsigned char> out(bytes, bytes + mem.size);
  std::free(mem.memory);
  return out;
}

bool NcFile::has_var(const std::string& name) const {
  const NetcdfLock lock(netcdf_mutex());
  int v = 0;
  return nc_inq_varid(ncid_, name.c_str(), &v) == NC_NOERR;
}

int NcFile::var(const std::string& name) const {
  const NetcdfLock lock(netcdf_mutex());
  int v = 0;
  check(nc_inq_varid(ncid_, name.c_str(), &v), ("variable " + name).c_str());
  return v;
}

std::size_t NcFile::dim_length(const std::string& name) const {
  const NetcdfLock lock(netcdf_mutex());
  int d = 0;
  std::size_t n = 0;
  check(nc_inq_dimid(ncid_, name.c_str(), &d), ("dimension " + name).c_str());
  check(nc_inq_dimlen(ncid_, d, &n), ("dimension " + name).c_str());
  return n;
}

std::string NcFile::text_att(int varid, const std::string& name) const {
  const NetcdfLock lock(netcdf_mutex());
  nc_type type = NC_NAT;
  std::size_t len = 0;
  if (nc_inq_att(ncid_, varid, name.c_str(), &type, &len) != NC_NOERR || type != NC_CHAR) return "";
  std::string t(len, '\0');
  check(nc_get_att_text(ncid_, varid, name.c_str(), t.data()), ("attribute " + name).c_str());
  return t;
}

double NcFile::double_att(int varid, const std::string& name) const {
  const NetcdfLock lock(netcdf_mutex());
  double v = 0.0;
  check(nc_get_att_double(ncid_, varid, name.c_str(), &v), ("attribute " + name).c_str());
  return v;
}

std::vector<double> NcFile::row(const std::string& name, std::size_t t) const {
  const NetcdfLock lock(netcdf_mutex());
  const int v = var(name);
  int ndims = 0;
  int dims[NC_MAX_VAR_DIMS];
  check(nc_inq_var(ncid_, v, nullptr, nullptr, &ndims, dims, nullptr), ("read " + name).c_str());
  if (ndims != 2) throw NetcdfError(path_.string() + ": " + name + " is not a (time, x) array");
  std::size_t n = 0;
  check(nc_inq_dimlen(ncid_, dims[1], &n), ("read " + name).c_str());
  std::vector<double> out(n);
  const std::size_t start[2] = {t, 0};
  const std::size_t count[2] = {1, n};
  check(nc_get_vara_double(ncid_, v, start, count, out.data()), ("read " + name).c_str());
  return out;
}

std::vector<double> NcFile::all(const std::string& name) const {
  const NetcdfLock lock(netcdf_mutex());
  const int v = var(name);
  int ndims = 0;
  check(nc_inq_varndims(ncid_, v, &ndims), ("read " + name).c_str());
  std::vector<int> dims(static_cast<std::size_t>(ndims));
  check(nc_inq_vardimid(ncid_, v, dims.data()), ("read " + name).c_str());
  std::size_t total = 1;
  for (int d : dims) {
    std::size_t n = 0;
    check(nc_inq_dimlen(ncid_, d, &n), ("read " + name).c_str());
    total *= n;
  }
  std::vector<double> out(total);
  if (total > 0) check(nc_get_var_double(ncid_, v, out.data()), ("read " + name).c_str());
  return out;
}

}  // namespace companion
