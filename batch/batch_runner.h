// The batch runner: runs the model once for each case named in a list and
// keeps each case's input and outputs under names that start with its prefix.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// A name of a list line that runs on past column 12 (a non-blank character
// in column 13 right after one in column 12): the whole name, up to the first
// blank after column 12; empty when the name fits its columns.
std::string name_beyond_columns(std::string_view line);

// " name longer than 12 columns: storm_001_infile, read as storm_001_in"
std::string cut_name_note(std::string_view whole, std::string_view read_as);

// One case of a list as the whole-list check sees it.
struct ListedCase {
  int line = 0;                    // 1-based line of the list
  std::string name;                // the case name; empty for a blank line, which names no file
  std::vector<std::string> names;  // every name the case reads, writes or removes
};

// The case files and result names of a VORLAX_Batch line: the case file and
// its four target names.
ListedCase listed_case(int line, const CaseFiles& f);

// Two cases with different names that would use a common name.
struct Collision {
  int first_line = 0, line = 0;
  std::string first_name, name;
  std::string common;  // a name both would read, write or remove
};

// The first pair of cases of `cases` (in list order) with different names
// and a common name; none when every case has names of its own. The same
// case listed twice is no collision (a rerun); blank lines are left out.
std::optional<Collision> find_collision(const std::vector<ListedCase>& cases);

// "lines 1 (storm_1.txt) and 2 (storm_2.txt) would both use storm_infile"
std::string collision_text(const Collision& c);

// A list that could not be read to its end.
struct ListError {
  std::string msg;
};

inline constexpr int BATCH_REFUSED = 2;  // exit status of a list refused by the check

// Reads up to MAX_CASES lines of `list` and checks them all before anything
// is run: a name cut at column 12 gets a note on `err`; two different case
// names with a common target name (the same prefix) refuse the list with
// one line on `err` naming both lines, nothing moved, BATCH_REFUSED
// returned. Otherwise, for each case: case file -> infile, run the model and
// wait, then infile, ODOC, OBPROF, OSETUP -> their prefixed names. Failed
// renames and the model's exit status are not looked at. Ends by writing
// " Done!" to `out` and returns 0. Throws ListError if reading the list fails
// (nothing has run then).
int run_batch(std::istream& list, Platform& platform, std::ostream& out, std::ostream& err);
