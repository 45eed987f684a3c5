// The four files of one run and the console, opened by OPENER and handed to
// the routines that read or write text. Physics code never sees this.
#pragma once

#include <fstream>
#include <iostream>

struct RunFiles {
  std::ifstream infile;   // closed by READIN
  std::ofstream ODOC;     // run report
  std::ofstream OBPROF;   // bottom profiles
  std::ofstream OSETUP;   // mean water level, depth and sigma
  std::ostream* console = &std::cout;  // messages of the model
  std::ostream* warnings = &std::cerr; // the reader's warnings about the layout of infile
};
