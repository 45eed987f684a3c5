// The model's output files: every byte reaches the file whatever the sizes
// of the pieces written, and a write the system refuses is kept with the
// file's name and the system's reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/state/run_files.h"
#include "model/state/stop.h"
#include "model/state/tests/dev_full.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t B = OutputBuffer::BUFFER_BYTES;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream t;
  t << in.rdbuf();
  return t.str();
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "vorlax_outfile_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Pieces written one after another, by size: around the buffer's edges and
// beyond it, so that every path of the buffer is taken.
struct PiecesCase {
  const char* name;
  std::vector<std::size_t> sizes;
};
void PrintTo(const PiecesCase& c, std::ostream* os) { *os << c.name; }

class OutputFilePieces : public OutputFileTest, public ::testing::WithParamInterface<PiecesCase> {};

TEST_P(OutputFilePieces, EveryByteInOrder) {
  const fs::path p = dir_ / "ODOC";
  OutputFile f;
  ASSERT_TRUE(f.open(p.c_str()));
  std::string want;
  char next = 'a';
  for (std::size_t n : GetParam().sizes) {
    std::string piece;
    for (std::size_t k = 0; k < n; ++k) {
      piece += next;
      next = next == 'z' ? 'a' : static_cast<char>(next + 1);
    }
    if (n == 1) f << piece[0];  // one character goes through overflow when the buffer is full
    else f << piece;
    want += piece;
  }
  f << 12.5 << '\n';  // formatted output goes the same way
  want += "12.5\n";
  ASSERT_TRUE(f.close());
  EXPECT_FALSE(f.failed());
  EXPECT_EQ(f.failure(), "");
  EXPECT_TRUE(slurp(p) == want) << "file of " << slurp(p).size() << " bytes, want " << want.size();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, OutputFilePieces,
    ::testing::Values(PiecesCase{"nothing", {}}, PiecesCase{"small_lines", {10, 70, 1, 3}},
                      PiecesCase{"fills_the_buffer_exactly", {B}},
                      PiecesCase{"one_char_past_a_full_buffer", {B, 1, 1}},
                      PiecesCase{"piece_larger_than_the_buffer", {5, 3 * B + 17, 2}},
                      PiecesCase{"piece_crossing_the_edge", {B - 3, 10, B - 7, B}},
                      PiecesCase{"many_single_chars", std::vector<std::size_t>(B + 5, 1)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(OutputFileTest, OpenRewritesFromTheStartAndReportsFolderMissing) {
  const fs::path p = dir_ / "OBPROF";
  std::ofstream(p) << "an old profile file that must go\n";
  OutputFile f;
  ASSERT_TRUE(f.open(p.c_str()));
  f << "new\n";
  ASSERT_TRUE(f.close());
  EXPECT_EQ(slurp(p), "new\n");

  OutputFile g;
  EXPECT_FALSE(g.open((dir_ / "no_such_folder" / "OSETUP").c_str()));
  EXPECT_FALSE(g.is_open());
}

TEST_F(OutputFileTest, FullDiskNamesFileAndReasonAndRefusesTheRest) {
  if (!have_dev_full()) GTEST_SKIP() << "no /dev/full on this system";
  const fs::path p = dir_ / "ODOC";
  fs::create_symlink("/dev/full", p);
  OutputFile f;
  ASSERT_TRUE(f.open(p.c_str()));
  f << "a comment line\n";
  EXPECT_FALSE(f.failed()) << "nothing reaches the system before a flush";
  f.flush();
  EXPECT_TRUE(f.failed());
  EXPECT_TRUE(f.bad());
  const std::string want = p.string() + ": cannot be written: " + std::strerror(ENOSPC);
  EXPECT_EQ(f.failure(), want);
  // later writes are refused, and the close reports the same first failure
  f << std::string(3 * B, 'x');
  EXPECT_FALSE(f.close());
  EXPECT_EQ(f.failure(), want);
}

TEST_F(OutputFileTest, LargePieceFailsWithoutAFlush) {
  if (!have_dev_full()) GTEST_SKIP() << "no /dev/full on this system";
  const fs::path p = dir_ / "OSETUP";
  fs::create_symlink("/dev/full", p);
  OutputFile f;
  ASSERT_TRUE(f.open(p.c_str()));
  f << std::string(B + 1, 'x');  // larger than the buffer: goes to the system at once
  EXPECT_TRUE(f.failed());
  EXPECT_NE(f.failure().find("OSETUP: cannot be written: "), std::string::npos) << f.failure();
}

// The run's three outputs: the first that failed, in the order ODOC,
// OBPROF, OSETUP, is the one named; all three are closed.
TEST_F(OutputFileTest, RunFilesNameTheFirstFailedOutput) {
  if (!have_dev_full()) GTEST_SKIP() << "no /dev/full on this system";
  const fs::path back = fs::current_path();
  fs::current_path(dir_);
  fs::create_symlink("/dev/full", "OBPROF");
  fs::create_symlink("/dev/full", "OSETUP");
  std::string caught;
  {
    RunFiles f;
    ASSERT_TRUE(f.ODOC.open("ODOC"));
    ASSERT_TRUE(f.OBPROF.open("OBPROF"));
    ASSERT_TRUE(f.OSETUP.open("OSETUP"));
    f.ODOC << "report\n";
    f.OBPROF << "profile\n";
    f.OSETUP << "setup\n";
    EXPECT_NO_THROW(f.check_outputs());  // still in the buffers
    try {
      f.close_outputs();
    } catch (const WriteError& e) {
      caught = e.msg;
    }
    EXPECT_FALSE(f.ODOC.is_open());
    EXPECT_FALSE(f.OSETUP.is_open());
  }
  EXPECT_EQ(slurp("ODOC"), "report\n");
  fs::current_path(back);
  EXPECT_EQ(caught, std::string("OBPROF: cannot be written: ") + std::strerror(ENOSPC));
}

}  // namespace
