// Records every output time of a run in a CF-1.8 netCDF-4 file: dimensions
// time (unlimited) and node, the coordinate x, the node arrays of the output
// time on their valid nodes (fill value elsewhere) and the report's scalars.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "companion/nc_file.h"
#include "companion/netcdf_storm.h"
#include "model/driver/vorlax_runup.h"

namespace companion {

// What the file says about the run besides the model's numbers.
struct RunDescription {
  std::string case_name;   // used in the title
  std::string input_file;  // the input file as named on the command line
  std::string infile_text; // the whole input, for its comment lines ("" when unreadable)
  std::string command;     // the command line, for the history attribute
};

// The comment lines of an input: lines 2..NLINES+1, each cut to its 70
// characters and stripped of trailing blanks (and a carriage return).
std::vector<std::string> comment_lines(const std::string& infile_text, int NLINES);

// The fill value of every floating-point variable (the netCDF default).
double fill_double();

class NetcdfRecorder final : public RunObserver {
 public:
  NetcdfRecorder(std::filesystem::path path, RunDescription run);
  ~NetcdfRecorder() override;

  // Creates the file at the first output time (the node dimension is JMAX
  // then; a grid that later ends seaward gets fill values beyond its end).
  void output_time(const ModelState& s, int IREC) override;
  // Closes the file. Throws NetcdfError when the close fails.
  void finish();
  int times_written() const { return times_; }

 private:
  void create(const ModelState& s);
  void put_row(int varid, const std::vector<double>& row);

  std::filesystem::path path_;
  RunDescription run_;
  std::unique_ptr<NcFile> file_;
  int nodes_ = 0;
  int times_ = 0;
  int time_var_ = -1;
  std::vector<int> node_vars_;    // per node field, -1 when not in the file
  std::vector<int> scalar_vars_;  // per scalar field
  int change_var_ = -1;           // bottom change since the first output time
  std::vector<double> row_;       // one time row, reused
  std::vector<double> first_bottom_;
  StormRecorder storm_;  // the storm summary variables
};

}  // namespace companion
