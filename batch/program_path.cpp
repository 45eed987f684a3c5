/*
 * Looks up an executable by testing candidate paths in order, the running program's folder before
 * the PATH entries, and returns the first that passes is_executable_file.
 */
#include "batch/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

bool is_executable_file(const std::string& path) {
  struct stat st {};
  // S_ISREG is needed because folders can carry execute permission too; stat follows symbolic
  // links, so a link to a program passes.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string own_folder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string{} : self.parent_path().string();
}

std::string find_program(const std::string& name, const std::string& own_dir) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : std::string{};
  if (!own_dir.empty()) {
    const std::string beside = own_dir + '/' + name;
    if (is_executable_file(beside)) return beside;
  }
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string_view dirs = path;
  while (true) {
    const auto colon = dirs.find(':');
    // Without a further colon, substr takes the rest as the last entry. "/a::/b" yields "/a", an
    // empty entry searched as ".", then "/b".
    const std::string_view dir = dirs.substr(0, colon);
    const std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + '/' + name;
    if (is_executable_file(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}
