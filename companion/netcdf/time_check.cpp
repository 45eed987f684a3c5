#include "companion/netcdf/time_check.h"

#include <netcdf.h>

#include <cmath>
#include <cstdio>

namespace companion {

std::vector<std::string> non_finite_times(const NcFile& f) {
  const NetcdfLock lock(netcdf_mutex());
  const int id = f.id();
  int time_dim = -1;
  if (nc_inq_dimid(id, "time", &time_dim) != NC_NOERR) return {};
  const std::size_t n = f.dim_length("time");
  if (n == 0) return {};
  const std::vector<double> time = f.has_var("time") ? f.all("time") : std::vector<double>(n, 0.0);

  int nvars = 0;
  f.check(nc_inq_nvars(id, &nvars), "variables");
  std::vector<std::string> bad(n);  // per output time: the variables, comma-separated
  for (int v = 0; v < nvars; ++v) {
    char name[NC_MAX_NAME + 1];
    nc_type type = NC_NAT;
    int ndims = 0;
    int dims[NC_MAX_VAR_DIMS];
    f.check(nc_inq_var(id, v, name, &type, &ndims, dims, nullptr), "variables");
    if ((type != NC_DOUBLE && type != NC_FLOAT) || ndims == 0 || dims[0] != time_dim) continue;
    const std::vector<double> values = f.all(name);  // time is the first dimension
    const std::size_t per_time = values.size() / n;
    for (std::size_t t = 0; t < n; ++t) {
      for (std::size_t k = t * per_time; k < (t + 1) * per_time; ++k) {
        if (std::isfinite(values[k])) continue;
        bad[t] += (bad[t].empty() ? "" : ", ") + std::string(name);
        break;
      }
    }
  }

  std::vector<std::string> lines;
  for (std::size_t t = 0; t < n; ++t) {
    if (bad[t].empty()) continue;
    char head[96];
    std::snprintf(head, sizeof head, "output time %zu of %zu (t = %.1f s): non-finite values in ", t + 1, n,
                  time[t]);
    lines.push_back(head + bad[t]);
  }
  return lines;
}

}  // namespace companion
