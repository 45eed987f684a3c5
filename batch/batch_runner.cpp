#include "batch/batch_runner.h"

namespace {

std::string trim_right(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string{} : std::string(text.substr(0, last + 1));
}

// prefix + suffix held in a 16-character name: anything beyond is cut
std::string target(const std::string& prefix, std::string_view suffix) {
  std::string name = prefix;
  name += suffix;
  if (name.size() > static_cast<std::size_t>(NAME_LENGTH)) name.resize(NAME_LENGTH);
  return trim_right(name);
}

}  // namespace

CaseFiles case_files(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::string name(line.substr(0, NAME_COLUMNS));
  name.resize(NAME_LENGTH, ' ');  // 12 columns read, then 4 blanks
  const auto p = name.find('_');
  const std::string prefix = p == std::string::npos ? std::string{} : trim_right(name.substr(0, p));
  return CaseFiles{trim_right(name), target(prefix, "_infile"), target(prefix, "_ODOC"),
                   target(prefix, "_OBPROF"), target(prefix, "_OSETUP")};
}

void run_batch(std::istream& list, Platform& platform, std::ostream& out) {
  std::string line;
  for (int n = 0; n < MAX_CASES; ++n) {
    if (!std::getline(list, line)) break;
    const CaseFiles f = case_files(line);
    platform.Rename(f.input, "infile");
    platform.Run(MODEL_COMMAND);
    // each case is complete, all four files moved, before the next line is read
    platform.Rename("infile", f.infile);
    platform.Rename("ODOC", f.ODOC);
    platform.Rename("OBPROF", f.OBPROF);
    platform.Rename("OSETUP", f.OSETUP);
  }
  if (list.bad()) throw ListError{std::string("VORLAX_Batch: cannot read ") + LIST_FILE};
  out << " Done!\n" << std::flush;
}
