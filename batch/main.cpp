// VORLAX_Batch: runs VORLAX_Runup for every case listed in infileList in the
// working folder.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "batch/batch_runner.h"
#include "batch/platform.h"

namespace {
constexpr int EXIT_LIST_ERROR = 2;  // infileList missing or unreadable
}

int main() {
  std::ifstream list(LIST_FILE);
  if (!list.is_open()) {
    std::cerr << "VORLAX_Batch: cannot open " << LIST_FILE << ": " << std::strerror(errno) << '\n';
    return EXIT_LIST_ERROR;
  }
  PosixPlatform platform;
  try {
    return run_batch(list, platform, std::cout, std::cerr);
  } catch (const ListError& err) {
    std::cerr << err.msg << '\n';
    return EXIT_LIST_ERROR;
  }
}
