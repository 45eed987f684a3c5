// `vorlax plot FILE.nc [-o DIR] [--time K|last|all]`: the options, then the
// figures of the file (companion/plot/figures.h).
#pragma once

namespace CLI {
class App;
}

namespace companion {

// Adds `plot FILE.nc [-o DIR] [--time K|last|all]` to the program's command line.
void add_plot_command(CLI::App& app);

}  // namespace companion
