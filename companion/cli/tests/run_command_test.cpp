// `vorlax run` against the model program: the same three files, the same
// endings, and a netCDF file whose numbers are those of the files and of the
// report. Each case runs once per test process, with both programs in
// folders of their own.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "companion/netcdf/nc_file.h"
#include "companion/tests/subprocess.h"
#include "model/format/fixed_format.h"
#include "model/state/tests/dev_full.h"
#include "tests/stored_cases.h"

namespace fs = std::filesystem;
using companion::NcFile;
using companion_test::quoted;
using companion_test::Result;
using companion_test::run_in;
using companion_test::slurp;
using companion_test::spit;
using fixed_format::F;

namespace {

constexpr const char* OUTPUTS[] = {"ODOC", "OBPROF", "OSETUP"};

fs::path infile_of(const std::string& name) {
  const fs::path own = fs::path(GOLDEN_DIR) / name / "infile";
  if (fs::exists(own)) return own;
  return fs::path(EXAMPLES_DIR) / name / "infile";
}

const fs::path& root() {
  static companion_test::TempDir dir;
  return dir.path();
}

struct CaseRun {
  fs::path ref;   // VORLAX_Runup ran here
  fs::path mine;  // vorlax run ran on this folder
  Result ref_result, mine_result;
};

// Runs both programs on the case's infile, once per process.
const CaseRun& case_run(const std::string& name) {
  static std::map<std::string, CaseRun> runs;
  auto it = runs.find(name);
  if (it != runs.end()) return it->second;
  CaseRun r;
  r.ref = root() / "ref" / name;
  r.mine = root() / "mine" / name;
  fs::create_directories(r.ref);
  fs::create_directories(r.mine);
  fs::copy_file(infile_of(name), r.ref / "infile");
  fs::copy_file(infile_of(name), r.mine / "infile");
  r.ref_result = run_in(r.ref, quoted(VORLAX_RUNUP_EXE));
  r.mine_result = run_in(root(), quoted(VORLAX_EXE) + " run " + quoted(r.mine));
  return runs.emplace(name, r).first->second;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    v.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return v;
}

// One block of OBPROF or OSETUP: the header (count I8, time F11.1) and its node lines.
struct Block {
  int count = 0;
  std::string time;
  std::vector<std::string> nodes;
};

std::vector<Block> blocks_of(const std::string& text) {
  const std::vector<std::string> lines = lines_of(text);
  std::vector<Block> out;
  for (std::size_t i = 0; i < lines.size();) {
    Block b;
    b.count = std::stoi(lines[i].substr(0, 8));
    b.time = lines[i].substr(8, 11);
    b.nodes.assign(lines.begin() + static_cast<long>(i) + 1, lines.begin() + static_cast<long>(i) + 1 + b.count);
    i += 1 + static_cast<std::size_t>(b.count);
    out.push_back(b);
  }
  return out;
}

std::string field(const std::string& line, int k) { return line.substr(static_cast<std::size_t>(17 * k), 17); }

bool is_fill(double v) { return v == NC_FILL_DOUBLE; }

class EngineCase : public ::testing::TestWithParam<const char*> {};

TEST_P(EngineCase, WritesTheModelFilesByteForByte) {
  const CaseRun& r = case_run(GetParam());
  EXPECT_EQ(r.mine_result.status, r.ref_result.status);
  // the model's console text, then the storm summary table of a completed run
  const std::string& out = r.mine_result.out;
  EXPECT_EQ(out.substr(0, r.ref_result.out.size()), r.ref_result.out);
  const std::string table = out.substr(std::min(out.size(), r.ref_result.out.size()));
  // (none for a fixed bottom without overtopping: nothing to sum up)
  EXPECT_TRUE(table.empty() || table.rfind("\nStorm summary, whole run (", 0) == 0) << table;
  // the model's warnings where its relations leave their range, as VORLAX_Runup gives them
  EXPECT_EQ(r.mine_result.err, r.ref_result.err);
  for (const char* name : OUTPUTS) {
    ASSERT_TRUE(fs::exists(r.mine / name)) << name;
    EXPECT_TRUE(slurp(r.mine / name) == slurp(r.ref / name)) << name << " differs";
  }
}

TEST_P(EngineCase, NetcdfHoldsTheSetupAndProfileValues) {
  const CaseRun& r = case_run(GetParam());
  const NcFile f(r.mine / (std::string(GetParam()) + ".nc"), NcFile::Mode::Read);
  const std::vector<Block> setup = blocks_of(slurp(r.ref / "OSETUP"));
  const std::vector<Block> profile = blocks_of(slurp(r.ref / "OBPROF"));
  ASSERT_EQ(setup.size(), profile.size());
  ASSERT_EQ(f.dim_length("time"), setup.size());
  ASSERT_EQ(f.dim_length("x"), static_cast<std::size_t>(profile.front().count));
  const std::vector<double> time = f.all("time");
  const std::vector<double> x = f.all("x");
  const bool hard = f.has_var("zp");

  for (std::size_t t = 0; t < setup.size(); ++t) {
    SCOPED_TRACE("output time " + setup[t].time);
    EXPECT_EQ(F(time[t], 11, 1), setup[t].time);
    const std::vector<double> zb = f.row("zb", t), eta = f.row("eta", t), h = f.row("h", t),
                              sigma = f.row("sigma", t), zp = hard ? f.row("zp", t) : std::vector<double>{};
    for (int j = 1; j <= profile[t].count; ++j) {
      const auto i = static_cast<std::size_t>(j - 1);
      const std::string& line = profile[t].nodes[i];
      ASSERT_EQ(F(x[i], 17, 9), field(line, 0)) << "node " << j;
      ASSERT_EQ(F(zb[i], 17, 9), field(line, 1)) << "bottom at node " << j;
      if (hard) {
        ASSERT_EQ(F(zp[i], 17, 9), field(line, 2)) << "hard bottom at node " << j;
      }
    }
    for (std::size_t i = 0; i < eta.size(); ++i) {
      const int j = static_cast<int>(i) + 1;
      if (j <= setup[t].count) {
        const std::string& line = setup[t].nodes[i];
        ASSERT_EQ(F(eta[i], 17, 9), field(line, 1)) << "mean water level at node " << j;
        ASSERT_EQ(F(h[i], 17, 9), field(line, 2)) << "depth at node " << j;
        ASSERT_EQ(F(sigma[i], 17, 9), field(line, 3)) << "sigma at node " << j;
      } else {
        ASSERT_TRUE(is_fill(eta[i]) && is_fill(h[i]) && is_fill(sigma[i])) << "node " << j << " beyond NSET";
      }
    }
  }
}

// Blocks of ODOC, one per output time: from a computed-variations heading to the next.
std::vector<std::vector<std::string>> report_blocks(const std::string& text) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : lines_of(text)) {
    if (line == "**********COMPUTED CROSS-SHORE VARIATIONS**********")
      out.emplace_back();
    else if (!out.empty())
      out.back().push_back(line);
  }
  return out;
}

struct ReportValue {
  const char* label;  // the report line up to its value
  const char* var;
  char kind;  // 'I', 'F' or 'E'
  int w, d;
  bool always = false;  // recorded also where the report does not print it
};

// Every scalar the report prints in a block is the netCDF value of that
// output time; where the block has no such line the file holds the fill value.
TEST_P(EngineCase, NetcdfScalarsMatchTheReport) {
  static const ReportValue VALUES[] = {
      {"Most landward node of wet zone computation    JR=", "jr", 'I', 8, 0},
      {"X-coordinate at JR (m)                        XR=  ", "xr", 'F', 13, 6},
      {"Mean water depth at this node (m)          H(JR)=  ", "h_jr", 'F', 13, 6},
      {"Wave reflection coefficient (at x=0) = ", "refl", 'F', 9, 6},
      {"Still water level above Z=0 (m)              SWL=  ", "swl", 'F', 13, 6, true},
      {"Wet and dry transition node                  JWD=  ", "jwd", 'I', 6, 0},
      {"End node of wet and dry zone                JDRY=  ", "jdry", 'I', 6, 0, true},
      {"Wave overtopping probability at JCREST      POTF=  ", "potf", 'F', 13, 6},
      {"Comb. overtopping and overflow rate(m*m/s)  QOTF=  ", "qotf", 'F', 13, 9},
      {"Seepage rate(m*m/s) at JCREST                 QP=  ", "qp", 'F', 13, 9},
      {"Total rate (QOTF+QP)(m*m/s)                     =  ", "qo", 'F', 13, 9},
      {"QO iteration number                        ITEQO=  ", "iteqo", 'I', 3, 0},
      {"Mean runup elevation above Z=0 (m)        ERMEAN=  ", "ermean", 'F', 13, 6},
      {"Runup standard deviation (m)              SIGRUN=  ", "sigrun", 'F', 13, 6},
      {"Significant runup height above Z=0 (m)       R13=  ", "r13", 'F', 13, 6},
      {"2 percent runup height above Z=0 (m)         R2P=  ", "r2p", 'F', 13, 6},
      {"Wave transmission coefficient at JMAX           =  ", "transmission", 'F', 13, 6},
      {"Transport Rate (m**3/s) =", "qlong", 'E', 14, 5},
      {"CERC Formula K=", "cerck", 'F', 11, 3},
      {"Damage S=", "damage_s", 'F', 10, 3},
      {"Normalized erosion depth E=", "damage_e", 'F', 10, 3},
      {"Stability number Nmo=", "nmo", 'F', 8, 3},
  };
  const CaseRun& r = case_run(GetParam());
  const NcFile f(r.mine / (std::string(GetParam()) + ".nc"), NcFile::Mode::Read);
  const auto blocks = report_blocks(slurp(r.ref / "ODOC"));
  ASSERT_EQ(blocks.size(), f.dim_length("time"));
  for (const ReportValue& v : VALUES) {
    SCOPED_TRACE(v.var);
    if (!f.has_var(v.var)) {
      // left out: no block of the report has such a value
      for (std::size_t t = 0; t < blocks.size(); ++t)
        for (const std::string& line : blocks[t])
          EXPECT_NE(line.rfind(v.label, 0), 0u) << "block " << t << " has a value, the file has no variable";
      continue;
    }
    const std::vector<double> nc = f.all(v.var);
    const bool node_number = v.kind == 'I';
    for (std::size_t t = 0; t < blocks.size(); ++t) {
      std::string printed;
      bool found = false;
      for (const std::string& line : blocks[t])
        if (line.rfind(v.label, 0) == 0) {
          printed = line.substr(std::string(v.label).size(), static_cast<std::size_t>(v.w));
          found = true;
        }
      if (!found) {
        if (v.always) continue;
        EXPECT_TRUE(node_number ? nc[t] == NC_FILL_INT : is_fill(nc[t])) << "block " << t << " has no value";
        continue;
      }
      const std::string mine = v.kind == 'I'   ? fixed_format::I(static_cast<long long>(nc[t]), v.w)
                               : v.kind == 'E' ? fixed_format::E(nc[t], v.w, v.d)
                                               : F(nc[t], v.w, v.d);
      EXPECT_EQ(mine, printed) << "block " << t;
    }
  }
}

TEST_P(EngineCase, NetcdfIsDescribedForCf) {
  const CaseRun& r = case_run(GetParam());
  const NcFile f(r.mine / (std::string(GetParam()) + ".nc"), NcFile::Mode::Read);
  EXPECT_EQ(f.text_att(NC_GLOBAL, "Conventions"), "CF-1.8");
  EXPECT_NE(f.text_att(NC_GLOBAL, "title").find(GetParam()), std::string::npos);
  EXPECT_FALSE(f.text_att(NC_GLOBAL, "program_version").empty());
  EXPECT_EQ(fs::path(f.text_att(NC_GLOBAL, "input_file")).filename(), "infile");
  // the comment lines of the input, without their trailing blanks
  const std::vector<std::string> input = lines_of(slurp(r.mine / "infile"));
  const int nlines = std::stoi(input[0]);
  std::string comment;
  for (int k = 1; k <= nlines; ++k) {
    std::string line = input[static_cast<std::size_t>(k)].substr(0, 70);
    line.erase(line.find_last_not_of(' ') + 1);
    comment += (k > 1 ? "\n" : "") + line;
  }
  EXPECT_EQ(f.text_att(NC_GLOBAL, "comment"), comment);

  int unlimited = -1;
  ASSERT_EQ(nc_inq_unlimdim(f.id(), &unlimited), NC_NOERR);
  int time_dim = -1, x_dim = -1;
  ASSERT_EQ(nc_inq_dimid(f.id(), "time", &time_dim), NC_NOERR);
  ASSERT_EQ(nc_inq_dimid(f.id(), "x", &x_dim), NC_NOERR);
  EXPECT_EQ(unlimited, time_dim);
  int format = 0;
  ASSERT_EQ(nc_inq_format(f.id(), &format), NC_NOERR);
  EXPECT_EQ(format, NC_FORMAT_NETCDF4);

  EXPECT_EQ(f.text_att(f.var("time"), "standard_name"), "time");
  EXPECT_EQ(f.text_att(f.var("time"), "axis"), "T");
  EXPECT_EQ(f.text_att(f.var("time"), "units"), "seconds") << "elapsed time without a start date";
  EXPECT_EQ(f.text_att(f.var("x"), "axis"), "X");
  EXPECT_EQ(f.text_att(f.var("x"), "units"), "m");

  // every variable has a long name of at most 40 characters and units; every
  // variable over time has a fill value and is not fill at every time; node
  // arrays run over the coordinate x and name node as their auxiliary one
  int nvars = 0;
  ASSERT_EQ(nc_inq_nvars(f.id(), &nvars), NC_NOERR);
  for (int v = 0; v < nvars; ++v) {
    char name[NC_MAX_NAME + 1];
    int ndims = 0;
    int dims[NC_MAX_VAR_DIMS];
    ASSERT_EQ(nc_inq_var(f.id(), v, name, nullptr, &ndims, dims, nullptr), NC_NOERR);
    SCOPED_TRACE(name);
    EXPECT_FALSE(f.text_att(v, "long_name").empty());
    EXPECT_LE(f.text_att(v, "long_name").size(), 40u) << f.text_att(v, "long_name");
    EXPECT_FALSE(f.text_att(v, "units").empty());
    if (std::string(name) == "time" || ndims == 0 || dims[0] != time_dim) continue;
    const std::vector<double> all = f.all(name);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](double d) {
      return d != NC_FILL_DOUBLE && d != double(NC_FILL_FLOAT) && d != double(NC_FILL_INT);
    })) << "fill at every output time";
    int no_fill = 1;
    ASSERT_EQ(nc_inq_var_fill(f.id(), v, &no_fill, nullptr), NC_NOERR);
    EXPECT_EQ(no_fill, 0);
    EXPECT_EQ(nc_inq_att(f.id(), v, "_FillValue", nullptr, nullptr), NC_NOERR);
    if (ndims == 2) {
      EXPECT_EQ(dims[1], x_dim);
      EXPECT_EQ(f.text_att(v, "coordinates"), "node");
      EXPECT_FALSE(f.text_att(v, "comment").empty()) << "the valid nodes are not described";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, EngineCase,
                         ::testing::Values("plane_beach", "storm_profile", "dune_overtop", "oblique_roller_wind",
                                           "permeable_layer", "beach_erosion", "dune_erosion", "hard_bottom",
                                           "lagoon_transmission", "oblique_longshore", "permeable_breakwater",
                                           "ponded_runnel", "stone_damage"),
                         [](const auto& p) { return std::string(p.param); });

// Which node arrays a file holds follows the run's options.
struct VariableSet {
  const char* name;
  std::vector<std::string> present, absent;
};
void PrintTo(const VariableSet& c, std::ostream* os) { *os << c.name; }

class OptionVariables : public ::testing::TestWithParam<VariableSet> {};

TEST_P(OptionVariables, FollowTheRunOptions) {
  const VariableSet& c = GetParam();
  const CaseRun& r = case_run(c.name);
  const NcFile f(r.mine / (std::string(c.name) + ".nc"), NcFile::Mode::Read);
  for (const std::string& v : c.present) EXPECT_TRUE(f.has_var(v)) << v;
  for (const std::string& v : c.absent) EXPECT_FALSE(f.has_var(v)) << v;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, OptionVariables,
    ::testing::Values(
        VariableSet{"plane_beach",
                    {"zb", "eta", "h", "sigma", "hrms", "wsetup", "umn", "usd", "qbrk", "dbrk", "dfric", "refl"},
                    {"zp", "vmn", "vsd", "pwet", "rqf", "dseep", "qbedx", "vsusp", "bottom_change", "jwd", "qotf",
                     "r2p", "dtstep", "qlong", "damage_s", "zw", "transmission"}},
        VariableSet{"storm_profile",
                    {"pwet", "rqf", "qbedx", "qsusx", "qtotx", "vsusp", "pmove", "psusp", "bottom_change", "qotf",
                     "r2p", "rcrest"},
                    {"zp", "vmn", "qbedy", "qsusy", "useep", "qlong", "cerck", "refl", "transmission", "zw"}},
        VariableSet{"oblique_longshore", {"vmn", "qbedy", "qsusy", "qlong", "cerck"}, {"damage_s"}},
        VariableSet{"stone_damage", {"damage_s", "damage_e", "nmo", "zp"}, {"qlong"}},
        VariableSet{"oblique_roller_wind", {"vmn", "vsd", "rqf"}, {"qbedy", "pwet"}},
        VariableSet{"permeable_layer", {"zp", "dseep", "useep", "qseep"}, {"vmn", "qbedx"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Units of a few variables of each kind.
TEST(NetcdfUnits, AreUdunitsStrings) {
  const CaseRun& r = case_run("storm_profile");
  const NcFile f(r.mine / "storm_profile.nc", NcFile::Mode::Read);
  const std::pair<const char*, const char*> UNITS[] = {
      {"zb", "m"},          {"h", "m"},         {"umn", "m s-1"}, {"qbedx", "m2 s-1"},
      {"dbrk", "m2 s-1"},   {"pwet", "1"},      {"jr", "1"},      {"qotf", "m2 s-1"},
      {"rqf", "m2 s-1"},    {"vsusp", "m"},     {"bottom_change", "m"}};
  for (const auto& [name, units] : UNITS) EXPECT_EQ(f.text_att(f.var(name), "units"), units) << name;
  const NcFile longshore(case_run("oblique_longshore").mine / "oblique_longshore.nc", NcFile::Mode::Read);
  EXPECT_EQ(longshore.text_att(longshore.var("qlong"), "units"), "m3 s-1");
  EXPECT_EQ(f.text_att(f.var("h"), "standard_name"), "sea_floor_depth_below_sea_surface");
  EXPECT_EQ(f.text_att(f.var("hrms"), "standard_name"), "") << "Hrms is not a significant wave height";
}

// The bottom change is measured from the first output time.
TEST(NetcdfBottomChange, StartsAtZeroAndFollowsTheBottom) {
  const CaseRun& r = case_run("storm_profile");
  const NcFile f(r.mine / "storm_profile.nc", NcFile::Mode::Read);
  const std::vector<double> z0 = f.row("zb", 0);
  for (std::size_t t = 0; t < f.dim_length("time"); ++t) {
    const std::vector<double> z = f.row("zb", t), dz = f.row("bottom_change", t);
    for (std::size_t i = 0; i < z.size(); ++i) ASSERT_DOUBLE_EQ(dz[i], z[i] - z0[i]) << "time " << t;
  }
  const std::vector<double> last = f.row("bottom_change", f.dim_length("time") - 1);
  EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](double d) { return d != 0.0; }));
}

// A variable that first has a value at a later output time enters the file
// then; the output times before it read as fill values.
TEST(NetcdfLateVariable, ReadsFillBeforeItsFirstValue) {
  const CaseRun& r = case_run("storm_profile");
  const NcFile f(r.mine / "storm_profile.nc", NcFile::Mode::Read);
  const std::vector<double> dt = f.all("dtstep");  // no time step ends at time 0
  ASSERT_EQ(dt.size(), f.dim_length("time"));
  EXPECT_TRUE(is_fill(dt[0]));
  for (std::size_t t = 1; t < dt.size(); ++t) EXPECT_GT(dt[t], 0.0) << t;
  EXPECT_EQ(f.text_att(NC_GLOBAL, "run_status"), "completed");
}

// An input file of another name runs in a private folder beside another case's
// infile; only its own prefixed files appear.
TEST(RunFile, NotNamedInfileLeavesTheFolderAlone) {
  const CaseRun& ref = case_run("storm_profile");
  const fs::path dir = root() / "file_case";
  fs::create_directories(dir);
  fs::copy_file(infile_of("plane_beach"), dir / "infile", fs::copy_options::overwrite_existing);
  fs::copy_file(infile_of("storm_profile"), dir / "storm.txt", fs::copy_options::overwrite_existing);
  const std::string before = slurp(dir / "infile");

  const Result res = run_in(dir, quoted(VORLAX_EXE) + " run storm.txt");
  ASSERT_EQ(res.status, 0) << res.err;
  for (const char* name : OUTPUTS) {
    EXPECT_TRUE(slurp(dir / (std::string("storm_") + name)) == slurp(ref.ref / name)) << name;
    EXPECT_FALSE(fs::exists(dir / name)) << name << " written unprefixed";
  }
  EXPECT_TRUE(fs::exists(dir / "storm.nc"));
  EXPECT_EQ(slurp(dir / "infile"), before);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"infile", "storm.txt", "storm_ODOC", "storm_OBPROF", "storm_OSETUP",
                                          "storm.nc"}));
}

// Runs that end early end as VORLAX_Runup's do: the same status, messages and
// files, and no netCDF file (not even an old one) unless an output time was
// reached.
struct Ending {
  const char* name;
  const char* infile;  // text of the input, or a stored case's name after '@'; nullptr: no infile
  int status;
  std::size_t nc_times = 0;  // output times in the netCDF file; 0: no file
  const char* options = "";  // of vorlax run
};
void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class EndsLikeTheModel : public ::testing::TestWithParam<Ending> {};

// The plane beach stopped in record 2, as the text the table holds (taken
// while the tests are set up: a changed example fails its row).
const char* dry_boundary_in_record_2() {
  static const std::string text = [] {
    try {
      return stored_cases::dry_boundary_in_record_2();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
  }();
  return text.c_str();
}

TEST_P(EndsLikeTheModel, SameStatusMessagesAndFiles) {
  const Ending& c = GetParam();
  const fs::path ref = root() / "end_ref" / c.name, mine = root() / "end_mine" / c.name;
  fs::create_directories(ref);
  fs::create_directories(mine);
  if (c.infile != nullptr) {
    const std::string text = c.infile[0] == '@' ? slurp(infile_of(c.infile + 1)) : std::string(c.infile);
    spit(ref / "infile", text);
    spit(mine / "infile", text);
  }
  const fs::path stale = mine / (std::string(c.name) + ".nc");
  spit(stale, "an old file");

  const Result a = run_in(ref, quoted(VORLAX_RUNUP_EXE));
  const Result b = run_in(root(), quoted(VORLAX_EXE) + " run " + c.options + " " + quoted(mine));
  EXPECT_EQ(a.status, c.status);
  EXPECT_EQ(b.status, a.status);
  EXPECT_EQ(b.out, a.out);
  EXPECT_EQ(b.err, a.err);
  for (const char* name : OUTPUTS) {
    EXPECT_EQ(fs::exists(mine / name), fs::exists(ref / name)) << name;
    if (fs::exists(ref / name)) {
      EXPECT_TRUE(slurp(mine / name) == slurp(ref / name)) << name;
    }
  }
  if (c.nc_times == 0) {
    EXPECT_FALSE(fs::exists(stale));
  } else {
    ASSERT_TRUE(fs::exists(stale));
    EXPECT_EQ(NcFile(stale, NcFile::Mode::Read).dim_length("time"), c.nc_times);
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, EndsLikeTheModel,
                         ::testing::Values(Ending{"model_check_stops", "@stops_on_angle", 1},
                                           Ending{"stops_during_computation", dry_boundary_in_record_2(), 4, 1},
                                           Ending{"no_infile", nullptr, 2},
                                           Ending{"unreadable_count", "  two\n", 2},
                                           // on streams the files of a run that does not complete are written
                                           Ending{"model_check_stops_on_streams", "@stops_on_angle", 1, 0,
                                                  "--keep netcdf"},
                                           Ending{"stops_during_computation_on_streams", dry_boundary_in_record_2(),
                                                  4, 1, "--keep netcdf"},
                                           Ending{"no_infile_on_streams", nullptr, 2, 0, "--keep netcdf"}),
                         [](const auto& p) { return std::string(p.param.name); });

// What a completed run leaves with `vorlax run --keep`: the table and the
// summary row are those of a run that keeps everything; the text files, when
// kept, are the model's byte for byte, and an old file the run does not
// write stays as it was.
struct KeepRun {
  const char* keep;
  bool text, nc;
};
void PrintTo(const KeepRun& k, std::ostream* os) { *os << k.keep; }

class KeepOnRun : public ::testing::TestWithParam<KeepRun> {};

TEST_P(KeepOnRun, CompletedRunLeavesWhatIsAskedFor) {
  const KeepRun& k = GetParam();
  const CaseRun& ref = case_run("storm_profile");
  static const Result everything = [] {
    const fs::path dir = root() / "keep_ref";
    fs::create_directories(dir);
    fs::copy_file(infile_of("storm_profile"), dir / "storm.txt");
    return run_in(dir, quoted(VORLAX_EXE) + " run --summary-row row.csv storm.txt");
  }();
  ASSERT_EQ(everything.status, 0) << everything.err;
  const fs::path dir = root() / "keep" / k.keep;
  fs::create_directories(dir);
  fs::copy_file(infile_of("storm_profile"), dir / "storm.txt");
  spit(dir / "storm_OSETUP", "an old file");
  spit(dir / "storm.nc", "an old file");

  const Result res = run_in(dir, quoted(VORLAX_EXE) + " run --keep " + k.keep + " --summary-row row.csv storm.txt");
  ASSERT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(res.out, everything.out);
  EXPECT_EQ(slurp(dir / "row.csv"), slurp(root() / "keep_ref" / "row.csv"));
  for (const char* name : OUTPUTS) {
    const fs::path f = dir / (std::string("storm_") + name);
    if (k.text)
      EXPECT_TRUE(slurp(f) == slurp(ref.ref / name)) << name;
    else if (std::string(name) == "OSETUP")
      EXPECT_EQ(slurp(f), "an old file");
    else
      EXPECT_FALSE(fs::exists(f)) << name;
  }
  if (k.nc)
    EXPECT_GT(NcFile(dir / "storm.nc", NcFile::Mode::Read).dim_length("time"), 1u);
  else
    EXPECT_EQ(slurp(dir / "storm.nc"), "an old file");
  EXPECT_EQ(slurp(dir / "storm.txt"), slurp(infile_of("storm_profile")));
}

INSTANTIATE_TEST_SUITE_P(Choices, KeepOnRun,
                         ::testing::Values(KeepRun{"all", true, true}, KeepRun{"text", true, false},
                                           KeepRun{"netcdf", false, true}, KeepRun{"summary", false, false}),
                         [](const auto& p) { return std::string(p.param.keep); });

TEST(KeepOnRun, NetcdfWithoutNetcdfIsRefused) {
  const fs::path dir = root() / "keep_refused";
  fs::create_directories(dir);
  fs::copy_file(infile_of("plane_beach"), dir / "pb.txt");
  const Result res = run_in(dir, quoted(VORLAX_EXE) + " run --keep netcdf --no-netcdf pb.txt");
  EXPECT_NE(res.status, 0);
  EXPECT_NE(res.err.find("--no-netcdf"), std::string::npos) << res.err;
  EXPECT_FALSE(fs::exists(dir / "pb_ODOC"));
}

// An output on a full disk ends the run as it ends VORLAX_Runup: status 3,
// one line naming the file and the system's reason, no netCDF file.
class FullDisk : public ::testing::TestWithParam<const char*> {};

TEST_P(FullDisk, EndsLikeTheModel) {
  if (!have_dev_full()) GTEST_SKIP() << "no /dev/full on this system";
  const std::string file = GetParam();
  const fs::path ref = root() / "full_ref" / file, mine = root() / "full_mine" / file;
  for (const fs::path& d : {ref, mine}) {
    fs::create_directories(d);
    fs::copy_file(infile_of("storm_profile"), d / "infile");
    fs::create_symlink("/dev/full", d / file);
  }
  const Result a = run_in(ref, quoted(VORLAX_RUNUP_EXE));
  const Result b = run_in(root(), quoted(VORLAX_EXE) + " run " + quoted(mine));
  EXPECT_EQ(a.status, 3);
  EXPECT_EQ(a.err, file + ": cannot be written: " + std::strerror(ENOSPC) + "\n");
  EXPECT_EQ(b.status, a.status);
  EXPECT_EQ(b.out, a.out);
  EXPECT_EQ(b.err, a.err);
  EXPECT_FALSE(fs::exists(mine / (file + ".nc")));
}

INSTANTIATE_TEST_SUITE_P(Outputs, FullDisk, ::testing::Values("ODOC", "OBPROF", "OSETUP"),
                         [](const auto& p) { return std::string(p.param); });

// A netCDF file that outgrows the size the system allows (the three text
// files would fit): status 3, one line naming the file and the system's
// reason; the run ends there, its text files hold what it computed so far.
TEST(RunCommand, NetcdfWriteFailureEndsWithStatus3) {
  const fs::path ref = root() / "nc_too_large_ref", mine = root() / "nc_too_large";
  for (const fs::path& d : {ref, mine}) {
    fs::create_directories(d);
    fs::copy_file(infile_of("storm_profile"), d / "infile");
  }
  ASSERT_EQ(run_in(ref, quoted(VORLAX_RUNUP_EXE)).status, 0);
  std::uintmax_t largest = 0;
  for (const char* name : OUTPUTS) largest = std::max(largest, fs::file_size(ref / name));
  const std::uintmax_t limit_kib = largest / 1024 + 8;  // above every text file, below the netCDF file
  // bash counts the limit in KiB; a refused write then fails with EFBIG
  const Result r = run_in(root(), "/bin/bash -c \"trap '' XFSZ; ulimit -f " + std::to_string(limit_kib) + "; exec " +
                                      quoted(VORLAX_EXE) + " run " + quoted(mine) + "\"");
  EXPECT_EQ(r.status, 3) << r.err;
  const std::string head = "vorlax: " + (mine / "nc_too_large.nc").string() + ": netCDF ";
  EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
  EXPECT_NE(r.err.find(std::strerror(EFBIG)), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  for (const char* name : OUTPUTS) {
    const std::string got = slurp(mine / name);
    EXPECT_FALSE(got.empty()) << name;
    EXPECT_EQ(slurp(ref / name).rfind(got, 0), 0u) << name << " is not the start of the complete file";
  }
}

TEST(RunCommand, MissingCaseIsAnInputError) {
  const Result r = run_in(root(), quoted(VORLAX_EXE) + " run no_such_case");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no_such_case"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
