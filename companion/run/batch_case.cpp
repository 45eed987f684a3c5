#include "companion/run/batch_case.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "companion/netcdf/nc_file.h"
#include "companion/netcdf/netcdf_recorder.h"
#include "companion/run/case_run.h"
#include "companion/netcdf/storm_values.h"
#include "model/driver/vorlax_runup.h"
#include "model/state/stop.h"

namespace fs = std::filesystem;

namespace companion {

namespace {

constexpr const char* INFILE = "infile";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return "";
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes `text` as the file `name` of the working folder; false when that
// fails (one line on standard error).
bool write_file(const char* name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
  out.close();
  if (out) return true;
  std::cerr << name << ": cannot be written\n";
  return false;
}

// The engine on streams: the report, profile and setup text gathered in
// memory, the model's messages on the console as VORLAX_Runup gives them.
// A run that does not complete writes its three files as far as the model
// got, byte for byte those of VORLAX_Runup.
int run_on_streams(ModelState& s, const fs::path& nc, const RunDescription& run) {
  std::ifstream infile(INFILE, std::ios::in);
  if (!infile.is_open()) {
    // the model's own message: it opens nothing else then
    std::cerr << INFILE << ": cannot be opened for reading (no such file in the working folder?)\n";
    return EXIT_INPUT_ERROR;
  }
  std::ostringstream odoc, obprof, osetup;
  RunStreams io{infile, odoc, obprof, osetup, std::cout, &std::cerr};
  std::unique_ptr<NetcdfRecorder> recorder;
  if (!nc.empty()) recorder = std::make_unique<NetcdfRecorder>(nc, run);

  int status = 0;
  std::string run_status = RUN_STATUS_COMPLETED;
  bool write_failed = false;  // one line on standard error for the first failed write only
  try {
    VORLAX_RUNUP(s, io, recorder.get());
  } catch (const Stop& stop) {
    std::cout << stop.msg << std::flush;
    status = exit_status(stop);
    run_status = stop.msg;
  } catch (const InputError& err) {
    std::cerr << err.msg << '\n';
    status = EXIT_INPUT_ERROR;
    run_status = err.msg;
  } catch (const WriteError& err) {
    std::cerr << err.msg << '\n';
    status = EXIT_WRITE_FAILED;
    write_failed = true;
    run_status = err.msg;
  } catch (const NetcdfError& err) {
    std::cerr << "vorlax: " << err.what() << '\n';
    status = EXIT_WRITE_FAILED;
    write_failed = true;
    run_status = std::string("vorlax: ") + err.what();
  } catch (const std::exception& err) {
    std::cerr << "vorlax: " << err.what() << '\n';
    status = EXIT_INPUT_ERROR;
    run_status = std::string("vorlax: ") + err.what();
  }
  if (recorder) finish_record(*recorder, run_status, nc, status, write_failed);
  if (status == 0) return status;
  // a case that stops or fails keeps its files, to be looked into
  const std::pair<const char*, const std::ostringstream*> files[] = {
      {"ODOC", &odoc}, {"OBPROF", &obprof}, {"OSETUP", &osetup}};
  for (const auto& [name, text] : files) {
    if (!write_file(name, text->str()) && !write_failed) {
      status = EXIT_WRITE_FAILED;
      write_failed = true;
    }
  }
  return status;
}

}  // namespace

int run_batch_case(const BatchCase& job) {
  RunDescription run;
  run.case_name = job.case_name;
  run.input_file = job.input_shown;
  run.infile_text = slurp(INFILE);
  run.command = job.command;
  StatePtr s = new_state();
  const double shift = chainage_shift(run.infile_text);
  set_summary_request(*s, job.request, shift);
  const int status =
      job.text_files ? run_engine(*s, job.netcdf, run, false, false) : run_on_streams(*s, job.netcdf, run);
  // the inputs are known once the whole input has been read
  if (!job.summary.empty() && (status == 0 || status == EXIT_COMPUTATION_STOPPED)) {
    std::ofstream row(job.summary, std::ios::binary);
    row << (status == 0 ? storm_csv_values(*s, shift) : storm_csv_inputs(*s)) << '\n';
  }
  return status;
}

}  // namespace companion
