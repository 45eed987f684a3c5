// `vorlax run CASE`: the options of a run, then the case run in-process
// (companion/run/case_run.h).
#pragma once

namespace CLI {
class App;
}

namespace companion {

// Adds `run CASE` to the program's command line.
void add_run_command(CLI::App& app);

}  // namespace companion
