/*
 * Turns the lines of a case list into file names and drives the platform through the run of each
 * case. run_batch works in two passes: the first reads lines, derives their names and collects
 * them for find_collision, the second renames, runs and renames again. The platform is not called
 * until the first pass has ended and the check has passed. The cases share the working names
 * infile, ODOC, OBPROF and OSETUP, so they run strictly one after another.
 */
#include "batch/batch_runner.h"

#include <unordered_map>

namespace {

// Only blanks are trimmed, not tabs; a text of blanks alone becomes empty.
std::string trim_right(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string{} : std::string(text.substr(0, last + 1));
}

// prefix + suffix held in a 16-character name: anything beyond is cut
std::string target(const std::string& prefix, std::string_view suffix) {
  std::string name = prefix;
  name += suffix;
  // The cut comes before the trim: "abcdefghij" + "_infile" has 17 characters and becomes
  // "abcdefghij_infil".
  if (name.size() > static_cast<std::size_t>(NAME_LENGTH)) name.resize(NAME_LENGTH);
  return trim_right(name);
}

}  // namespace

CaseFiles case_files(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::string name(line.substr(0, NAME_COLUMNS));
  name.resize(NAME_LENGTH, ' ');  // 12 columns read, then 4 blanks
  const auto p = name.find('_');
  // The prefix is trimmed too, so "ab  _x" gives "ab" and the target "ab_infile".
  const std::string prefix = p == std::string::npos ? std::string{} : trim_right(name.substr(0, p));
  return CaseFiles{trim_right(name), target(prefix, "_infile"), target(prefix, "_ODOC"),
                   target(prefix, "_OBPROF"), target(prefix, "_OSETUP")};
}

std::string name_beyond_columns(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  const auto N = static_cast<std::size_t>(NAME_COLUMNS);
  // The size test comes first because line[N] is column 13 and must exist before it is read.
  if (line.size() <= N || line[N - 1] == ' ' || line[N] == ' ') return {};
  const auto end = line.find(' ', N);
  return std::string(line.substr(0, end));
}

std::string cut_name_note(std::string_view whole, std::string_view read_as) {
  return "name longer than 12 columns: " + std::string(whole) + ", read as " + std::string(read_as);
}

ListedCase listed_case(int line, const CaseFiles& f) {
  return ListedCase{line, f.input, {f.input, f.infile, f.ODOC, f.OBPROF, f.OSETUP}};
}

std::optional<Collision> find_collision(const std::vector<ListedCase>& cases) {
  // The pointers refer to elements of `cases`, which must not change while the map is in use.
  std::unordered_map<std::string, const ListedCase*> first;  // name -> first case using it
  for (const ListedCase& c : cases) {
    if (c.name.empty()) continue;
    for (const std::string& n : c.names) {
      if (n.empty()) continue;
      const auto [it, fresh] = first.emplace(n, &c);
      // emplace keeps the earlier entry, so the first user of a name is the one reported.
      // Comparing case names rather than lines lets a rerun pass, and also a case such as
      // a_infile, whose input and target are the same name.
      if (!fresh && it->second->name != c.name)
        return Collision{it->second->line, c.line, it->second->name, c.name, n};
    }
  }
  return std::nullopt;
}

std::string collision_text(const Collision& c) {
  return "lines " + std::to_string(c.first_line) + " (" + c.first_name + ") and " + std::to_string(c.line) +
         " (" + c.name + ") would both use " + c.common;
}

int run_batch(std::istream& list, Platform& platform, std::ostream& out, std::ostream& err) {
  std::vector<CaseFiles> cases;
  std::vector<ListedCase> check;
  std::string line;
  for (int n = 1; n <= MAX_CASES && std::getline(list, line); ++n) {
    cases.push_back(case_files(line));
    check.push_back(listed_case(n, cases.back()));
    const std::string whole = name_beyond_columns(line);
    if (!whole.empty())
      err << "VORLAX_Batch: " << LIST_FILE << " line " << n << ": " << cut_name_note(whole, cases.back().input)
          << '\n';
  }
  // bad() is set by a read error, not by the normal end of the list or by stopping at MAX_CASES.
  if (list.bad()) throw ListError{std::string("VORLAX_Batch: cannot read ") + LIST_FILE};
  // two cases with one prefix would rename their case files onto one another
  if (const auto c = find_collision(check)) {
    err << "VORLAX_Batch: " << LIST_FILE << ": " << collision_text(*c)
        << "; each case needs a prefix of its own: nothing was run\n"
        << std::flush;
    return BATCH_REFUSED;
  }
  err << std::flush;
  for (const CaseFiles& f : cases) {
    platform.Rename(f.input, "infile");
    platform.Run(MODEL_COMMAND);
    // each case is complete, all four files moved, before the next one
    platform.Rename("infile", f.infile);
    platform.Rename("ODOC", f.ODOC);
    platform.Rename("OBPROF", f.OBPROF);
    platform.Rename("OSETUP", f.OSETUP);
  }
  out << " Done!\n" << std::flush;
  return 0;
}
