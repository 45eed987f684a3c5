# Sourced by .ci/run: the sanitizer runtimes of g++ for .ci/extra.d/sanitize.sh
# (libasan and libubsan come with the compiler's libgcc-N-dev package) and
# timeout(1) for the robustness sweep.
gcc_major="$(gcc -dumpversion | cut -d. -f1)"
for lib in libasan.so libubsan.so; do
  if [ "$(g++ -print-file-name="$lib")" = "$lib" ]; then
    apt_need "libgcc-${gcc_major}-dev"
    break
  fi
done
command -v timeout >/dev/null || apt_need coreutils
unset gcc_major lib
