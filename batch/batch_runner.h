// The batch runner: runs the model once for each case named in a list and
// keeps each case's input and outputs under names that start with its prefix.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "batch/platform.h"

inline constexpr int MAX_CASES = 10000;     // lines beyond this are not read
inline constexpr int NAME_COLUMNS = 12;     // columns of a list line holding the case name
inline constexpr int NAME_LENGTH = 16;      // length of the case name and of every target name
inline constexpr const char* MODEL_COMMAND = "VORLAX_Runup.exe";
inline constexpr const char* LIST_FILE = "infileList";

// The names one case hands to the file system, trailing blanks removed.
struct CaseFiles {
  std::string input;   // the listed case file
  std::string infile;  // prefix + "_infile"
  std::string ODOC;    // prefix + "_ODOC"
  std::string OBPROF;  // prefix + "_OBPROF"
  std::string OSETUP;  // prefix + "_OSETUP"
};

// Names for one list line (without its line end; a trailing '\r' is dropped).
// Columns 1-12 are the case name, held in 16 characters; the prefix is the
// part before the first underscore (empty if none) and each target name is
// cut to 16 characters.
CaseFiles case_files(std::string_view line);

// A list that could not be read to its end.
struct ListError {
  std::string msg;
};

// Reads up to MAX_CASES lines of `list`; for each case: case file -> infile,
// run the model and wait, then infile, ODOC, OBPROF, OSETUP -> their prefixed
// names. Failed renames and the model's exit status are not looked at. Ends
// by writing " Done!" to `out`. Throws ListError if reading the list fails.
void run_batch(std::istream& list, Platform& platform, std::ostream& out);
