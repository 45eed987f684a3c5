/*
 * Implements the platform with POSIX calls: Rename reports an errno value, while Run turns the
 * command into a program name, finds its path, spawns it and waits for it. Run reports failures to
 * find or start the program on standard error and returns 127.
 */
#include "batch/platform.h"
#include "batch/program_path.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

extern char** environ;

namespace {

constexpr int NOT_STARTED = 127;  // exit status of a program that could not be run

}  // namespace

std::string program_name(std::string_view command) {
  const auto last = command.find_last_not_of(' ');
  command = last == std::string_view::npos ? std::string_view{} : command.substr(0, last + 1);
  constexpr std::string_view EXE = ".exe";
  // The size must be strictly greater, so a command that is just ".exe" keeps its name.
  if (command.size() > EXE.size() && command.ends_with(EXE)) command.remove_suffix(EXE.size());
  return std::string(command);
}

PosixPlatform::PosixPlatform() : own_dir_(own_folder()) {}

int PosixPlatform::Rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
  // errno is saved at once because std::remove may overwrite it.
  int err = errno;
  if (err == EEXIST) {  // a platform that does not replace the target
    std::remove(to.c_str());
    if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
    err = errno;
  }
  return err;
}

int PosixPlatform::Run(const std::string& command) {
  std::string name = program_name(command);
  const std::string path = find_program(name, own_dir_);
  if (path.empty()) {
    std::cerr << "VORLAX_Batch: model program " << name << " not found\n";
    return NOT_STARTED;
  }
  // the child writes to the same console: keep what we wrote before it
  std::cout.flush();
  std::fflush(stdout);
  // argv[0] is the bare name, not the path found; argv needs writable characters, hence the
  // non-const `name`.
  char* argv[] = {name.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawn returns its error number instead of setting errno.
  if (rc != 0) {
    std::cerr << "VORLAX_Batch: cannot start " << path << ": " << std::strerror(rc) << '\n';
    return NOT_STARTED;
  }
  int status = 0;
  // A signal can interrupt the wait with EINTR while the child still runs, so the wait is
  // repeated.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return NOT_STARTED;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by signal 9 gives 137, as a shell would report it.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return NOT_STARTED;
}
