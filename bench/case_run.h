// Running the model engine on a bench case inside the benchmark programs: in a
// fresh temporary folder, with an observer, optionally stopped part-way so the
// state holds a realistic mid-run solution.
#pragma once

#include <filesystem>
#include <string>

#include "model/driver/vorlax_runup.h"

namespace bench {

// Folder of the bench cases (bench/cases), each a folder with an infile.
std::filesystem::path cases_dir();

// A temporary working folder holding a copy of the case's infile; removed
// with the object.
class CaseFolder {
 public:
  explicit CaseFolder(const std::string& name);
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;
  ~CaseFolder();
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// Work counted by the observer: time steps, passes and node-passes (JR of
// each step times its number of overtopping-rate passes).
struct RunCount {
  long steps = 0;
  long passes = 0;
  long node_passes = 0;
};

// Runs the case in-process on the fresh state s until the end, or until the
// first time step of record stop_record has been taken (0: run to the end).
RunCount run_case(ModelState& s, const std::string& name, int stop_record = 0);

}  // namespace bench
