// Regression test of the fuzz corpus: every input kept in corpus/ goes
// through the fuzz target's path (READIN, BOTTOM, PARAM on a fresh state).
// The file name starts with the way the path must end for it: completed_,
// stopped_ (a model check), input_error_ (an unreadable field or line) or
// not_set_up_ (read, but too large a grid and smoothing window to set up).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/setup_path.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> corpus() {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(CORPUS_DIR))
    if (e.is_regular_file()) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

const char* name_of(setup_path::End e) {
  switch (e) {
    case setup_path::End::completed: return "completed";
    case setup_path::End::stopped: return "stopped";
    case setup_path::End::input_error: return "input_error";
    case setup_path::End::not_set_up: return "not_set_up";
  }
  return "?";
}

class Corpus : public ::testing::TestWithParam<std::string> {};

TEST_P(Corpus, EndsAsItsNameSays) {
  const std::string file = GetParam();
  std::ifstream in(fs::path(CORPUS_DIR) / file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  StatePtr s = new_state();
  const std::string end = name_of(setup_path::run(*s, text.str()));
  EXPECT_EQ(file.rfind(end + "_", 0), 0u) << file << " ended as " << end;
}

INSTANTIATE_TEST_SUITE_P(Inputs, Corpus, ::testing::ValuesIn(corpus()), [](const auto& p) {
  std::string n = p.param;
  std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return n;
});

}  // namespace
