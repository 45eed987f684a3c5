#include "batch/platform.h"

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

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string program_name(std::string_view command) {
  const auto last = command.find_last_not_of(' ');
  command = last == std::string_view::npos ? std::string_view{} : command.substr(0, last + 1);
  constexpr std::string_view EXE = ".exe";
  if (command.size() > EXE.size() && command.ends_with(EXE)) command.remove_suffix(EXE.size());
  return std::string(command);
}

PosixPlatform::PosixPlatform() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) own_dir_ = self.parent_path().string();
}

int PosixPlatform::Rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
  int err = errno;
  if (err == EEXIST) {  // a platform that does not replace the target
    std::remove(to.c_str());
    if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
    err = errno;
  }
  return err;
}

std::string PosixPlatform::find_program(const std::string& name) const {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : std::string{};
  if (!own_dir_.empty()) {
    const std::string beside = own_dir_ + '/' + name;
    if (is_executable_file(beside)) return beside;
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string_view dirs = path;
  while (true) {
    const auto colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    const std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + '/' + name;
    if (is_executable_file(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

int PosixPlatform::Run(const std::string& command) {
  std::string name = program_name(command);
  const std::string path = find_program(name);
  if (path.empty()) {
    std::cerr << "VORLAX_Batch: model program " << name << " not found\n";
    return NOT_STARTED;
  }
  // the child writes to the same console: keep what we wrote before it
  std::cout.flush();
  std::fflush(stdout);
  char* argv[] = {name.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    std::cerr << "VORLAX_Batch: cannot start " << path << ": " << std::strerror(rc) << '\n';
    return NOT_STARTED;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return NOT_STARTED;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return NOT_STARTED;
}
