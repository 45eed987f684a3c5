#include "companion/netcdf/output_fields.h"

#include <algorithm>
#include <array>

namespace companion {

namespace {

bool always(const RunOptions&) { return true; }
bool always_now(const ModelState&) { return true; }
bool oblique_now(const ModelState& s) { return s.IOBL == 1; }
bool overtopping_now(const ModelState& s) { return s.IOVER == 1; }

// Wave reflection is reported without overtopping when the still-water
// shoreline lies inside the wet zone and seaward of the landward end.
bool reflection_now(const ModelState& s) { return s.IOVER == 0 && s.JSWL < s.JR && s.JSWL < s.JMAX; }
// Transmission is reported when the wet and dry zone reaches the landward
// water body.
bool transmission_now(const ModelState& s) { return s.IWTRAN == 1 && s.JDRY == s.JSL - 1; }
bool ponded_now(const ModelState& s) { return s.IPND == 1 && s.NOPOND == 0; }
bool longshore_transport_now(const ModelState& s) { return s.IPROFL == 1 && s.IOBL == 1; }
bool stone_damage_now(const ModelState& s) { return s.IPROFL == 1 && s.IPRM == 1; }

constexpr const char* NONE = "";
constexpr const char* MEAN = "time: mean (over the random waves of the sea state)";
constexpr const char* STD = "time: standard_deviation (over the random waves of the sea state)";
constexpr const char* ABOVE_DATUM = "above the datum Z = 0 of the input profile";
constexpr const char* PER_RHO_G = "divided by water density and gravity";

bool oblique_run(const RunOptions& o) { return o.oblique; }
bool overtopping_run(const RunOptions& o) { return o.overtopping; }
bool permeable_run(const RunOptions& o) { return o.permeable; }
bool evolution_run(const RunOptions& o) { return o.evolution; }

const std::array<NodeField, 28> NODE_FIELDS{{
    {"zb", "m", "bottom elevation",
     "above the datum Z = 0 of the input profile; as OBPROF shows it: during profile evolution the profile at the "
     "end of the step",
     NONE, NONE, NodeRange::Grid, always, always_now, [](const ModelState& s, int j) { return shown_bottom(s, j); }},
    {"zp", "m", "hard bottom elevation", ABOVE_DATUM, NONE, NONE, NodeRange::Grid,
     [](const RunOptions& o) { return o.hard_bottom; }, always_now,
     [](const ModelState& s, int j) { return s.ZP[j]; }},
    {"eta", "m", "mean water level",
     "above the datum Z = 0 of the input profile: bottom plus mean depth, on ponded nodes the ponded water level "
     "plus the depth",
     "water_surface_height_above_reference_datum", MEAN, NodeRange::Setup, always, always_now,
     [](const ModelState& s, int j) { return mean_water_level(s, j); }},
    {"h", "m", "mean water depth", "still-water depth plus wave setup", "sea_floor_depth_below_sea_surface", MEAN,
     NodeRange::Setup, always, always_now, [](const ModelState& s, int j) { return s.H[j]; }},
    {"sigma", "m", "free-surface standard deviation", "standard deviation of the free-surface elevation", NONE, STD,
     NodeRange::Setup, always, always_now, [](const ModelState& s, int j) { return s.SIGMA[j]; }},
    {"hrms", "m", "rms wave height", "root-mean-square wave height, sqrt(8) times sigma", NONE, NONE,
     NodeRange::Setup, always, always_now, [](const ModelState& s, int j) { return s.RT8 * s.SIGMA[j]; }},
    {"hm0", "m", "spectral wave height Hm0", "spectral significant wave height, 4 times sigma", NONE, NONE,
     NodeRange::Setup, always, always_now, [](const ModelState& s, int j) { return 4.0 * s.SIGMA[j]; }},
    {"wsetup", "m", "wave setup", "mean water level above the still water level", NONE, MEAN, NodeRange::Wet,
     always, always_now, [](const ModelState& s, int j) { return s.WSETUP[j]; }},
    {"umn", "m s-1", "mean cross-shore current", "positive landward; the undertow is negative",
     "sea_water_x_velocity", MEAN, NodeRange::WetDry, always, always_now,
     [](const ModelState& s, int j) { return s.UMN[j]; }},
    {"usd", "m s-1", "cross-shore velocity standard deviation", "standard deviation of the cross-shore velocity",
     NONE, STD, NodeRange::WetDry, always, always_now, [](const ModelState& s, int j) { return s.USD[j]; }},
    {"vmn", "m s-1", "mean longshore current", "at output times of records with an incident wave angle", NONE, MEAN,
     NodeRange::WetDry, oblique_run, oblique_now, [](const ModelState& s, int j) { return s.VMN[j]; }},
    {"vsd", "m s-1", "longshore velocity standard deviation",
     "standard deviation of the longshore velocity, at output times of records with an incident wave angle", NONE,
     STD, NodeRange::WetDry, oblique_run, oblique_now, [](const ModelState& s, int j) { return s.VSD[j]; }},
    {"qbrk", "1", "fraction of breaking waves", "", NONE, NONE, NodeRange::Wet, always, always_now,
     [](const ModelState& s, int j) { return s.QBRK[j]; }},
    {"dbrk", "m2 s-1", "wave breaking dissipation", PER_RHO_G, NONE, MEAN, NodeRange::Wet, always, always_now,
     [](const ModelState& s, int j) { return s.DBRK[j]; }},
    {"dfric", "m2 s-1", "bottom friction dissipation", PER_RHO_G, NONE, MEAN, NodeRange::Wet, always, always_now,
     [](const ModelState& s, int j) { return s.DFRIC[j]; }},
    {"dseep", "m2 s-1", "dissipation in the permeable layer",
     "energy dissipation in the permeable layer divided by water density and gravity", NONE, MEAN, NodeRange::Wet,
     permeable_run, always_now, [](const ModelState& s, int j) { return s.DSEEP[j]; }},
    {"rqf", "m2 s-1", "roller volume flux", "", NONE, MEAN, NodeRange::Wet,
     [](const RunOptions& o) { return o.roller; }, always_now, [](const ModelState& s, int j) { return s.RQF[j]; }},
    {"pwet", "1", "probability of being wet", "", NONE, NONE, NodeRange::WetDry, overtopping_run, always_now,
     [](const ModelState& s, int j) { return s.PWET[j]; }},
    {"useep", "m s-1", "mean seepage velocity", "in the permeable layer, positive landward", NONE, MEAN,
     NodeRange::WetDry, permeable_run, always_now, [](const ModelState& s, int j) { return s.USEEP[j]; }},
    {"qseep", "m2 s-1", "seepage volume flux", "in the permeable layer, positive landward", NONE, MEAN,
     NodeRange::WetDry, permeable_run, always_now, [](const ModelState& s, int j) { return s.QSEEP[j]; }},
    {"qbedx", "m2 s-1", "cross-shore bedload rate", "cross-shore bedload transport rate, positive landward", NONE,
     MEAN, NodeRange::Grid, evolution_run, always_now, [](const ModelState& s, int j) { return s.QBEDX[j]; }},
    {"qsusx", "m2 s-1", "cross-shore suspended load rate",
     "cross-shore suspended load transport rate, positive landward", NONE, MEAN, NodeRange::Grid, evolution_run,
     always_now, [](const ModelState& s, int j) { return s.QSUSX[j]; }},
    {"qtotx", "m2 s-1", "total cross-shore transport rate",
     "total cross-shore sand transport rate including the pore volume, positive landward", NONE, MEAN,
     NodeRange::Grid, evolution_run, always_now, [](const ModelState& s, int j) { return s.QTOTX[j]; }},
    {"qbedy", "m2 s-1", "longshore bedload rate",
     "longshore bedload transport rate, at output times of records with an incident wave angle", NONE, MEAN,
     NodeRange::Grid, [](const RunOptions& o) { return o.evolution && o.oblique; }, oblique_now,
     [](const ModelState& s, int j) { return s.QBEDY[j]; }},
    {"qsusy", "m2 s-1", "longshore suspended load rate",
     "longshore suspended load transport rate, at output times of records with an incident wave angle", NONE, MEAN,
     NodeRange::Grid, [](const RunOptions& o) { return o.evolution && o.oblique; }, oblique_now,
     [](const ModelState& s, int j) { return s.QSUSY[j]; }},
    {"vsusp", "m", "suspended sediment volume", "per unit bottom area", NONE, MEAN, NodeRange::WetDry, evolution_run,
     always_now, [](const ModelState& s, int j) { return s.VSUSP[j]; }},
    {"pmove", "1", "probability of sediment movement", "", NONE, NONE, NodeRange::WetDry, evolution_run, always_now,
     [](const ModelState& s, int j) { return s.PMOVE[j]; }},
    {"psusp", "1", "probability of sediment suspension", "", NONE, NONE, NodeRange::WetDry, evolution_run,
     always_now, [](const ModelState& s, int j) { return s.PSUSP[j]; }},
}};

const std::array<ScalarField, 33> SCALAR_FIELDS{{
    {"irec", "1", "input time record", "the record whose end (or start, at time 0) the output time is", true,
     always_now, [](const ModelState& s) { return double(s.IREC); }},
    {"jmax", "1", "landward end node JMAX", "", true, always_now, [](const ModelState& s) { return double(s.JMAX); }},
    {"jr", "1", "wet-zone end node JR", "most landward node of the wet zone (landward-marching) computation", true,
     always_now, [](const ModelState& s) { return double(s.JR); }},
    {"xr", "m", "position of the wet-zone end JR", "cross-shore position of node JR", false, always_now,
     [](const ModelState& s) { return s.XR; }},
    {"zr", "m", "bottom elevation at JR", ABOVE_DATUM, false, always_now, [](const ModelState& s) { return s.ZR; }},
    {"h_jr", "m", "mean water depth at JR", "", false, always_now, [](const ModelState& s) { return s.H[s.JR]; }},
    {"jswl", "1", "still water shoreline node JSWL", "the first node with a negative still-water depth", true,
     always_now, [](const ModelState& s) { return double(s.JSWL); }},
    {"swl", "m", "still water level", "at the seaward boundary, above the datum Z = 0 of the input profile", false,
     always_now, [](const ModelState& s) { return s.SWLBC[s.IREC]; }},
    {"jdry", "1", "wet and dry zone end node JDRY", "JR without overtopping", true, always_now,
     [](const ModelState& s) { return double(s.JDRY); }},
    {"refl", "1", "wave reflection coefficient", "at x = 0", false, reflection_now,
     [](const ModelState& s) { return s.REFL; }},
    {"jwd", "1", "wet and dry transition node JWD", "", true, overtopping_now,
     [](const ModelState& s) { return double(s.JWD); }},
    {"h1", "m", "mean water depth at JWD", "", false, overtopping_now, [](const ModelState& s) { return s.H1; }},
    {"jcrest", "1", "crest node JCREST", "node of the structure or dune crest", true, overtopping_now,
     [](const ModelState& s) { return double(s.JCREST); }},
    {"rcrest", "m", "crest elevation", "structure or dune crest, above the datum Z = 0 of the input profile", false,
     overtopping_now, [](const ModelState& s) { return s.RCREST; }},
    {"potf", "1", "overtopping probability at the crest", "", false, overtopping_now,
     [](const ModelState& s) { return s.POTF; }},
    {"qotf", "m2 s-1", "overtopping and overflow rate", "combined wave overtopping and overflow rate at the crest",
     false, overtopping_now, [](const ModelState& s) { return s.QO - s.QP; }},
    {"qp", "m2 s-1", "seepage rate at the crest", "", false, overtopping_now,
     [](const ModelState& s) { return s.QP; }},
    {"qo", "m2 s-1", "total landward rate", "overtopping and overflow plus seepage", false, overtopping_now,
     [](const ModelState& s) { return s.QO; }},
    {"iteqo", "1", "overtopping rate iteration number", "", true, overtopping_now,
     [](const ModelState& s) { return double(s.ITEQO); }},
    {"ermean", "m", "mean runup elevation", ABOVE_DATUM, false, overtopping_now,
     [](const ModelState& s) { return s.ERMEAN; }},
    {"sigrun", "m", "runup standard deviation", "", false, overtopping_now,
     [](const ModelState& s) { return s.SIGRUN; }},
    {"r13", "m", "significant runup elevation", ABOVE_DATUM, false, overtopping_now,
     [](const ModelState& s) { return s.R13; }},
    {"r2p", "m", "2 % runup elevation", "exceeded by 2 percent of the runup, above the datum Z = 0", false,
     overtopping_now, [](const ModelState& s) { return s.R2P; }},
    {"transmission", "1", "wave transmission coefficient", "sigma at JMAX over sigma at node 1", false,
     transmission_now, [](const ModelState& s) { return s.SIGMA[s.JMAX] / s.SIGMA[1]; }},
    {"zw", "m", "ponded water level", "in the runnel, above the datum Z = 0 of the input profile", false, ponded_now,
     [](const ModelState& s) { return s.ZW; }},
    {"qd", "m2 s-1", "volume flux into the runnel", "wave-induced volume flux into the runnel", false, ponded_now,
     [](const ModelState& s) { return s.QD; }},
    {"qm", "m2 s-1", "overtopping rate out of the runnel", "wave overtopping rate at JMAX", false, ponded_now,
     [](const ModelState& s) { return s.QM; }},
    {"qlong", "m3 s-1", "longshore sand transport rate", "suspended load and bedload", false,
     longshore_transport_now, [](const ModelState& s) { return s.QLONG; }},
    {"cerck", "1", "CERC formula coefficient K", "", false, longshore_transport_now,
     [](const ModelState& s) { return s.CERCK; }},
    {"damage_s", "1", "stone damage S", "damage of the stone structure", false, stone_damage_now,
     [](const ModelState& s) { return s.SDAMAGE; }},
    {"damage_e", "1", "normalized erosion depth E", "of the stone structure", false, stone_damage_now,
     [](const ModelState& s) { return s.EDAMAGE; }},
    {"nmo", "1", "stability number Nmo", "of the stone structure", false, stone_damage_now,
     [](const ModelState& s) { return s.STABNMO; }},
    {"dtstep", "s", "time step ending at the output time", "of the profile evolution", false,
     [](const ModelState& s) { return s.IPROFL == 1 && s.TIME != 0.0; },
     [](const ModelState& s) { return s.DTSTEP; }},
}};

}  // namespace

int setup_nodes(const ModelState& s) {
  if (s.IOVER != 1) return s.JR;
  if (s.IWTRAN == 1 && s.JDRY == s.JSL - 1) return s.JMAX;
  return s.JDRY;
}

NodeSpans node_spans(const ModelState& s, NodeRange r, int nodes) {
  NodeSpans n;
  const int top = std::min(s.JMAX, nodes);
  switch (r) {
    case NodeRange::Grid: n.last1 = top; break;
    case NodeRange::Setup: n.last1 = setup_nodes(s); break;
    case NodeRange::Wet: n.last1 = s.JR; break;
    case NodeRange::WetDry: n.last1 = std::max(s.JR, s.JDRY); break;
  }
  if ((r == NodeRange::Wet || r == NodeRange::WetDry) && s.ISEG2 == 1) {
    n.first2 = s.JSL;
    n.last2 = s.JSEGEND;
  }
  n.last1 = std::min(n.last1, top);
  n.last2 = std::min(n.last2, top);
  return n;
}

RunOptions run_options(const ModelState& s) {
  RunOptions o{};
  o.evolution = s.IPROFL == 1;
  o.hard_bottom = s.IPRM == 1 || s.ISEDAV == 1;
  o.overtopping = s.IOVER == 1;
  o.permeable = s.IPRM == 1;
  o.roller = s.IRLR == 1;
  o.oblique = false;
  for (int i = 1; i <= s.NTIME && i <= NB; ++i)
    if (s.WANGBC[i] != 0.0) o.oblique = true;
  return o;
}

std::span<const NodeField> node_fields() { return NODE_FIELDS; }
std::span<const ScalarField> scalar_fields() { return SCALAR_FIELDS; }

void node_row(const ModelState& s, const NodeField& f, double fill, std::vector<double>& row) {
  std::fill(row.begin(), row.end(), fill);
  if (!f.computed_now(s)) return;
  const NodeSpans spans = node_spans(s, f.range, static_cast<int>(row.size()));
  for (int j = spans.first1; j <= spans.last1; ++j) row[static_cast<std::size_t>(j - 1)] = f.value(s, j);
  for (int j = spans.first2; j <= spans.last2; ++j) row[static_cast<std::size_t>(j - 1)] = f.value(s, j);
}

std::string range_comment(NodeRange r) {
  switch (r) {
    case NodeRange::Grid: return "values on nodes 1..JMAX of the output time; fill value elsewhere";
    case NodeRange::Setup:
      return "values on the nodes of the setup file: 1..JR without overtopping, 1..JDRY with it, 1..JMAX when "
             "the wet and dry zone reaches the landward water body; fill value elsewhere";
    case NodeRange::Wet:
      return "values on the wet zone 1..JR and on the marched nodes of a landward water body; fill value "
             "elsewhere";
    case NodeRange::WetDry:
      return "values on the wet zone and the wet and dry zone 1..JDRY and on the marched nodes of a landward "
             "water body; fill value elsewhere";
  }
  return "";
}

double shown_bottom(const ModelState& s, int j) {
  const bool moved = s.TIME != 0.0 && s.IPROFL == 1;
  return moved ? s.ZB[j] + s.DZB[j] : s.ZB[j];
}

double mean_water_level(const ModelState& s, int j) {
  const bool ponded =
      s.IOVER == 1 && s.IPND == 1 && s.NOPOND == 0 && s.JX2 < s.JMAX && j > s.JR && s.JXW <= j && j <= s.JX2;
  return ponded ? s.ZW + s.H[j] : s.ZB[j] + s.H[j];
}

}  // namespace companion
