#include "companion/case/settling.h"

#include <cmath>

namespace case_toml {

namespace {
constexpr double G = 9.81;  // gravity of the settling formula (m/s2)
}  // namespace

double water_viscosity(double T) { return 1.79e-6 / (1.0 + 0.0337 * T + 0.000221 * (T * T)); }

double settling_velocity(double d, double s, double nu) {
  const double dstar = d * std::pow(G * (s - 1.0) / (nu * nu), 1.0 / 3.0);
  return nu / d * (std::sqrt((10.36 * 10.36) + 1.049 * (dstar * dstar * dstar)) - 10.36);
}

}  // namespace case_toml
