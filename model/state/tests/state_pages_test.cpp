// The state is 176 MB of zero pages; a run may touch only the nodes of its
// grid. These tests count the resident pages of the state after whole runs
// on 2001-node grids: a single whole-array copy or clear anywhere in the
// model would add about 390 pages and break the bound.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/driver/vorlax_runup.h"

namespace {

namespace fs = std::filesystem;

long page_size() { return sysconf(_SC_PAGESIZE); }

// Resident pages of the state's memory, and the offsets of the first few of
// them that lie beyond `limit` nodes of a node array (for the message).
long resident_pages(const ModelState& s) {
  const long ps = page_size();
  const auto begin = reinterpret_cast<std::uintptr_t>(&s) / ps * ps;
  const auto end = reinterpret_cast<std::uintptr_t>(&s) + sizeof(ModelState);
  const std::size_t pages = (end - begin + ps - 1) / ps;
  std::vector<unsigned char> vec(pages);
  if (mincore(reinterpret_cast<void*>(begin), end - begin, vec.data()) != 0) return -1;
  long n = 0;
  for (unsigned char v : vec) n += v & 1;
  return n;
}

// Most pages a run on jmax nodes may make resident: nodes 0..jmax+1 of every
// node array (one page more for the straddle), two pages of every input
// array, and a few pages of scalars.
long page_bound(int jmax) {
  const long ps = page_size();
  const long node_arrays = sizeof(ModelState) / sizeof(NodeArray);
  const long input_arrays = (sizeof(ModelState) - node_arrays * sizeof(NodeArray)) / sizeof(InputArray);
  const long per_node_array = (static_cast<long>(jmax + 2) * 8 + ps - 1) / ps + 1;
  return node_arrays * per_node_array + input_arrays * 2 + 16;
}

std::string I8(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%8d", v);
  return b;
}
std::string V(std::initializer_list<double> vals) {
  std::string t;
  char b[32];
  for (double v : vals) {
    std::snprintf(b, sizeof b, "%11.4f", v);
    t += b;
  }
  return t;
}
std::string S(double time, std::initializer_list<double> vals, const char* fmt = "%11.4f") {
  char b[32];
  std::snprintf(b, sizeof b, "%11.1f", time);
  std::string t = b;
  for (double v : vals) {
    std::snprintf(b, sizeof b, fmt, v);
    t += b;
  }
  return t;
}

// Runs the model on the infile text in a fresh folder; returns the state.
StatePtr run(const std::vector<std::string>& lines) {
  std::string tmpl = (fs::temp_directory_path() / "vorlax_pages_XXXXXX").string();
  EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  {
    std::ofstream in(dir / "infile");
    for (const std::string& l : lines) in << l << '\n';
  }
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  StatePtr s = new_state();
  {
    RunFiles f;
    VORLAX_RUNUP(*s, f);
  }
  fs::current_path(back);
  fs::remove_all(dir);
  return s;
}

TEST(StatePages, FreshStateIsZeroPages) {
  StatePtr s = new_state();
  EXPECT_EQ(s->GACC, 9.81);
  EXPECT_LE(resident_pages(*s), 2);
  EXPECT_EQ(s->JMAX, 0);  // reading a scalar maps at most its own page
}

// Profile evolution with overtopping, a hard bottom, ponding, roller, wind
// and oblique waves on a dune: sediment, wet and dry zone and report arrays.
TEST(StatePages, EvolvingDuneRunTouchesOnlyItsNodes) {
  const std::vector<std::string> lines = {
      I8(1), "pages: evolving dune, hard bottom, pond, oblique waves",
      I8(1), I8(1), I8(0), I8(1), I8(0), I8(1), I8(0), I8(0), I8(1), I8(1), I8(0),
      V({0.25}), V({0.7}), V({0.3, 0.04, 2.65}), V({0.005, 0.01, 0.4, 0.1}), V({0.63, 0.002}), V({0.01}),
      I8(1), I8(1), I8(1), S(600.0, {10.0, 2.0, 0.0, 1.4, 10.0}),
      I8(7), I8(3), V({0.0, -8.0}), V({200.0, -4.5, 0.002}), V({280.0, -2.6, 0.002}), V({320.0, -3.4, 0.002}),
      V({400.0, 0.0, 0.002}), V({465.0, 4.2, 0.002}), V({500.0, 2.5, 0.002}),
      V({380.0, -3.0}), V({500.0, 1.0}),
      I8(1), S(0.0, {12.0, 20.0}), S(600.0, {14.0, 10.0})};
  StatePtr s = run(lines);
  ASSERT_EQ(s->JMAX, 2001);
  EXPECT_GT(s->TIME, 0.0);
  EXPECT_LE(resident_pages(*s), page_bound(s->JMAX)) << "of " << sizeof(ModelState) / page_size() << " pages";
}

// Fixed bottom with a permeable layer, wave-current interaction, an
// alongshore gradient and a lagoon with its own still water level.
TEST(StatePages, PermeableLagoonRunTouchesOnlyItsNodes) {
  const std::vector<std::string> lines = {
      I8(1), "pages: permeable barrier, lagoon, wave-current interaction",
      I8(0), I8(1), I8(1), I8(1), I8(1), I8(0), I8(0), I8(1),
      V({0.1}), V({0.8}), V({0.01}), V({0.4, 0.1}),
      I8(0), I8(1), I8(1), S(0.0, {6.0, 0.6, 0.0}), S(1800.0, {6.0, 0.7, 0.0}), S(0.0, {0.8}), S(1800.0, {0.9}),
      I8(5), I8(3), V({0.0, -3.0}), V({120.0, -1.0, 0.01}), V({160.0, 1.6, 0.03}), V({175.0, 0.0, 0.03}),
      V({200.0, -1.0, 0.01}), V({120.0, -3.2}), V({200.0, -1.5}),
      I8(1), I8(1), S(0.0, {0.5}), S(1800.0, {0.6}),
      I8(1), S(0.0, {0.00001}, "%11.7f"), S(1800.0, {-0.00002}, "%11.7f")};
  StatePtr s = run(lines);
  ASSERT_EQ(s->JMAX, 2001);
  EXPECT_LE(resident_pages(*s), page_bound(s->JMAX)) << "of " << sizeof(ModelState) / page_size() << " pages";
}

}  // namespace
