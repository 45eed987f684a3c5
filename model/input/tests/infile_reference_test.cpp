// The field reference doc/infile.md against the reader: its list of lines
// names every line the reader takes, with its kind and in file order, and
// its annotated example is the plane beach example, line for line.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/input/input.h"
#include "model/input/tests/infile_builder.h"

namespace {

using infile_test::Infile;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::string rtrim(std::string t) {
  t.erase(t.find_last_not_of(" \t") + 1);
  return t;
}

const char* kind_name(LineKind k) {
  switch (k) {
    case LineKind::integer: return "integer";
    case LineKind::value: return "value";
    case LineKind::series: return "series";
    case LineKind::comment: return "comment";
  }
  return "?";
}

std::string reference() { return slurp(std::string(SOURCE_DIR) + "/doc/infile.md"); }

// The rows of the table "Lines in file order": the line's name (between
// backticks) and its kind, in the order listed.
struct RefRow {
  std::string name, kind;
};
std::vector<RefRow> reference_rows() {
  const std::string doc = reference();
  const auto from = doc.find("## Lines in file order");
  const auto to = doc.find("\n## ", from + 1);
  std::vector<RefRow> rows;
  for (const std::string& l : lines_of(doc.substr(from, to - from))) {
    if (l.size() < 3 || l[0] != '|' || !std::isdigit(static_cast<unsigned char>(l[2]))) continue;
    std::vector<std::string> cells;
    std::istringstream in(l.substr(1));
    for (std::string c; std::getline(in, c, '|');) cells.push_back(c);
    const auto b = cells.at(1).find('`'), e = cells.at(1).rfind('`');
    rows.push_back({cells[1].substr(b + 1, e - b - 1), cells.at(2).substr(1, cells[2].size() - 2)});
  }
  return rows;
}

InputRecord record_of(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream odoc, console;
  InputRecord rec;
  StatePtr s = new_state();
  READIN(*s, in, odoc, console, "infile", nullptr, &rec);
  return rec;
}

Infile with(void (*set)(Infile&)) {
  Infile f;
  set(f);
  return f;
}

// Files that together bring in every line the reader can take.
const Infile EVERY_LINE[] = {
    with([](Infile& f) { f.IPROFL = f.ISEDAV = f.IOVER = f.IWTRAN = f.ILSWL = f.IWND = f.IDEDY = f.IRLR = 1; }),
    with([](Infile& f) { f.IPROFL = f.IPRM = f.IJOINT = 1; }),
    with([](Infile& f) { f.IPROFL = f.IOVER = f.IPND = f.INFILT = 1; }),
    with([](Infile& f) { f.IOVER = f.IWTRAN = 1; f.ILSWL = 0; }),
};

TEST(InfileReference, ListsEveryLineTheReaderTakesInFileOrder) {
  const std::vector<RefRow> rows = reference_rows();
  ASSERT_GE(rows.size(), 30u);
  std::set<std::string> seen;
  for (const Infile& f : EVERY_LINE) {
    const InputRecord rec = record_of(f.text());
    std::size_t at = 0;  // the reference row of the line before
    for (const InputLine& l : rec.lines) {
      std::size_t r = 0;
      while (r < rows.size() && rows[r].name != l.what) ++r;
      ASSERT_LT(r, rows.size()) << "line " << l.number << ", \"" << l.what << "\", is not in the reference";
      EXPECT_EQ(rows[r].kind, kind_name(l.kind)) << l.what;
      EXPECT_GE(r, at) << "\"" << l.what << "\" comes before \"" << rows[at].name << "\" in the reference";
      at = r;
      seen.insert(l.what);
    }
  }
  for (const RefRow& r : rows) EXPECT_EQ(seen.count(r.name), 1u) << "\"" << r.name << "\" is never read";
}

// The example's lines without the ruler, the text up to column 72 and what
// follows it.
struct ExampleLine {
  std::string text, note;
};
std::vector<ExampleLine> example() {
  const std::string doc = reference();
  const auto b = doc.find("```text\n", doc.find("## Example: the plane beach")) + 8;
  const auto e = doc.find("```", b);
  std::vector<ExampleLine> v;
  for (const std::string& l : lines_of(doc.substr(b, e - b))) {
    if (l.rfind("....+....1", 0) == 0) continue;
    v.push_back({rtrim(l.substr(0, 72)), l.size() > 74 ? l.substr(74) : ""});
  }
  return v;
}

TEST(InfileReference, AnnotatedExampleIsThePlaneBeach) {
  // the plane beach written from its fields
  Infile f;
  f.comments = {"Plane beach 1:25, normal incidence, fixed bottom",
                "Two one-hour records, Hrms 1.0 m and 1.2 m, Tp 8 s"};
  f.DX = 1.0;
  f.GAMMA = 0.7;
  f.IJOINT = 1;
  f.NSURG = 2;
  f.joint = {{3600, 8, 1.0, 0, 0, 0}, {7200, 8, 1.2, 0, 0.3, 0}};
  f.bottom = {{0, -4, 0}, {100, 0, 0.002}, {150, 2, 0.002}};
  const std::vector<std::string> written = lines_of(f.text());
  const std::vector<std::string> stored = lines_of(slurp(std::string(EXAMPLES_DIR) + "/plane_beach/infile"));
  const std::vector<ExampleLine> shown = example();
  ASSERT_EQ(shown.size(), stored.size());
  ASSERT_EQ(written.size(), stored.size());
  std::string text;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(shown[i].text, rtrim(stored[i])) << "line " << i + 1;
    EXPECT_EQ(rtrim(written[i]), rtrim(stored[i])) << "line " << i + 1;
    text += stored[i] + "\n";
  }
  // each note begins with the name the reader gives the line
  const InputRecord rec = record_of(text);
  ASSERT_EQ(rec.lines.size(), shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const InputLine& l = rec.lines[i];
    std::ostringstream name;
    name << l.what;
    if (l.k > 0) name << ' ' << l.k << " of " << l.n;
    EXPECT_EQ(shown[i].note.rfind(name.str(), 0), 0u)
        << "line " << i + 1 << ": \"" << shown[i].note << "\" is not about " << name.str();
  }
}

}  // namespace
