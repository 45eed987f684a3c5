#!/usr/bin/env bash
# Share of the run time of VORLAX_Runup spent inside libm, by sampling with
# perf (Debian linux-perf; the cpu-clock software event works where hardware
# counters are not available).
#
#   bench/libm_share.sh [PATH/TO/VORLAX_Runup] [CASE]
#
# CASE is a folder of bench/cases (default storm_dune). Prints the share of
# samples per shared object, then the 25 busiest functions.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exe="$(realpath "${1:-$here/../build-bench/bin/VORLAX_Runup}")"
case_name="${2:-storm_dune}"
command -v perf >/dev/null || { echo "perf not found (apt-get install linux-perf)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/cases/$case_name/infile" "$work/"
cd "$work"
perf record -q -e cpu-clock -F 4999 -o perf.data "$exe" >/dev/null 2>&1
echo "== $case_name: share of samples by shared object"
perf report -i perf.data --no-children --sort dso --stdio 2>/dev/null | grep -E '^ +[0-9]'
echo "== busiest functions"
perf report -i perf.data --no-children --sort dso,symbol --stdio 2>/dev/null | grep -E '^ +[0-9]' | head -25
