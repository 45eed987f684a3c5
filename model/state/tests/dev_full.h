// Tests of failed writes: /dev/full refuses every write with ENOSPC where
// the system has it.
#pragma once

#include <cerrno>
#include <cstdio>

inline bool have_dev_full() {
  std::FILE* f = std::fopen("/dev/full", "w");
  if (f == nullptr) return false;
  std::setvbuf(f, nullptr, _IONBF, 0);
  errno = 0;
  const bool refuses = std::fwrite("x", 1, 1, f) != 1 && errno == ENOSPC;
  std::fclose(f);
  return refuses;
}
