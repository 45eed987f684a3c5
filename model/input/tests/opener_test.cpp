#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/input/input.h"
#include "model/input/tests/infile_builder.h"
#include "model/state/stop.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh temporary working folder.
class Opener : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "vorlax_opener_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static std::string slurp(const char* name) {
    std::ifstream in(name);
    std::stringstream t;
    t << in.rdbuf();
    return t.str();
  }
  fs::path old_, dir_;
};

TEST_F(Opener, MissingInfileIsAnInputError) {
  RunFiles f;
  try {
    OPENER(f, "infile      ");
    FAIL() << "no error";
  } catch (const InputError& e) {
    EXPECT_EQ(e.msg, "infile: cannot be opened for reading (no such file in the working folder?)");
  }
}

TEST_F(Opener, OutputsRewrittenAndInfileReadAndClosed) {
  infile_test::Infile in;
  in.comments = {"first comment"};
  std::ofstream("infile") << in.text();
  std::ofstream("ODOC") << "old report that must go\n";
  {
    RunFiles f;
    OPENER(f, "infile      ");  // blank-padded to 12 characters
    EXPECT_TRUE(fs::exists("OBPROF"));
    EXPECT_TRUE(fs::exists("OSETUP"));
    StatePtr s = new_state();
    READIN(*s, f);
    EXPECT_FALSE(f.infile.is_open());
    EXPECT_EQ(s->NBINP, 3);
  }
  EXPECT_EQ(slurp("ODOC"), "first comment" + std::string(57, ' ') + "\n");
  EXPECT_EQ(slurp("OBPROF"), "");
}

}  // namespace
