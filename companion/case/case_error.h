// The error of a case file that cannot be turned into an infile: its message
// names the file, the line where known, the table and key or the column.
#pragma once

#include <stdexcept>

namespace case_toml {

struct CaseFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace case_toml
