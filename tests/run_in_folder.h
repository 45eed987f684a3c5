// Whole runs of the engine in-process, each in a fresh temporary folder: the
// final state, the three files and the stop message, if any.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/driver/vorlax_runup.h"
#include "tests/stored_cases.h"
#include "model/state/stop.h"

namespace run_in_folder {

struct Result {
  StatePtr s;
  std::string stop;  // the model's message when a check ended the run
  std::string ODOC, OBPROF, OSETUP;
};

using stored_cases::slurp;

inline Result run(const std::string& infile_text) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "vorlax_run_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
  const fs::path dir = tmpl;
  std::ofstream(dir / "infile") << infile_text;
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  Result r{new_state(), "", "", "", ""};
  {
    RunFiles f;
    try {
      VORLAX_RUNUP(*r.s, f);
    } catch (const Stop& e) {
      r.stop = e.msg;
    }
  }
  fs::current_path(back);
  r.ODOC = slurp(dir / "ODOC");
  r.OBPROF = slurp(dir / "OBPROF");
  r.OSETUP = slurp(dir / "OSETUP");
  fs::remove_all(dir);
  return r;
}

}  // namespace run_in_folder
