// A stand-in for VORLAX_Runup that is told by its infile what to do. The
// first word of infile:
//   run         write ODOC, OBPROF, OSETUP (each: its name, then the input)
//   sleep MS    the same, with a pause of MS milliseconds halfway through ODOC
//   hang        write half of ODOC, then wait a minute (to be interrupted)
//   stop        like a model check: ODOC written, message on stdout, exit 1
//   crash       half of ODOC, then abort
//   meet N MS   wait up to MS milliseconds until N models have checked in
//               (files in $FAKE_MEET_DIR); exit 3, checked out again, if
//               they do not come
// A second line "say TEXT" puts TEXT on standard output. Without infile it
// fails as the model does: a message on stderr, exit 2, no files. With
// $FAKE_PID_DIR set, each run leaves a file named by its process id there.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

void pause_ms(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void write_file(const char* name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

}  // namespace

int main() {
  if (const char* pids = std::getenv("FAKE_PID_DIR"))
    std::ofstream(std::filesystem::path(pids) / std::to_string(::getpid()));
  std::ifstream in("infile", std::ios::binary);
  if (!in.is_open()) {
    std::cerr << "infile: cannot be opened for reading\n";
    return 2;
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string input = whole.str();
  std::istringstream lines(input);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  std::istringstream words(first);
  std::string verb;
  long ms = 0;
  words >> verb >> ms;
  if (verb == "meet") {
    long wait_ms = 0;
    words >> wait_ms;
    const char* dir = std::getenv("FAKE_MEET_DIR");
    if (dir == nullptr) return 4;
    const auto mine = std::filesystem::path(dir) / std::to_string(::getpid());
    std::ofstream{mine};
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    auto count = [&] {
      long n = 0;
      for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
      return n;
    };
    while (count() < ms) {
      if (std::chrono::steady_clock::now() > until) {
        std::filesystem::remove(mine);  // gone before a later model checks in
        return 3;
      }
      pause_ms(2);
    }
  }

  if (second.rfind("say ", 0) == 0) std::cout << second.substr(4) << '\n' << std::flush;

  std::ofstream odoc("ODOC", std::ios::binary);
  std::ofstream("OBPROF", std::ios::binary);
  std::ofstream("OSETUP", std::ios::binary);
  odoc << "ODOC (half)\n" << std::flush;
  if (verb == "hang") {
    pause_ms(60000);
    return 0;
  }
  if (verb == "crash") std::abort();
  if (verb == "stop") {
    odoc << "stopped\n";
    std::cout << " input check failed\n";
    return 1;
  }
  if (verb == "sleep") pause_ms(ms);
  odoc << "ODOC\n" << input;
  odoc.close();
  write_file("OBPROF", "OBPROF\n" + input);
  write_file("OSETUP", "OSETUP\n" + input);
  return 0;
}
