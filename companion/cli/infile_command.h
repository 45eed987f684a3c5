// `vorlax infile CASE.toml [-o FILE]`: the fixed-column infile of a case
// file.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace companion {

// Adds `infile CASE.toml [-o FILE]` to the program's command line.
void add_infile_command(CLI::App& app);

// Writes the infile of the case file `case_arg` to `out` ("-": standard
// output). Nothing is written when the case cannot be read: the message goes
// to standard error and the status is 2 (as for an unreadable infile).
int write_infile(const std::string& case_arg, const std::string& out);

}  // namespace companion
