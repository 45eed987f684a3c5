// The `batch` subcommand of the companion program: many cases at once.
#pragma once

namespace CLI {
class App;
}

// Adds `batch [--jobs N] infileList` to the program's command line.
void add_batch_command(CLI::App& app);
