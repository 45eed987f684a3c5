#include <string>

#include "model/input/input.h"
#include "model/state/stop.h"

namespace {

std::string without_trailing_blanks(const std::string& name) {
  const auto end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

void create(OutputFile& out, const char* name) {
  if (!out.open(name))
    throw InputError{std::string(name) + ": cannot be created or rewritten in the working folder"};
}

}  // namespace

// The input must exist; the three outputs are created, or rewritten from the
// start when they exist.
void OPENER(RunFiles& f, const std::string& name) {
  const std::string in = without_trailing_blanks(name);
  f.infile.open(in, std::ios::in);
  if (!f.infile.is_open())
    throw InputError{in + ": cannot be opened for reading (no such file in the working folder?)"};
  create(f.ODOC, "ODOC");
  create(f.OBPROF, "OBPROF");
  create(f.OSETUP, "OSETUP");
}
