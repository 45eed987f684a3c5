// Where `vorlax run CASE` runs the engine and where its files end up.
//
// CASE is a folder holding `infile`, the file `infile` itself, or an input
// file of any other name:
//   folder F (or F/infile): the engine runs in F and writes F/ODOC, F/OBPROF,
//     F/OSETUP and F/<name of F>.nc, as VORLAX_Runup run in F would;
//   file F/X.ext: the engine runs in a private temporary folder inside F with
//     a copy of the file as `infile`; the three files are then moved to
//     F/X_ODOC, F/X_OBPROF, F/X_OSETUP (the batch runner's prefixed names) and
//     the netCDF file is F/X.nc. No other file of F is touched, so a file
//     that sits beside another case's infile is safe to run.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace companion {

struct CaseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct CasePlan {
  std::string name;                // case name: the folder name or the file's stem
  std::filesystem::path input;     // the input file (absolute)
  std::string input_shown;         // the input file as the user named it
  std::filesystem::path out_dir;   // where the files end up (absolute)
  bool private_dir = false;        // run in a temporary folder inside out_dir
  std::string prefix;              // put before ODOC, OBPROF, OSETUP in out_dir
  std::filesystem::path nc;        // the netCDF file (absolute)
};

// Throws CaseError when CASE does not exist or is neither a folder nor a file.
CasePlan plan_case(const std::string& arg);

}  // namespace companion
