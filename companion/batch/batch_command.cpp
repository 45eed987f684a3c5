#include "companion/batch/batch_command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "companion/batch/parallel_batch.h"

void add_batch_command(CLI::App& app) {
  auto options = std::make_shared<BatchOptions>();
  CLI::App* cmd = app.add_subcommand(
      "batch", "Run the cases of an infileList at the same time; the same result files as VORLAX_Batch");
  cmd->add_option("-j,--jobs", options->jobs, "Cases run at once (default: one per available core)")
      ->check(CLI::PositiveNumber);
  cmd->add_option("infileList", options->list,
                  "List of case files, one per line (columns 1-12); the cases and their results are in "
                  "the list's folder")
      ->required();
  cmd->footer(
      "Each case runs VORLAX_Runup (found beside this program, else on PATH) in a private folder\n"
      "under .vorlax-batch-XXXXXX next to the list; its infile, ODOC, OBPROF and OSETUP are renamed\n"
      "to <prefix>_infile, <prefix>_ODOC, ... once it has ended. Cases that share a result name are\n"
      "moved in list order, so the later listed case wins. A case stopped by an input check or during\n"
      "the computation keeps its files, as with VORLAX_Batch; the summary counts the two apart. A case\n"
      "whose files the model could not write counts as failed. Unlike VORLAX_Batch, a missing case file\n"
      "is a failed case that writes nothing. Ctrl-C ends the running cases and leaves no half-written\n"
      "file.\n"
      "Exit status: 0 all cases completed, 1 a case stopped or failed, 2 the batch could not start,\n"
      "128+signal when interrupted.");
  cmd->callback([options] {
    const int status = run_parallel_batch(*options, std::cout, std::cerr);
    if (status != 0) throw CLI::RuntimeError(status);
  });
}
