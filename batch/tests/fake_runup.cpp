// Stand-in for the model program in the batch runner's tests. Reads infile
// from the working folder and writes ODOC, OBPROF and OSETUP, each a title
// line followed by a copy of infile, so a test can tell which case a file
// came from. An infile holding a line "STOP" ends the run like a failed input
// check: only ODOC is written and the exit status is 1. Without infile nothing
// is written and the exit status is 2. Each run prints " fake: <first line of
// infile>" on standard output and, when FAKE_RUNUP_LOG names a file, appends
// that first line (or "<no infile>") to it.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

void log_run(const std::string& what) {
  if (const char* log = std::getenv("FAKE_RUNUP_LOG")) std::ofstream(log, std::ios::app) << what << '\n';
}

}  // namespace

int main() {
  std::ifstream in("infile");
  if (!in) {
    log_run("<no infile>");
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  std::istringstream lines(content);
  std::string first, line;
  std::getline(lines, first);
  bool stop = first == "STOP";
  while (!stop && std::getline(lines, line)) stop = line == "STOP";
  log_run(first);
  std::cout << " fake: " << first << '\n';

  std::ofstream("ODOC") << "ODOC\n" << content;
  if (stop) return 1;
  std::ofstream("OBPROF") << "OBPROF\n" << content;
  std::ofstream("OSETUP") << "OSETUP\n" << content;
  return 0;
}
