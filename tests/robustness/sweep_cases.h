// Generated, physically valid model cases for the robustness sweep: a seed
// gives one infile with a random but reproducible profile (plane beach,
// barred beach, dune or structure), wave and water level records and option
// flags. The generator uses its own integer random numbers, so a seed gives
// the same case with every compiler and standard library.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/input/tests/infile_builder.h"

namespace sweep {

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : x_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t next() {
    std::uint64_t z = (x_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform(double a, double b) { return a + (b - a) * static_cast<double>(next() >> 11) * 0x1.0p-53; }
  bool chance(double p) { return uniform(0.0, 1.0) < p; }
  int integer(int a, int b) { return a + static_cast<int>(next() % static_cast<std::uint64_t>(b - a + 1)); }
  // Values written in the file's 4 decimals, so that the case is what it says.
  double value(double a, double b) { return std::round(uniform(a, b) * 1e4) / 1e4; }

 private:
  std::uint64_t x_;
};

enum class Shape { plane, barred, dune, structure };

inline const char* shape_name(Shape s) {
  switch (s) {
    case Shape::plane: return "plane";
    case Shape::barred: return "barred";
    case Shape::dune: return "dune";
    case Shape::structure: return "structure";
  }
  return "?";
}

struct Case {
  Shape shape;
  infile_test::Infile f;
};

// Bottom elevation of the profile shapes, x from the seaward boundary.
struct Profile {
  Shape shape;
  double z0, slope, top;        // seaward depth (negative), beach slope, landward height
  double bar_x, bar_h, bar_w;   // barred beach: bar position, height and half-width
  double crest_x, crest_z;      // dune or structure crest
  double back_slope, basin_z;   // landward side of the dune or structure
  double length;                // x of the landward input point

  double z(double x) const {
    switch (shape) {
      case Shape::plane: return std::min(z0 + slope * x, top);
      case Shape::barred: {
        const double d = (x - bar_x) / bar_w;
        return std::min(z0 + slope * x + bar_h * std::exp(-d * d), top);
      }
      case Shape::dune:
      case Shape::structure: {
        if (x <= crest_x) return std::min(z0 + slope * x, crest_z);
        return std::max(crest_z - back_slope * (x - crest_x), basin_z);
      }
    }
    return 0.0;
  }
};

// The case of one seed. Record durations are short so that a profile-change
// run takes a few dozen time steps.
inline Case make_case(std::uint64_t seed) {
  Random r(seed);
  Case c;
  infile_test::Infile& f = c.f;
  f.comments = {"robustness sweep case " + std::to_string(seed)};
  c.shape = static_cast<Shape>(r.integer(0, 3));

  // --- records: waves, periods, angles, levels ---
  const int NTIME = r.integer(1, 3);
  const bool oblique = r.chance(0.45);
  const double z0 = -r.value(2.5, 7.0);
  std::vector<double> swl(NTIME), hrms(NTIME), tp(NTIME), ang(NTIME);
  for (int i = 0; i < NTIME; ++i) {
    swl[i] = r.value(-0.4, 1.2);
    const double depth = swl[i] - z0;
    hrms[i] = r.value(0.15, std::min(1.8, 0.45 * depth));
    tp[i] = r.value(4.0, 13.0);
    ang[i] = oblique && r.chance(0.85) ? r.value(-35.0, 35.0) : 0.0;
  }

  // --- profile ---
  Profile p{};
  p.shape = c.shape;
  p.z0 = z0;
  p.slope = r.value(1.0 / 60.0, 1.0 / 15.0);
  p.top = r.value(2.0, 4.0);
  const double shore = -z0 / p.slope;  // x of z = 0 on the plane
  p.bar_x = shore * r.uniform(0.4, 0.8);
  p.bar_h = r.value(0.3, std::min(1.5, -0.5 * (z0 + p.slope * p.bar_x)));
  p.bar_w = shore * r.uniform(0.05, 0.15);
  if (c.shape == Shape::dune) {
    p.crest_z = r.value(1.0, 3.5);
    p.crest_x = (p.crest_z - z0) / p.slope;
    p.back_slope = r.value(0.1, 0.5);
    p.basin_z = r.value(-0.5, 0.8);
  } else if (c.shape == Shape::structure) {
    p.slope = r.value(0.2, 0.5);  // armoured front slope
    p.crest_z = r.value(-0.3, 2.5);
    p.crest_x = (p.crest_z - z0) / p.slope;
    p.back_slope = r.value(0.3, 0.6);
    p.basin_z = r.value(z0, -0.5);
  }
  double length = 0.0;
  switch (c.shape) {
    case Shape::plane:
    case Shape::barred: length = (p.top - z0) / p.slope; break;
    case Shape::dune:
    case Shape::structure: length = p.crest_x + r.value(10.0, 40.0); break;
  }
  p.length = length;
  // 120 to 500 nodes
  const double DXs[] = {0.25, 0.5, 1.0, 2.0};
  double DX = 2.0;
  for (double d : DXs) {
    if (length / d <= 500.0) {
      DX = d;
      break;
    }
  }
  if (length / DX < 120.0) length = 120.0 * DX + 0.3 * DX;
  p.length = length;
  f.DX = DX;

  const bool friction_everywhere = oblique || r.chance(0.8);
  const int NBINP = r.integer(8, 30);
  f.bottom.clear();
  for (int j = 0; j < NBINP; ++j) {
    const double x = j == NBINP - 1 ? length : std::round(length * j / (NBINP - 1) * 1e4) / 1e4;
    const double fr = friction_everywhere || r.chance(0.7) ? r.value(0.001, 0.01) : 0.0;
    f.bottom.push_back({x, std::round(p.z(x) * 1e4) / 1e4, fr});
  }

  // --- options ---
  f.IPROFL = r.chance(0.5) ? 1 : 0;
  f.ISEDAV = f.IPROFL == 1 && r.chance(0.25) ? 1 : 0;
  f.IPRM = r.chance(c.shape == Shape::structure ? 0.6 : 0.15) ? 1 : 0;
  f.IOVER = r.chance(c.shape == Shape::plane || c.shape == Shape::barred ? 0.35 : 0.75) ? 1 : 0;
  f.IWTRAN = f.IOVER == 1 && c.shape == Shape::structure && p.basin_z < -0.5 && r.chance(0.4) ? 1 : 0;
  f.IPND = f.IOVER == 1 && f.IWTRAN == 0 && r.chance(0.15) ? 1 : 0;
  f.INFILT = f.IOVER == 1 && f.IPRM == 0 && f.IPROFL == 1 && r.chance(0.3) ? 1 : 0;
  f.ILSWL = f.IWTRAN == 1 && r.chance(0.6) ? 1 : 0;
  f.IWCI = r.chance(0.3) ? 1 : 0;
  f.IRLR = r.chance(0.5) ? 1 : 0;
  f.IWND = r.chance(0.3) ? 1 : 0;
  f.IDEDY = r.chance(0.15) ? 1 : 0;
  f.IJOINT = r.chance(0.5) ? 1 : 0;
  f.GAMMA = r.chance(0.15) ? -1.0 : r.value(0.5, 0.8);

  // --- sediment, runup wire, stone ---
  f.D50 = r.value(0.15, 0.5);
  f.Wf = r.value(0.02, 0.07);
  f.Sg = 2.65;
  f.eB = r.value(0.002, 0.005);
  f.EFB = 0.01;
  f.SLP = r.value(0.2, 0.5);
  f.SLPOT = r.value(0.1, 0.5);
  f.TANPHI = 0.63;
  f.BLP = r.value(0.001, 0.004);
  f.RWH = r.value(0.01, 0.05);
  f.NP = r.value(0.35, 0.5);
  f.DN50 = r.value(0.01, c.shape == Shape::structure ? 0.6 : 0.05);

  // hard bottom: the profile lowered by a layer thickness, surfacing near
  // the crest of a structure
  f.hard.clear();
  const double thick = r.value(0.3, 1.5);
  for (int j = 1; j < NBINP; ++j) {
    const auto& b = f.bottom[static_cast<std::size_t>(j)];
    f.hard.push_back({b[0], std::round((b[1] - thick) * 1e4) / 1e4});
  }

  // --- time series ---
  double t = 0.0;
  std::vector<double> ends;
  for (int i = 0; i < NTIME; ++i) {
    t += f.IPROFL == 1 ? std::round(r.uniform(120.0, 900.0)) : std::round(r.uniform(600.0, 3600.0));
    ends.push_back(t);
  }
  f.joint.clear();
  f.waves.clear();
  f.levels.clear();
  if (f.IJOINT == 1) {
    for (int i = 0; i < NTIME; ++i) f.joint.push_back({ends[i], tp[i], hrms[i], 0.0, swl[i], ang[i]});
  } else {
    // point series: the interval means must stay positive and within 80 deg
    f.waves.push_back({0.0, tp[0], hrms[0], ang[0]});
    for (int i = 0; i < NTIME; ++i) f.waves.push_back({ends[i], tp[i], hrms[i], ang[i]});
    f.levels.push_back({0.0, swl[0]});
    for (int i = 0; i < NTIME; ++i) f.levels.push_back({ends[i], swl[i]});
  }
  const double end = ends.back();
  f.wind = {{0.0, r.value(0.0, 20.0), r.value(-60.0, 60.0)}, {end, r.value(0.0, 28.0), r.value(-60.0, 60.0)}};
  f.landward = {{0.0, r.value(z0 / 2.0, 0.0)}, {end, r.value(z0 / 2.0, 0.5)}};
  // the gradient is written with 7 decimals
  auto gradient = [&r] { return std::round(r.uniform(-2e-6, 2e-6) * 1e7) / 1e7; };
  f.tide = {{0.0, gradient()}, {end, gradient()}};
  return c;
}

}  // namespace sweep
