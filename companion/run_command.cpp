#include "companion/run_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "companion/case_paths.h"
#include "companion/netcdf_recorder.h"
#include "companion/progress.h"
#include "model/driver/vorlax_runup.h"
#include "model/state/stop.h"

namespace fs = std::filesystem;

namespace companion {

namespace {

constexpr const char* OUTPUTS[] = {"ODOC", "OBPROF", "OSETUP"};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return "";
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A temporary folder inside `parent`, removed with everything in it.
class PrivateDir {
 public:
  explicit PrivateDir(const fs::path& parent) {
    std::string templ = (parent / ".vorlax-run-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr)
      throw CaseError("vorlax: cannot make a run folder in " + parent.string() + ": " + std::strerror(errno));
    path_ = templ;
  }
  ~PrivateDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  PrivateDir(const PrivateDir&) = delete;
  PrivateDir& operator=(const PrivateDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Moves what the run left of its three files from the private folder to their
// prefixed names; a stopped run leaves them as far as they were written.
void bring_back(const fs::path& from, const CasePlan& plan) {
  for (const char* name : OUTPUTS) {
    const fs::path src = from / name;
    if (!fs::exists(src)) continue;
    const fs::path dst = plan.out_dir / (plan.prefix + name);
    std::error_code ec;
    fs::rename(src, dst, ec);
    if (ec) {
      fs::copy_file(src, dst, fs::copy_options::overwrite_existing);
      fs::remove(src);
    }
  }
}

}  // namespace

int run_case(const std::string& arg, const std::string& command) {
  CasePlan plan;
  std::unique_ptr<PrivateDir> scratch;
  fs::path run_dir;
  try {
    plan = plan_case(arg);
    run_dir = plan.out_dir;
    if (plan.private_dir) {
      scratch = std::make_unique<PrivateDir>(plan.out_dir);
      run_dir = scratch->path();
      fs::copy_file(plan.input, run_dir / "infile");
    }
  } catch (const CaseError& e) {
    std::cerr << e.what() << '\n';
    return EXIT_INPUT_ERROR;
  } catch (const fs::filesystem_error& e) {
    std::cerr << "vorlax: " << e.what() << '\n';
    return EXIT_INPUT_ERROR;
  }

  RunDescription run{plan.name, plan.input_shown, slurp(run_dir / "infile"), command};
  NetcdfRecorder recorder(plan.nc, run);
  Progress progress(std::cerr, isatty(STDERR_FILENO) == 1);
  BothObservers observer(recorder, progress);

  // The engine opens infile and writes its files in the working folder.
  if (chdir(run_dir.c_str()) != 0) {
    std::cerr << "vorlax: cannot enter " << run_dir.string() << ": " << std::strerror(errno) << '\n';
    return EXIT_INPUT_ERROR;
  }

  int status = 0;
  bool write_failed = false;  // one line on standard error for the first failed write only
  StatePtr s = new_state();
  {
    RunFiles f;
    try {
      VORLAX_RUNUP(*s, f, &observer);
      progress.finish();
    } catch (const Stop& stop) {
      progress.finish();
      std::cout << stop.msg << std::flush;
      status = exit_status(stop);
    } catch (const InputError& err) {
      progress.finish();
      std::cerr << err.msg << '\n';
      status = EXIT_INPUT_ERROR;
    } catch (const WriteError& err) {
      progress.finish();
      std::cerr << err.msg << '\n';
      status = EXIT_WRITE_FAILED;
      write_failed = true;
    } catch (const NetcdfError& err) {
      progress.finish();
      std::cerr << "vorlax: " << err.what() << '\n';
      status = EXIT_WRITE_FAILED;
      write_failed = true;
    } catch (const std::exception& err) {
      progress.finish();
      std::cerr << "vorlax: " << err.what() << '\n';
      status = EXIT_INPUT_ERROR;
    }
    try {
      f.close_outputs();
    } catch (const WriteError& err) {
      if (!write_failed) std::cerr << err.msg << '\n';
      status = EXIT_WRITE_FAILED;
      write_failed = true;
    }
  }

  try {
    recorder.finish();
  } catch (const NetcdfError& err) {
    if (!write_failed) std::cerr << "vorlax: " << err.what() << '\n';
    status = EXIT_WRITE_FAILED;
    write_failed = true;
  }
  // A run without an output time leaves no netCDF file, also not an old one.
  if (recorder.times_written() == 0) {
    std::error_code ec;
    fs::remove(plan.nc, ec);
  }

  if (scratch) {
    if (chdir(plan.out_dir.c_str()) != 0) {
      std::cerr << "vorlax: cannot enter " << plan.out_dir.string() << ": " << std::strerror(errno) << '\n';
      return EXIT_INPUT_ERROR;
    }
    try {
      bring_back(scratch->path(), plan);
    } catch (const fs::filesystem_error& e) {
      // the run's files could not be put under their names
      std::cerr << "vorlax: " << e.what() << '\n';
      if (status == 0) status = EXIT_WRITE_FAILED;
    }
  }
  return status;
}

void add_run_command(CLI::App& app) {
  CLI::App* run = app.add_subcommand(
      "run",
      "Run the model on one case: the model's ODOC, OBPROF and OSETUP, and a CF-1.8 netCDF file of every "
      "output time.\n"
      "CASE is a folder holding infile (files written in the folder, netCDF file <folder>/<folder name>.nc), "
      "or an input file F/X.ext (run in a private temporary folder; files written as F/X_ODOC, F/X_OBPROF, "
      "F/X_OSETUP and F/X.nc).\n"
      "Exit status as the model program: 0, 1 when a check of the input stops the run, 2 when a file or "
      "field cannot be read, 3 when an output file (or the netCDF file) cannot be written, 4 when a check "
      "during the computation stops the run.");
  auto case_arg = std::make_shared<std::string>();
  run->add_option("CASE", *case_arg, "case folder or input file")->required();
  run->callback([case_arg]() {
    const int status = run_case(*case_arg, "vorlax run " + *case_arg);
    if (status == EXIT_WRITE_FAILED) {
      // After a failed write HDF5 keeps the file it could not flush, and its
      // clean-up at exit crashes on it. Every file is closed by now: end
      // without the exit handlers.
      std::cout.flush();
      std::cerr.flush();
      std::_Exit(status);
    }
    if (status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace companion
