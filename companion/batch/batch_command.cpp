#include "companion/batch/batch_command.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <iostream>
#include <memory>

#include "companion/batch/parallel_batch.h"

void add_batch_command(CLI::App& app, CaseEngine engine) {
  auto options = std::make_shared<BatchOptions>();
  options->engine = engine;
  CLI::App* cmd = app.add_subcommand(
      "batch", "Run the cases of an infileList at the same time; the same result files as VORLAX_Batch");
  cmd->add_option("-j,--jobs", options->jobs, "Cases run at once (default: one per available core)")
      ->check(CLI::PositiveNumber);
  auto names = std::make_shared<std::string>("prefix");
  cmd->add_option("--names", *names,
                  "prefix: VORLAX_Batch's names (columns 1-12, <prefix>_infile, <prefix>_ODOC, ...); stem: each "
                  "line is a whole file name F/X.ext, which stays, and the results are F/X_ODOC, F/X_OBPROF, "
                  "F/X_OSETUP, as with vorlax run")
      ->check(CLI::IsMember({"prefix", "stem"}))
      ->capture_default_str();
  if (engine != nullptr)
    cmd->add_flag("--netcdf", options->netcdf,
                  "Also write each case's netCDF file beside its results (<prefix>.nc, or F/X.nc with --names stem)");
  cmd->add_option("--summary", options->summary,
                  "The summary table, one row per case in list order (default: summary.csv in the list's folder)");
  cmd->add_option("infileList", options->list,
                  "List of case files, one per line (columns 1-12, or whole lines with --names stem); the cases "
                  "and their results are in the list's folder")
      ->required();
  cmd->footer(
      "Each case runs in a private folder under .vorlax-batch-XXXXXX next to the list; its infile, ODOC,\n"
      "OBPROF and OSETUP are renamed to <prefix>_infile, <prefix>_ODOC, ... once it has ended. The whole\n"
      "list is checked first: two different case names with one prefix (or one stem) would write the same\n"
      "files, so such a list is refused and nothing is moved; the same case listed twice is a rerun.\n"
      "A case stopped by an input check or during the computation keeps its files, as with VORLAX_Batch;\n"
      "the summary counts the two apart. A case whose files the model could not write counts as failed.\n"
      "Unlike VORLAX_Batch, a missing case file is a failed case that writes nothing. Ctrl-C ends the\n"
      "running cases and leaves no half-written file. summary.csv holds per case its status, exit status,\n"
      "wall time and storm summary (runup, overtopping rates and volumes, profile change; blank where a\n"
      "case stopped). On a terminal one line per finished case goes to standard error.\n"
      "Exit status: 0 all cases completed, 1 a case stopped or failed, 2 the batch could not start or\n"
      "the list was refused, 128+signal when interrupted.");
  cmd->callback([options, names] {
    options->names = *names == "stem" ? CaseNames::Stem : CaseNames::Prefix;
    options->progress = ::isatty(STDERR_FILENO) == 1;
    options->command = "vorlax batch --names " + *names + (options->netcdf ? " --netcdf " : " ") + options->list;
    const int status = run_parallel_batch(*options, std::cout, std::cerr);
    if (status != 0) throw CLI::RuntimeError(status);
  });
}
