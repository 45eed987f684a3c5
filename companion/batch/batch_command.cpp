// placeholder until the parallel batch is written
#include "companion/batch/batch_command.h"

void add_batch_command(CLI::App& /*app*/) {}
