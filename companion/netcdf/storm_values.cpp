#include "companion/netcdf/storm_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "companion/netcdf/run_warning_values.h"
#include "model/driver/storm_summary.h"

namespace companion {

namespace {

constexpr double LITRES = 1000.0;  // m*m/s to l/s per m

using Value = std::optional<double>;

Value rates(const StormStats& t, double v) { return t.NRUN > 0 ? Value(v) : std::nullopt; }
Value mean(const StormStats& t, double volume) {
  return t.NRUN > 0 && t.SPAN > 0.0 ? Value(storm_mean(volume, t.SPAN)) : std::nullopt;
}
Value profile(const ModelState& s, double v) { return s.IPROFL == 1 && s.SUMMARY.NSTEP > 0 ? Value(v) : std::nullopt; }

// clang-format off
const std::array<StormValue, 29> VALUES = {{
    {"r2p_max", "m", "largest 2 % runup R2P",
     "largest 2 percent runup height R2P above the datum Z = 0", true, true,
     [](const ModelState&, const StormStats& t) { return rates(t, t.R2PMAX); }},
    {"r2p_above_swl_max", "m", "largest R2P above still water level",
     "largest 2 percent runup height above the still water level, R2P - SWL", true, true,
     [](const ModelState&, const StormStats& t) { return rates(t, t.R2PSWL); }},
    {"qotf_peak", "m2 s-1", "peak overtopping and overflow rate",
     "peak combined wave overtopping and overflow rate QOTF", true, true,
     [](const ModelState&, const StormStats& t) { return rates(t, t.QOTFMAX); }},
    {"qotf_mean", "m2 s-1", "mean overtopping and overflow rate",
     "time-weighted mean combined wave overtopping and overflow rate QOTF", true, true,
     [](const ModelState&, const StormStats& t) { return mean(t, t.VOTF); }},
    {"qotf_peak_l_per_s_per_m", "l s-1 m-1", "peak overtopping rate (l/s per m)",
     "peak QOTF in litres per second per metre", true, false,
     [](const ModelState&, const StormStats& t) { return rates(t, t.QOTFMAX * LITRES); }},
    {"qotf_mean_l_per_s_per_m", "l s-1 m-1", "mean overtopping rate (l/s per m)",
     "mean QOTF in litres per second per metre", true, false,
     [](const ModelState&, const StormStats& t) { return mean(t, t.VOTF * LITRES); }},
    {"qp_peak", "m2 s-1", "peak seepage rate",
     "peak seepage rate QP at the crest", true, true,
     [](const ModelState&, const StormStats& t) { return rates(t, t.QPMAX); }},
    {"qp_mean", "m2 s-1", "mean seepage rate",
     "time-weighted mean seepage rate QP at the crest", true, true,
     [](const ModelState&, const StormStats& t) { return mean(t, t.VP); }},
    {"qp_peak_l_per_s_per_m", "l s-1 m-1", "peak seepage rate (l/s per m)",
     "peak QP in litres per second per metre", true, false,
     [](const ModelState&, const StormStats& t) { return rates(t, t.QPMAX * LITRES); }},
    {"qp_mean_l_per_s_per_m", "l s-1 m-1", "mean seepage rate (l/s per m)",
     "mean QP in litres per second per metre", true, false,
     [](const ModelState&, const StormStats& t) { return mean(t, t.VP * LITRES); }},
    {"qo_peak", "m2 s-1", "peak total landward rate",
     "peak total landward rate QO, overtopping and overflow plus seepage", true, true,
     [](const ModelState&, const StormStats& t) { return rates(t, t.QOMAX); }},
    {"qo_mean", "m2 s-1", "mean total landward rate",
     "time-weighted mean total landward rate QO", true, true,
     [](const ModelState&, const StormStats& t) { return mean(t, t.VO); }},
    {"qo_peak_l_per_s_per_m", "l s-1 m-1", "peak total landward rate (l/s per m)",
     "peak QO in litres per second per metre", true, false,
     [](const ModelState&, const StormStats& t) { return rates(t, t.QOMAX * LITRES); }},
    {"qo_mean_l_per_s_per_m", "l s-1 m-1", "mean total landward rate (l/s per m)",
     "mean QO in litres per second per metre", true, false,
     [](const ModelState&, const StormStats& t) { return mean(t, t.VO * LITRES); }},
    {"overtopping_volume", "m3 m-1", "overtopping volume",
     "overtopping and overflow volume per metre of crest, QOTF integrated over the time steps", true, true,
     [](const ModelState&, const StormStats& t) { return rates(t, t.VOTF); }},
    {"seepage_volume", "m3 m-1", "seepage volume",
     "seepage volume per metre of crest, QP integrated over the time steps", true, true,
     [](const ModelState&, const StormStats& t) { return rates(t, t.VP); }},
    {"total_volume", "m3 m-1", "total landward volume",
     "total landward volume per metre of crest, QO integrated over the time steps", true, true,
     [](const ModelState&, const StormStats& t) { return rates(t, t.VO); }},
    {"duration", "s", "time covered",
     "time covered", true, true,
     [](const ModelState&, const StormStats& t) { return Value(t.SPAN); }},
    {"eroded_above_swl", "m3 m-1", "eroded volume above still water level",
     "eroded volume above the still water level of record 1 since the start", false, true,
     [](const ModelState& s, const StormStats&) { return profile(s, s.SUMMARY.PROF.EROUP); }},
    {"eroded_below_swl", "m3 m-1", "eroded volume below still water level",
     "eroded volume below the still water level of record 1 since the start", false, true,
     [](const ModelState& s, const StormStats&) { return profile(s, s.SUMMARY.PROF.ERODN); }},
    {"deposited_above_swl", "m3 m-1", "deposited volume above still water",
     "deposited volume above the still water level of record 1 since the start", false, true,
     [](const ModelState& s, const StormStats&) { return profile(s, s.SUMMARY.PROF.DEPUP); }},
    {"deposited_below_swl", "m3 m-1", "deposited volume below still water",
     "deposited volume below the still water level of record 1 since the start", false, true,
     [](const ModelState& s, const StormStats&) { return profile(s, s.SUMMARY.PROF.DEPDN); }},
    {"crest_lowering", "m", "crest lowering",
     "lowering of the highest bottom elevation since the start", false, true,
     [](const ModelState& s, const StormStats&) { return profile(s, s.SUMMARY.PROF.CREST0 - s.SUMMARY.PROF.CREST); }},
    {"shoreline_start", "m", "shoreline position at the start",
     "shoreline at the start: first crossing of the still water level of record 1, landward from node 1", false, true,
     [](const ModelState& s, const StormStats&) {
       return s.SUMMARY.PROF.ISHORE0 == 1 ? profile(s, s.SUMMARY.PROF.XSHORE0) : std::nullopt; }},
    {"shoreline_change", "m", "shoreline change",
     "shoreline displacement since the start, positive landward (recession)", false, true,
     [](const ModelState& s, const StormStats&) {
       const ProfileChange& c = s.SUMMARY.PROF;
       return c.ISHORE0 == 1 && c.ISHORE == 1 ? profile(s, c.XSHORE - c.XSHORE0) : std::nullopt; }},
    {"dune_toe_start", "m", "dune toe position at the start",
     "dune toe at the start: the point between shoreline and crest farthest below the line joining them", false, true,
     [](const ModelState& s, const StormStats&) {
       return s.SUMMARY.PROF.ITOE0 == 1 ? profile(s, s.SUMMARY.PROF.XTOE0) : std::nullopt; }},
    {"dune_toe_change", "m", "dune toe change",
     "dune toe displacement since the start, positive landward", false, true,
     [](const ModelState& s, const StormStats&) {
       const ProfileChange& c = s.SUMMARY.PROF;
       return c.ITOE0 == 1 && c.ITOE == 1 ? profile(s, c.XTOE - c.XTOE0) : std::nullopt; }},
    {"crest_start", "m", "crest elevation at the start",
     "highest bottom elevation at the start", false, true,
     [](const ModelState& s, const StormStats&) { return profile(s, s.SUMMARY.PROF.CREST0); }},
    {"swl_reference", "m", "still water level of the volumes",
     "still water level of record 1, the level the profile change is split at", false, true,
     [](const ModelState& s, const StormStats&) { return profile(s, s.SUMMARY.PROF.SWLREF); }},
}};
// clang-format on

constexpr const char* INPUT_NAMES[INPUT_COLUMNS] = {
    "records", "storm_duration_s", "swl_peak_m", "hrms_peak_m", "hm0_peak_m", "tp_at_wave_peak_s",
    "angle_at_wave_peak_deg", "d50_mm", "options"};

// The options by their case-file names, in the order of the infile's flags.
struct Option {
  const char* name;
  int ModelState::*flag;
};
constexpr Option OPTIONS[] = {
    {"profile_evolution", &ModelState::IPROFL}, {"limited_sediment", &ModelState::ISEDAV},
    {"permeable_layer", &ModelState::IPRM},     {"overtopping", &ModelState::IOVER},
    {"transmission", &ModelState::IWTRAN},      {"ponding", &ModelState::IPND},
    {"infiltration", &ModelState::INFILT},      {"wave_current_interaction", &ModelState::IWCI},
    {"roller", &ModelState::IRLR},              {"wind", &ModelState::IWND},
    {"alongshore_gradient", &ModelState::IDEDY}};

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// The input columns of a read input: the records table's values as read, or
// the wave and water level point series as read (not their record means).
std::string inputs(const ModelState& s) {
  const bool joint = s.IJOINT == 1;
  const InputArray& hrms = joint ? s.HRMSBC : s.HRMSIN;
  const InputArray& tp = joint ? s.TPBC : s.TPIN;
  const InputArray& angle = joint ? s.WANGBC : s.WANGIN;
  const InputArray& swl = joint ? s.SWLBC : s.SWLIN;
  const int waves = joint ? s.NTIME : s.NWAVE + 1;
  const int levels = joint ? s.NTIME : s.NSURG + 1;
  int peak = 1;  // the first of the largest
  for (int k = 2; k <= waves; ++k)
    if (hrms[k] > hrms[peak]) peak = k;
  double top = swl[1];
  for (int k = 2; k <= levels; ++k) top = std::max(top, swl[k]);
  std::string options;
  for (const Option& o : OPTIONS) {
    if (s.*o.flag != 1) continue;
    if (!options.empty()) options += ' ';
    options += o.name;
  }
  std::string row = std::to_string(s.NTIME) + ',' + number(s.TIMEBC[s.NTIME]) + ',' + number(top) + ',' +
                    number(hrms[peak]) + ',' + number(std::sqrt(2.0) * hrms[peak]) + ',' + number(tp[peak]) + ',' +
                    number(angle[peak]) + ',';
  if (s.IPROFL == 1) row += number(s.D50 * 1000.0);  // stored in m
  return row + ',' + options;
}

std::string values(const ModelState& s) {
  std::string row;
  bool first = true;
  for (const StormValue& v : storm_values()) {
    if (!first) row += ',';
    first = false;
    if (const auto x = v.value(s, s.SUMMARY.RUN)) row += number(*x);
  }
  return row;
}

}  // namespace

// The storm values of the run and profile, then the counts of the run's warnings.
std::span<const StormValue> storm_values() {
  static const std::vector<StormValue> all = [] {
    std::vector<StormValue> v(VALUES.begin(), VALUES.end());
    const auto w = warning_values();
    v.insert(v.end(), w.begin(), w.end());
    return v;
  }();
  return all;
}

std::string storm_csv_header() {
  std::string h;
  for (const char* name : INPUT_NAMES) {
    h += name;
    h += ',';
  }
  const auto all = storm_values();
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (k > 0) h += ',';
    h += all[k].name;
  }
  return h;
}

std::string storm_csv_values(const ModelState& s) { return inputs(s) + ',' + values(s); }

std::string storm_csv_inputs(const ModelState& s) {
  return inputs(s) + ',' + std::string(storm_values().size() - 1, ',');
}

std::string storm_csv_blanks() { return std::string(INPUT_COLUMNS + storm_values().size() - 1, ','); }

}  // namespace companion
