// The command line of vorlax: help on every subcommand, and the figures of
// `vorlax plot`.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "companion/tests/subprocess.h"

namespace fs = std::filesystem;
using companion_test::quoted;
using companion_test::Result;
using companion_test::run_in;
using companion_test::slurp;

namespace {

struct HelpCase {
  const char* name;
  const char* args;
  std::vector<const char*> words;  // the help names these
};
void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

class Help : public ::testing::TestWithParam<HelpCase> {};

TEST_P(Help, PrintsUsageAndSucceeds) {
  const HelpCase& c = GetParam();
  const Result r = run_in(fs::temp_directory_path(), quoted(VORLAX_EXE) + " " + c.args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Usage"), std::string::npos) << r.out;
  for (const char* w : c.words) EXPECT_NE(r.out.find(w), std::string::npos) << w << " missing in\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(Subcommands, Help,
                         ::testing::Values(HelpCase{"program", "--help", {"run", "plot", "batch"}},
                                           HelpCase{"run", "run --help", {"CASE", "infile", "netCDF"}},
                                           HelpCase{"plot", "plot --help", {"FILE", "--output"}},
                                           HelpCase{"batch", "batch --help",
                                                    {"--names", "--netcdf", "--summary", "--jobs", "infileList"}},
                                           HelpCase{"run_outputs", "run --help",
                                                    {"--no-table", "--no-netcdf", "--summary-row"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CommandLine, WithoutSubcommandFails) {
  const Result r = run_in(fs::temp_directory_path(), quoted(VORLAX_EXE));
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(r.err.empty());
}

fs::path infile_of(const std::string& name) {
  const fs::path own = fs::path(GOLDEN_DIR) / name / "infile";
  if (fs::exists(own)) return own;
  return fs::path(EXAMPLES_DIR) / name / "infile";
}

// PNG signature and the width and height of the IHDR chunk.
struct PngHeader {
  bool signature = false;
  unsigned width = 0, height = 0;
};

PngHeader png_header(const fs::path& p) {
  const std::string b = slurp(p);
  PngHeader h;
  if (b.size() < 24) return h;
  h.signature = b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0;
  auto be32 = [&](std::size_t at) {
    unsigned v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v * 256u + static_cast<unsigned char>(b[at + k]);
    return v;
  };
  h.width = be32(16);
  h.height = be32(20);
  return h;
}

struct PlotCase {
  const char* name;
  std::set<std::string> files;
};
void PrintTo(const PlotCase& c, std::ostream* os) { *os << c.name; }

class Plot : public ::testing::TestWithParam<PlotCase> {
 protected:
  static void SetUpTestSuite() { dir_ = std::make_unique<companion_test::TempDir>(); }
  static void TearDownTestSuite() { dir_.reset(); }
  static inline std::unique_ptr<companion_test::TempDir> dir_;
};

TEST_P(Plot, WritesOnePngPerFigure) {
  const PlotCase& c = GetParam();
  const fs::path run = dir_->path() / c.name;
  fs::create_directories(run);
  fs::copy_file(infile_of(c.name), run / "infile");
  ASSERT_EQ(run_in(dir_->path(), quoted(VORLAX_EXE) + " run " + c.name).status, 0);

  const fs::path out = dir_->path() / (std::string(c.name) + "_figures");
  const Result r = run_in(dir_->path(), quoted(VORLAX_EXE) + " plot " + quoted(run / (std::string(c.name) + ".nc")) +
                                            " -o " + quoted(out));
  ASSERT_EQ(r.status, 0) << r.err;
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(out)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, c.files);
  for (const std::string& n : names) {
    const PngHeader h = png_header(out / n);
    EXPECT_TRUE(h.signature) << n;
    EXPECT_EQ(h.width, 1000u) << n;
    EXPECT_EQ(h.height, 600u) << n;
    EXPECT_GT(fs::file_size(out / n), 5000u) << n << " looks empty";
    EXPECT_NE(r.out.find(n), std::string::npos) << n << " not listed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Plot,
    ::testing::Values(PlotCase{"plane_beach",
                               {"plane_beach_profile_001.png", "plane_beach_currents_001.png",
                                "plane_beach_profile_002.png", "plane_beach_currents_002.png"}},
                      PlotCase{"storm_profile",
                               {"storm_profile_profile_001.png", "storm_profile_currents_001.png",
                                "storm_profile_transport_001.png", "storm_profile_profile_002.png",
                                "storm_profile_currents_002.png", "storm_profile_transport_002.png",
                                "storm_profile_profile_003.png", "storm_profile_currents_003.png",
                                "storm_profile_transport_003.png", "storm_profile_profile_change.png"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PlotCommand, UnreadableFileIsAnError) {
  companion_test::TempDir dir;
  companion_test::spit(dir.path() / "bad.nc", "not a netCDF file");
  const Result r = run_in(dir.path(), quoted(VORLAX_EXE) + " plot bad.nc");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("bad.nc"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.path() / "bad_profile_001.png"));
}

}  // namespace
