// The storm summary's profile measures as `vorlax run` and `vorlax batch`
// report them: the volumes above and below the reference level against the
// profile pair integrated by hand, the retreat at a level in the survey's
// chainage, the control box, the sand balance, and a sweep over surges
// whose summary takes each case's own peak level.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "companion/netcdf/nc_file.h"
#include "companion/plot/figures.h"
#include "companion/tests/subprocess.h"

namespace fs = std::filesystem;
using companion::NcFile;
using companion_test::quoted;
using companion_test::Result;
using companion_test::run_in;
using companion_test::slurp;
using companion_test::spit;

namespace {

// The eroding storm profile: two records, the second at SWL 0.8 m.
const fs::path STORM = fs::path(GOLDEN_DIR) / "storm_profile/infile";

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, sep)) out.push_back(item);
  return out;
}

// A summary file's rows by column name (the header is the first row).
std::vector<std::map<std::string, std::string>> table_of(const std::string& csv) {
  const std::vector<std::string> rows = split(csv, '\n');
  std::vector<std::map<std::string, std::string>> out;
  const std::vector<std::string> names = split(rows.at(0), ',');
  for (std::size_t r = 1; r < rows.size(); ++r) {
    std::vector<std::string> cells = split(rows[r], ',');
    cells.resize(names.size());
    std::map<std::string, std::string> row;
    for (std::size_t k = 0; k < names.size(); ++k) row[names[k]] = cells[k];
    out.push_back(row);
  }
  return out;
}

// The infile with one comment line more (after the last one).
std::string with_comment(const std::string& infile, const std::string& line) {
  const int n = std::stoi(infile.substr(0, 8));
  std::size_t at = 0;
  for (int k = 0; k <= n; ++k) at = infile.find('\n', at) + 1;
  char head[16];
  std::snprintf(head, sizeof head, "%8d", n + 1);
  std::string padded = line;
  padded.resize(70, ' ');
  return head + infile.substr(8, at - 8) + padded + "\n" + infile.substr(at);
}

// Both profiles straight between nodes, the area between them split where
// either crosses the level or they cross each other.
struct Volumes {
  double eroded_above = 0, eroded_below = 0, deposited_above = 0, deposited_below = 0;
};

Volumes by_hand(const std::vector<double>& x, const std::vector<double>& z0, const std::vector<double>& z1,
                double level) {
  Volumes v;
  for (std::size_t j = 0; j + 1 < x.size(); ++j) {
    const auto at = [&](const std::vector<double>& z, double t) { return z[j] + t * (z[j + 1] - z[j]); };
    std::vector<double> ts = {0.0, 1.0};
    const auto root = [&](double a, double b) {  // where a + t (b - a) = 0 inside the interval
      if ((a < 0 && b > 0) || (a > 0 && b < 0)) ts.push_back(a / (a - b));
    };
    root(z0[j] - level, z0[j + 1] - level);
    root(z1[j] - level, z1[j + 1] - level);
    root(z0[j] - z1[j], z0[j + 1] - z1[j + 1]);
    std::sort(ts.begin(), ts.end());
    for (std::size_t k = 0; k + 1 < ts.size(); ++k) {
      const double ta = ts[k], tb = ts[k + 1], tm = 0.5 * (ta + tb);
      const bool eroded = at(z0, tm) > at(z1, tm);
      // each part is linear on the piece: no profile crosses the level or the other inside it
      const auto part = [&](double t, bool above) {
        const double a = above ? std::max(at(z0, t), level) : std::min(at(z0, t), level);
        const double b = above ? std::max(at(z1, t), level) : std::min(at(z1, t), level);
        return eroded ? a - b : b - a;
      };
      const double dx = (tb - ta) * (x[j + 1] - x[j]);
      const double up = 0.5 * (part(ta, true) + part(tb, true)) * dx;
      const double down = 0.5 * (part(ta, false) + part(tb, false)) * dx;
      (eroded ? v.eroded_above : v.deposited_above) += up;
      (eroded ? v.eroded_below : v.deposited_below) += down;
    }
  }
  return v;
}

// The landward-most rise of a profile through the level; NaN for none.
double crossing(const std::vector<double>& x, const std::vector<double>& z, double level) {
  for (std::size_t j = x.size() - 1; j-- > 0;)
    if (z[j] < level && z[j + 1] >= level) return x[j] + (level - z[j]) / (z[j + 1] - z[j]) * (x[j + 1] - x[j]);
  return std::nan("");
}

// The profile change between the first and the last output time of a file.
struct Pair {
  std::vector<double> x, z0, z1;
};

Pair profiles(const NcFile& nc) {
  Pair p;
  p.x = nc.all("x");
  p.z0 = nc.row("zb", 0);
  p.z1 = nc.row("zb", nc.dim_length("time") - 1);
  // a grid that ended seaward has fill values beyond its end
  std::size_t n = p.x.size();
  while (n > 0 && (p.z0[n - 1] == NC_FILL_DOUBLE || p.z1[n - 1] == NC_FILL_DOUBLE)) --n;
  p.x.resize(n);
  p.z0.resize(n);
  p.z1.resize(n);
  return p;
}

double run_value(const NcFile& nc, const std::string& name) { return nc.all("run_" + name).at(0); }

// One run of `vorlax run` on the storm in its own folder, with `options`.
struct StormRun {
  companion_test::TempDir dir;
  Result result;
  fs::path nc() const { return dir.path() / "storm" / "storm.nc"; }
  std::map<std::string, std::string> row() const { return table_of(slurp(dir.path() / "row.csv")).at(0); }
};

void run_storm(StormRun& r, const std::string& infile, const std::string& options) {
  fs::create_directories(r.dir.path() / "storm");
  spit(r.dir.path() / "storm" / "infile", infile);
  r.result = run_in(r.dir.path(), quoted(VORLAX_EXE) + " run storm --summary-row row.csv " + options);
  ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
}

TEST(StormMeasures, VolumesAboveAndBelowTheLevelAreThoseOfTheProfilePair) {
  // the default level, the storm's peak SWL, and one the user gives between the crest and the sea
  const struct {
    const char* name;
    const char* options;
    double level;
  } rows[] = {{"peak still water level", "", 0.8}, {"user level", "--erosion-level 1.7", 1.7}};
  for (const auto& c : rows) {
    SCOPED_TRACE(c.name);
    StormRun r;
    run_storm(r, slurp(STORM), c.options);
    const NcFile nc(r.nc(), NcFile::Mode::Read);
    EXPECT_EQ(nc.all("time").at(0), 0.0) << "the first output time shows the start profile";
    const Pair p = profiles(nc);
    const Volumes v = by_hand(p.x, p.z0, p.z1, c.level);
    EXPECT_GT(v.eroded_above, 0.1) << "the storm erodes the dune above the level";
    const double tol = 1e-9;
    EXPECT_NEAR(run_value(nc, "erosion_level"), c.level, tol);
    EXPECT_NEAR(run_value(nc, "eroded_above_level"), v.eroded_above, tol);
    EXPECT_NEAR(run_value(nc, "eroded_below_level"), v.eroded_below, tol);
    EXPECT_NEAR(run_value(nc, "deposited_above_level"), v.deposited_above, tol);
    EXPECT_NEAR(run_value(nc, "deposited_below_level"), v.deposited_below, tol);
    // summary.csv's row and the table say the same
    const auto row = r.row();
    EXPECT_NEAR(std::stod(row.at("eroded_above_level")), v.eroded_above, 1e-8 * std::max(1.0, v.eroded_above));
    EXPECT_NEAR(std::stod(row.at("erosion_level")), c.level, 1e-12);
    char line[64];
    std::snprintf(line, sizeof line, "%12.4f above the level %.4f m", v.eroded_above, c.level);
    EXPECT_NE(r.result.out.find(line), std::string::npos) << r.result.out;
    // the crest lowering is never reported from the unstable dune toe, which is gone
    EXPECT_FALSE(nc.has_var("run_dune_toe_change"));
    EXPECT_EQ(row.count("dune_toe_change"), 0u);
  }
}

TEST(StormMeasures, RetreatAndBoxInTheChainageOfAShiftedProfile) {
  // the infile of a TOML case whose profile began at chainage 1000 m
  const double x0 = 1000.0;
  const std::string infile =
      with_comment(slurp(STORM), "Profile x shifted by -1000 m: seaward point x = 1000 is x = 0");
  StormRun r;
  run_storm(r, infile, "--retreat-level 1.5 --retreat-level 2.5 --control-box 1100 1160");
  const NcFile nc(r.nc(), NcFile::Mode::Read);

  // the chainage beside x, and the node arrays name it as their auxiliary coordinate
  ASSERT_TRUE(nc.has_var("chainage"));
  const std::vector<double> x = nc.all("x"), chainage = nc.all("chainage");
  ASSERT_EQ(chainage.size(), x.size());
  for (std::size_t j = 0; j < x.size(); ++j) EXPECT_DOUBLE_EQ(chainage[j], x[j] + x0);
  EXPECT_EQ(nc.text_att(nc.var("chainage"), "units"), "m");
  EXPECT_EQ(nc.text_att(nc.var("chainage"), "long_name"), "survey chainage");
  EXPECT_EQ(nc.text_att(nc.var("zb"), "coordinates"), "node chainage");

  const Pair p = profiles(nc);
  const auto row = r.row();
  const struct {
    const char* level_var;  // "" for the reference level
    const char* retreat_var;
    double level;
  } levels[] = {{"", "retreat_at_level", 0.8},
                {"further_level_1", "retreat_at_further_level_1", 1.5},
                {"further_level_2", "retreat_at_further_level_2", 2.5}};
  for (const auto& l : levels) {
    SCOPED_TRACE(l.retreat_var);
    const double start = crossing(p.x, p.z0, l.level), end = crossing(p.x, p.z1, l.level);
    ASSERT_FALSE(std::isnan(start) || std::isnan(end));
    EXPECT_NEAR(run_value(nc, l.retreat_var), end - start, 1e-9);
    EXPECT_NEAR(std::stod(row.at(l.retreat_var)), end - start, 1e-8);
    if (*l.level_var != '\0') {
      EXPECT_NEAR(run_value(nc, l.level_var), l.level, 1e-12);
    }
  }
  // positions in the chainage: in the file, in summary.csv and in the table
  const double start = crossing(p.x, p.z0, 0.8) + x0;
  EXPECT_NEAR(run_value(nc, "level_crossing_start"), start, 1e-9);
  EXPECT_NEAR(std::stod(row.at("level_crossing_start")), start, 1e-7);
  char from[32];
  std::snprintf(from, sizeof from, "from x = %.2f m", start);
  EXPECT_NE(r.result.out.find(from), std::string::npos) << r.result.out;
  EXPECT_EQ(row.count("further_level_3"), 0u) << "only the levels asked for have columns";

  // the box 1100-1160 is model x 100-160: the change of the area under the profile there
  double box = 0.0;
  for (std::size_t j = 0; j + 1 < p.x.size(); ++j) {
    if (p.x[j] < 100.0 - 1e-9 || p.x[j + 1] > 160.0 + 1e-9) continue;
    box += 0.5 * ((p.z1[j] - p.z0[j]) + (p.z1[j + 1] - p.z0[j + 1])) * (p.x[j + 1] - p.x[j]);
  }
  EXPECT_NE(box, 0.0);
  EXPECT_NEAR(run_value(nc, "box_volume_change"), box, 1e-9);
  EXPECT_NE(r.result.out.find("from x = 1100.00 m to 1160.00 m"), std::string::npos) << r.result.out;
}

// The figures draw against the survey's chainage when the file has one.
TEST(StormMeasures, FiguresDrawAgainstTheChainage) {
  StormRun shifted, plain;
  run_storm(shifted, with_comment(slurp(STORM), "Profile x shifted by -1000 m: seaward point x = 1000 is x = 0"), "");
  run_storm(plain, slurp(STORM), "");
  const companion::FigureAxis a = companion::figure_axis(shifted.nc());
  EXPECT_EQ(a.label, "chainage (m)");
  EXPECT_EQ(a.x, NcFile(shifted.nc(), NcFile::Mode::Read).all("chainage"));
  EXPECT_EQ(a.x.front(), 1000.0);
  const companion::FigureAxis b = companion::figure_axis(plain.nc());
  EXPECT_EQ(b.label, "cross-shore distance x (m)");
  EXPECT_EQ(b.x.front(), 0.0);
  // the profile-change figure with a chosen output time among the start and the end
  const Result r = run_in(shifted.dir.path(), quoted(VORLAX_EXE) + " plot storm/storm.nc -o figures --time 2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("storm_profile_change.png"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::file_size(shifted.dir.path() / "figures" / "storm_profile_change.png") > 1000);
}

// The storm as an engineer writes it: the survey in its chainage (from 2000
// m), the records from a CSV of its own names, the fall velocity from D50 and
// the summary's level, dune-foot level and box in the case file.
TEST(StormMeasures, ATomlCaseInItsChainageRunsWithItsSummary) {
  const companion_test::TempDir dir;
  spit(dir.path() / "survey.csv", "x,z\n2000,-5\n2060,-2.5\n2080,-1.8\n2100,-2.2\n2150,1\n2165,3\n");
  spit(dir.path() / "storm.csv", "end,Tp,Hs,setup,level,dir\n3600,8,1.414213562,0,0.5,0\n7200,8,1.697056275,0,0.8,0\n");
  spit(dir.path() / "storm.toml",
       "comments = [\"Barred beach with dune in survey chainage\"]\n"
       "[options]\nprofile_evolution = true\nroller = true\n"
       "[parameters]\ndx_m = 1.0\ngamma = 0.7\n"
       "[sediment]\nd50_mm = 0.3\nspecific_gravity = 2.65\nbreaking_efficiency = 0.005\n"
       "friction_efficiency = 0.01\nsuspended_load_parameter = 0.4\ntan_friction_angle = 0.63\n"
       "bedload_parameter = 0.002\n"
       "[records]\nfile = \"storm.csv\"\n"
       "columns = {time_s = \"end\", tp_s = \"Tp\", hm0_m = \"Hs\", setup_m = \"setup\", swl_m = \"level\", "
       "angle_deg = \"dir\"}\n"
       "[profile]\nfile = \"survey.csv\"\ncolumns = {x_m = \"x\", z_m = \"z\"}\nfriction = 0.002\n"
       "[summary]\nretreat_levels_m = [2.0]\ncontrol_box_m = [2120, 2160]\n");
  const Result r = run_in(dir.path(), quoted(VORLAX_EXE) + " run storm.toml --summary-row row.csv");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const NcFile nc(dir.path() / "storm.nc", NcFile::Mode::Read);
  const std::vector<double> x = nc.all("x"), chainage = nc.all("chainage");
  EXPECT_EQ(chainage.front(), 2000.0);
  EXPECT_EQ(chainage.back(), x.back() + 2000.0);
  EXPECT_NE(nc.text_att(NC_GLOBAL, "comment").find("Fall velocity 0.0"), std::string::npos);
  EXPECT_NEAR(run_value(nc, "erosion_level"), 0.8, 1e-12) << "the peak of the records";
  EXPECT_NEAR(run_value(nc, "further_level_1"), 2.0, 1e-12);
  const Pair p = profiles(nc);
  const double start = crossing(p.x, p.z0, 0.8), end = crossing(p.x, p.z1, 0.8);
  EXPECT_NEAR(run_value(nc, "level_crossing_start"), start + 2000.0, 1e-9);
  EXPECT_NEAR(run_value(nc, "retreat_at_level"), end - start, 1e-9);
  // the box 2120-2160 of the survey is x 120-160 of the model
  double box = 0.0;
  for (std::size_t j = 0; j + 1 < p.x.size(); ++j)
    if (p.x[j] >= 120.0 - 1e-9 && p.x[j + 1] <= 160.0 + 1e-9)
      box += 0.5 * ((p.z1[j] - p.z0[j]) + (p.z1[j + 1] - p.z0[j + 1])) * (p.x[j + 1] - p.x[j]);
  EXPECT_NEAR(run_value(nc, "box_volume_change"), box, 1e-9);
  const auto row = table_of(slurp(dir.path() / "row.csv")).at(0);
  EXPECT_NEAR(std::stod(row.at("box_volume_change")), box, 1e-8);
  EXPECT_NEAR(std::stod(row.at("level_crossing_start")), start + 2000.0, 1e-7);
  EXPECT_NE(r.out.find("from x = 2120.00 m to 2160.00 m"), std::string::npos) << r.out;
  // the command line's level wins over the case file's (none here: the peak)
  const Result own = run_in(dir.path(), quoted(VORLAX_EXE) + " run storm.toml --erosion-level 1.5 --no-netcdf");
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_NE(own.out.find("above the level 1.5000 m, "), std::string::npos) << own.out;
}

TEST(StormMeasures, SandBalanceInTheFileAndTheSummary) {
  StormRun r;
  run_storm(r, slurp(STORM), "");
  const NcFile nc(r.nc(), NcFile::Mode::Read);
  const double dvol = run_value(nc, "sand_volume_change"), in = run_value(nc, "sand_in_at_seaward_boundary"),
               out = run_value(nc, "sand_out_at_landward_end"), resid = run_value(nc, "sand_balance_residual");
  EXPECT_GT(std::abs(in), 1e-3) << "sand enters through the seaward boundary";
  EXPECT_NEAR(resid, dvol - (in - out), 1e-15);
  EXPECT_LT(std::abs(resid), 1e-12) << "nothing holds sand on this profile: the balance closes to round-off";
  const auto row = r.row();
  const struct {
    const char* name;
    double value;
  } cols[] = {{"sand_volume_change", dvol},
              {"sand_in_at_seaward_boundary", in},
              {"sand_out_at_landward_end", out}};
  for (const auto& c : cols) EXPECT_NEAR(std::stod(row.at(c.name)), c.value, 1e-9) << c.name;
  EXPECT_NE(r.result.out.find("sand balance"), std::string::npos);
}

// The storm at three surge levels: record 2's SWL 0.6, 0.8 and 1.0 m.
TEST(StormMeasures, SurgeSweepTakesEachCasesOwnPeakLevel) {
  const companion_test::TempDir dir;
  const std::string storm = slurp(STORM);
  const std::string from = "     0.8000     0.0000";
  const std::size_t at = storm.rfind(from);
  ASSERT_NE(at, std::string::npos);
  std::string list;
  for (const char* swl : {"0.6000", "0.8000", "1.0000"}) {
    std::string text = storm;
    text.replace(at, 11, std::string("     ") + swl);
    const std::string name = std::string("surge_") + swl + ".txt";
    spit(dir.path() / name, text);
    list += name + "\n";
  }
  spit(dir.path() / "cases", list);
  const Result own = run_in(dir.path(), quoted(VORLAX_EXE) + " batch --names stem --keep summary cases");
  ASSERT_EQ(own.status, 0) << own.out << own.err;
  const auto rows = table_of(slurp(dir.path() / "summary.csv"));
  ASSERT_EQ(rows.size(), 3u);
  std::vector<double> levels;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.at("name"));
    EXPECT_EQ(row.at("erosion_level"), row.at("swl_peak_m"));
    levels.push_back(std::stod(row.at("erosion_level")));
  }
  EXPECT_EQ(levels, (std::vector<double>{0.6, 0.8, 1.0}));

  // one level for the whole sweep when asked for
  const Result fixed =
      run_in(dir.path(), quoted(VORLAX_EXE) + " batch --names stem --keep summary --erosion-level 1.2 cases");
  ASSERT_EQ(fixed.status, 0) << fixed.out << fixed.err;
  for (const auto& row : table_of(slurp(dir.path() / "summary.csv"))) EXPECT_EQ(row.at("erosion_level"), "1.2");
}

TEST(StormMeasures, ARequestTheRunCannotMeasureStopsItBeforeTheStorm) {
  StormRun r;
  fs::create_directories(r.dir.path() / "storm");
  spit(r.dir.path() / "storm" / "infile", slurp(STORM));
  // a box beyond the landward end of the grid
  const Result box = run_in(r.dir.path(), quoted(VORLAX_EXE) + " run storm --control-box 10 100000");
  EXPECT_EQ(box.status, 1) << box.out << box.err;
  EXPECT_NE(box.out.find("Storm summary:"), std::string::npos) << box.out;
  // more further levels than the summary keeps
  std::string many;
  for (int k = 0; k < 9; ++k) many += " --retreat-level " + std::to_string(k);
  const Result levels = run_in(r.dir.path(), quoted(VORLAX_EXE) + " run storm" + many);
  EXPECT_EQ(levels.status, 1) << levels.out << levels.err;
}

}  // namespace
