#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (g++, -O1 -g, every finding fatal) and with bounds-checked std::array and
# std::span, in its own build folder. The robustness sweep runs every 4th case.
set -euo pipefail
cd "$(dirname "$0")/../.."

jobs="$(nproc)"
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all -D_GLIBCXX_ASSERTIONS"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j"$jobs"

# Leaks inside system libraries (fontconfig behind the plot backend keeps its
# caches until exit) are not ours.
printf 'leak:libfontconfig.so\n' > build-asan/lsan.supp
export LSAN_OPTIONS="suppressions=$PWD/build-asan/lsan.supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export VORLAX_SWEEP_STRIDE=4 VORLAX_SWEEP_TIMEOUT=120
ctest --test-dir build-asan --output-on-failure -j"$jobs"
