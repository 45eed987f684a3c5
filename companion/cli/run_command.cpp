#include "companion/cli/run_command.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "companion/batch/batch_command.h"
#include "companion/run/case_run.h"
#include "model/state/stop.h"

namespace fs = std::filesystem;

namespace companion {

void add_run_command(CLI::App& app) {
  CLI::App* run = app.add_subcommand(
      "run",
      "Run the model on one case: the model's ODOC, OBPROF and OSETUP, and a CF-1.8 netCDF file of every "
      "output time.\n"
      "CASE is a folder holding infile (files written in the folder, netCDF file <folder>/<folder name>.nc), "
      "or an input file F/X.ext (run in a private temporary folder; files written as F/X_ODOC, F/X_OBPROF, "
      "F/X_OSETUP and F/X.nc); a TOML case file F/X.toml runs the infile that vorlax infile writes of it.\n"
      "Exit status as the model program: 0, 1 when a check of the input stops the run, 2 when a file or "
      "field cannot be read, 3 when an output file (or the netCDF file) cannot be written, 4 when a check "
      "during the computation stops the run.\n"
      "Ctrl-C (SIGINT), SIGTERM or SIGHUP end the run after the time step under way; the files keep the output "
      "times so far, and the exit status is 128 + the signal number.");
  auto case_arg = std::make_shared<std::string>();
  auto settings = std::make_shared<RunSettings>();
  run->add_option("CASE", *case_arg, "case folder or input file")->required();
  run->add_option("--start", settings->start,
                  "calendar time of the start of the run, e.g. 2013-12-05T18:00Z (UTC unless an offset such as "
                  "+01:00 follows): the time axis becomes seconds since then; without it, elapsed seconds");
  run->add_flag("--float32", settings->float32, "store the node arrays in single precision (half the size)");
  run->add_option("--institution", settings->institution, "institution attribute of the netCDF file");
  run->add_option("--references", settings->references, "references attribute of the netCDF file");
  auto no_table = std::make_shared<bool>(false);
  auto no_netcdf = std::make_shared<bool>(false);
  auto row = std::make_shared<std::string>();
  run->add_flag("--no-table", *no_table, "Do not print the storm summary table at the end of a completed run");
  run->add_flag("--no-netcdf", *no_netcdf, "Write no netCDF file (an old one stays as it is)");
  auto keep = std::make_shared<std::string>("all");
  run->add_option("--keep", *keep,
                  "What a completed run leaves: all: the model's files and the netCDF file; text: the model's files "
                  "only; netcdf: the netCDF file only; summary: neither (the table and the --summary-row file "
                  "alone). With netcdf and summary the engine runs on streams and writes no text file for a "
                  "completed run; a run that does not complete always writes its text files. A file the run does "
                  "not write stays as it is")
      ->check(CLI::IsMember({"all", "text", "netcdf", "summary"}))
      ->capture_default_str();
  run->add_option("--summary-row", *row,
                  "After a completed run write the storm summary to this file: the header of the value columns "
                  "of summary.csv, then the whole run's values (after a run stopped during the computation its "
                  "inputs, the values blank)");
  add_summary_request_options(*run, settings->request);
  run->callback([case_arg, settings, no_table, no_netcdf, keep, row]() {
    if (*keep == "netcdf" && *no_netcdf)
      throw CLI::ValidationError("--keep netcdf keeps the netCDF file that --no-netcdf leaves out");
    settings->table = !*no_table;
    settings->netcdf = !*no_netcdf && (*keep == "all" || *keep == "netcdf");
    settings->text_files = *keep == "all" || *keep == "text";
    if (!row->empty()) settings->summary_row = fs::absolute(*row);
    std::string command = "vorlax run " + *case_arg;
    if (!settings->start.empty()) command += " --start " + settings->start;
    if (settings->float32) command += " --float32";
    if (*keep != "all") command += " --keep " + *keep;
    command += summary_request_text(settings->request);
    const int status = run_case(*case_arg, command, *settings);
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
