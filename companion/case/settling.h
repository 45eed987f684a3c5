// The settling (fall) velocity of natural sand from its median diameter, for
// case files that give D50 and leave the fall velocity out.
#pragma once

namespace case_toml {

// Water temperature (C) a case file assumes when it gives none.
inline constexpr double DEFAULT_WATER_TEMPERATURE = 15.0;
// Temperatures (C) the viscosity formula below is used for.
inline constexpr double MIN_WATER_TEMPERATURE = 0.0;
inline constexpr double MAX_WATER_TEMPERATURE = 40.0;

// Kinematic viscosity of fresh water (m2/s) at temperature T (C), by
// Poiseuille's formula nu = 1.79e-6 / (1 + 0.0337 T + 0.000221 T^2)
// (1.14e-6 m2/s at 15 C).
double water_viscosity(double T);

// Settling velocity (m/s) of natural sand grains of diameter d (m) and
// specific gravity s in water of kinematic viscosity nu (m2/s), by Soulsby
// (1997, Dynamics of Marine Sands, eq. 102):
//   ws = nu/d * (sqrt(10.36^2 + 1.049 D*^3) - 10.36),  D* = d * (g (s - 1) / nu^2)^(1/3).
double settling_velocity(double d, double s, double nu);

}  // namespace case_toml
