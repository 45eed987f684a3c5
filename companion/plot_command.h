// `vorlax plot FILE.nc [-o DIR]`: PNG figures of a netCDF file written by
// `vorlax run`, drawn with PLplot's pngcairo device.
#pragma once

#include <filesystem>
#include <vector>

namespace CLI {
class App;
}

namespace companion {

// Adds `plot FILE.nc [-o DIR]` to the program's command line.
void add_plot_command(CLI::App& app);

// Writes into out_dir, per output time k (1-based, zero-padded):
//   <stem>_profile_<k>.png    bottom, hard bottom, mean and still water level; Hrms and setup
//   <stem>_currents_<k>.png   undertow and longshore current
//   <stem>_transport_<k>.png  transport rates (profile evolution only)
// and with profile evolution <stem>_profile_change.png, the bottom at every
// output time and its change since the start. Returns the files written.
// Throws std::runtime_error (NetcdfError for an unreadable file), also when
// the file has no output time.
std::vector<std::filesystem::path> plot_file(const std::filesystem::path& nc, const std::filesystem::path& out_dir);

}  // namespace companion
