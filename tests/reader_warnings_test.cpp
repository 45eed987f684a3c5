// The model program's layout warnings go to standard error only: standard
// output and the three files are those of the same case written plainly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/stored_cases.h"
#include "tests/text_lines.h"

namespace fs = std::filesystem;

namespace {

using stored_cases::slurp;

struct ModelRun {
  int status = -1;
  std::string out, err, ODOC, OBPROF, OSETUP;
};

ModelRun run_model(const std::string& infile, const std::string& tag) {
  const fs::path dir = fs::temp_directory_path() / ("vorlax_warn_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "infile", std::ios::binary) << infile;
  const std::string cmd = "cd '" + dir.string() + "' && '" VORLAX_RUNUP_EXE "' > out 2> err";
  const int raw = std::system(cmd.c_str());
  ModelRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(dir / "out");
  r.err = slurp(dir / "err");
  r.ODOC = slurp(dir / "ODOC");
  r.OBPROF = slurp(dir / "OBPROF");
  r.OSETUP = slurp(dir / "OSETUP");
  fs::remove_all(dir);
  return r;
}

using text_lines::joined;
using text_lines::lines_of;

TEST(ReaderWarnings, OnlyOnStandardError) {
  const std::string plain = slurp(fs::path(EXAMPLES_DIR) / "plane_beach" / "infile");
  std::vector<std::string> lines = lines_of(plain);
  ASSERT_EQ(lines[10], "     1.0000");              // DX
  ASSERT_EQ(lines[18], "     0.0000    -4.0000");   // the first bottom point
  lines[10] += "  m";
  lines[18] = "     5.0000    -4.0000";
  const ModelRun want = run_model(plain, "plain");
  const ModelRun got = run_model(joined(lines), "warned");
  ASSERT_EQ(want.status, 0) << want.err;
  EXPECT_EQ(want.err, "");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.err,
            "infile: line 11, columns 14-14: warning: text after the last field read, \"m\", is not read (DX; "
            "fields end at column 11)\n"
            "infile: line 19, columns 1-11: warning: the first bottom point is at x = 5 m; it is taken as x = 0 "
            "(the seaward boundary) and the other points keep their x\n");
  EXPECT_EQ(got.out, want.out);
  EXPECT_EQ(got.ODOC, want.ODOC);
  EXPECT_EQ(got.OBPROF, want.OBPROF);
  EXPECT_EQ(got.OSETUP, want.OSETUP);
}

// A DX written without a decimal point has four implied decimals: the model
// says what it took and how many nodes that makes, and otherwise reads and
// runs the file as it would with the point written.
TEST(ReaderWarnings, SpacingWithoutDecimalPoint) {
  const std::string plain = slurp(fs::path(EXAMPLES_DIR) / "plane_beach" / "infile");
  std::vector<std::string> lines = lines_of(plain);
  ASSERT_EQ(lines[10], "     1.0000");  // DX
  lines[10] = "      10000";
  const ModelRun want = run_model(plain, "dx_plain");
  const ModelRun got = run_model(joined(lines), "dx_implied");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.err, "infile: line 11, columns 1-11: warning: DX = 1 m (no decimal point; 151 nodes)\n");
  EXPECT_EQ(got.out, want.out);
  EXPECT_EQ(got.ODOC, want.ODOC);
  EXPECT_EQ(got.OSETUP, want.OSETUP);

  // "1" is 0.0001 m: the 150 m profile needs more nodes than the model has
  lines[10] = "          1";
  const ModelRun tiny = run_model(joined(lines), "dx_tiny");
  EXPECT_EQ(tiny.err, "infile: line 11, columns 1-11: warning: DX = 0.0001 m (no decimal point; 1500002 nodes)\n");
  EXPECT_NE(tiny.out.find("Bottom length is too long."), std::string::npos) << tiny.out;
}

}  // namespace
