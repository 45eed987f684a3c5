#!/usr/bin/env bash
# Benchmark, not a test: a list of small cases run by VORLAX_Batch (one after
# another) and by `vorlax batch` (one case per core), timed on this machine;
# the two folders of result files are then compared byte for byte (the
# summary.csv of `vorlax batch` apart). With the companion program the same
# cases are also run by `vorlax batch --names stem --netcdf` (netCDF files and
# storm summary of every case), timed on its own.
#
#   bench/batch_speedup.sh [BUILD_DIR [CASES [JOBS]]]    (defaults: build 200 nproc)
#
# The cases are the stored storm-profile case (profile evolution, two
# one-hour records) on grids of 0.2 to 0.5 m and breaker ratios 0.60 to 0.89:
# about 0.03 to 0.2 s each. `vorlax` is BUILD_DIR/bin/vorlax, or the test
# stand-in vorlax_batch_cli (the same batch subcommand) when the companion
# program is not built.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname -- "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cases=${2:-200}
jobs=${3:-$(nproc)}
bin=$build/bin
vorlax=$bin/vorlax
[ -x "$vorlax" ] || vorlax=$bin/vorlax_batch_cli
for p in "$bin/VORLAX_Batch" "$bin/VORLAX_Runup" "$vorlax"; do
  [ -x "$p" ] || { echo "batch_speedup.sh: $p not built (cmake --build $build)" >&2; exit 2; }
done

base=$root/tests/golden/storm_profile/infile
if [ "$(sed -n 14p "$base")" != "     1.0000" ] || [ "$(sed -n 15p "$base")" != "     0.7000" ]; then
  echo "batch_speedup.sh: $base no longer has DX on line 14 and GAMMA on line 15" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vorlax_speedup.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/seq" "$work/par"
dxs=(0.2000 0.2500 0.4000 0.5000)
: >"$work/seq/infileList"
for ((k = 1; k <= cases; k++)); do
  name=$(printf 'c%04d_infile' "$k")
  dx=${dxs[$((k % ${#dxs[@]}))]}
  gamma=$(printf '0.%02d00' $((60 + k % 30)))
  awk -v dx="$dx" -v g="$gamma" 'NR == 14 { print "     " dx; next } NR == 15 { print "     " g; next } { print }' \
    "$base" >"$work/seq/$name"
  echo "$name" >>"$work/seq/infileList"
done
cp -p "$work/seq/"* "$work/par/"
mkdir "$work/nc"
cp -p "$work/seq/"* "$work/nc/"

now() { date +%s.%N; }
t0=$(now)
(cd "$work/seq" && "$bin/VORLAX_Batch" >/dev/null)
t1=$(now)
(cd "$work/par" && "$vorlax" batch --jobs "$jobs" infileList >"$work/par.out") || true
t2=$(now)
t3=$t2
if [ "$vorlax" = "$bin/vorlax" ]; then
  (cd "$work/nc" && "$vorlax" batch --names stem --netcdf --jobs "$jobs" infileList >/dev/null) || true
  t3=$(now)
fi

if diff -r -x summary.csv "$work/seq" "$work/par" >/dev/null; then same="identical"; else same="DIFFERENT"; fi
summary=$(tail -n 1 "$work/par.out")
awk -v n="$cases" -v c="$(nproc)" -v j="$jobs" -v a="$t0" -v b="$t1" -v d="$t2" -v e="$t3" -v same="$same" -v s="$summary" 'BEGIN {
  seq = b - a; par = d - b; up = seq / par; used = j < c ? j : c
  printf "cases %d, cores %d, jobs %d\n", n, c, j
  printf "VORLAX_Batch   %8.2f s\n", seq
  printf "vorlax batch   %8.2f s   (%s)\n", par, s
  if (e > d) printf "  --names stem --netcdf %6.2f s   (speed-up %.2f x)\n", e - d, seq / (e - d)
  printf "speed-up       %8.2f x   (%.2f x per core used; target 0.8 x cores = %.1f)\n", up, up / used, 0.8 * used
  printf "result files   %s\n", same
}'
[ "$same" = "identical" ]
