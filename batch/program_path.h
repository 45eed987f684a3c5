// Finding the model program on a POSIX system: beside the running program,
// then on PATH.
#pragma once

#include <string>

// True for a regular file the user may execute.
bool is_executable_file(const std::string& path);

// Folder of the running executable (from /proc/self/exe), empty if unknown.
std::string own_folder();

// `name` itself when it holds a '/', else the executable of that name in
// `own_dir` (when not empty), else the first one on PATH (an empty entry is
// the current folder); empty when there is none.
std::string find_program(const std::string& name, const std::string& own_dir);
