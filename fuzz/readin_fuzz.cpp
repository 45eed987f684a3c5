// libFuzzer target: arbitrary bytes as infile through the set-up path
// (READIN, BOTTOM, PARAM). Built with AddressSanitizer and
// UndefinedBehaviorSanitizer and with bounds-checked node arrays.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/setup_path.h"

namespace {

// One state for the whole fuzzing run, mapped once. Before each input its
// pages go back to the system, which hands out zero pages again: a fresh
// state costs only the pages the last input touched.
ModelState* fresh_state() {
  static void* mem = [] {
    void* m = mmap(nullptr, sizeof(ModelState), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) std::abort();
    return m;
  }();
  if (madvise(mem, sizeof(ModelState), MADV_DONTNEED) != 0) std::abort();
  auto* s = static_cast<ModelState*>(mem);
  s->GACC = 9.81;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ModelState* s = fresh_state();
  setup_path::run(*s, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
