#!/usr/bin/env bash
# Benchmark, not a test: N storm cases of about a second each
# (bench/storm_cases.py: dune transects of about 1500 nodes, 12 to 24 hourly
# records, profile evolution and overtopping) run through
#
#   1. `vorlax batch --names stem --keep summary --jobs JOBS`, and
#   2. `vorlax.ensemble(paths, jobs=JOBS)` of the Python package,
#
# each timed on its own: wall time, cases per second, the speed-up over one
# job and the bytes (and files) each leaves per case. One job is timed on a
# sample of the cases spread over the list (SAMPLE of them, default 30), its
# time per case taken for all N. The two runs' storm values are compared.
#
#   bench/throughput.sh N [BUILD_DIR [JOBS [SAMPLE]]]   (defaults: build, nproc, 30)
#
# The cases are written to a scratch folder under $TMPDIR (removed at the
# end; about 1.1 kB each).
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname -- "$0")/.." && pwd)
n=${1:?usage: bench/throughput.sh N [BUILD_DIR [JOBS [SAMPLE]]]}
build=$(cd "${2:-$root/build}" && pwd)
jobs=${3:-$(nproc)}
sample=${4:-30}
[ "$sample" -le "$n" ] || sample=$n
python=/usr/bin/python3
vorlax=$build/bin/vorlax
[ -x "$vorlax" ] || { echo "throughput.sh: $vorlax not built (cmake --build $build)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vorlax_throughput.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
"$python" "$root/bench/storm_cases.py" "$n" "$work/cases"
cd "$work/cases"
# the first case of each of SAMPLE equal stretches of the list
awk -v n="$n" -v s="$sample" 'NR == 1 || int((NR - 1) * s / n) != int((NR - 2) * s / n)' cases >"$work/sample"
cp "$work/sample" sample

now() { date +%s.%N; }
bytes() { du -sb --apparent-size . | cut -f1; }
files() { find . -type f | wc -l; }

# one job on the sample
t0=$(now)
"$vorlax" batch --names stem --keep summary --jobs 1 --summary "$work/sample.csv" sample >/dev/null || true
t1=$(now)
rm sample

# the whole list through vorlax batch
b0=$(bytes) f0=$(files)
t2=$(now)
"$vorlax" batch --names stem --keep summary --jobs "$jobs" cases >"$work/batch.out" || true
t3=$(now)
b1=$(bytes) f1=$(files)
mv summary.csv "$work/summary.csv"

# the whole list through vorlax.ensemble, nothing written
b2=$(bytes) f2=$(files)
PYTHONPATH=$build/python "$python" - "$jobs" "$work/summary.csv" "$work/ensemble.out" <<'PY'
import csv, math, sys, time
import vorlax
jobs, summary, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
names = [line.strip() for line in open("cases") if line.strip()]
t0 = time.monotonic()
ens = vorlax.ensemble(names, jobs=jobs, progress=False)
wall = time.monotonic() - t0
rows = list(csv.DictReader(open(summary)))
same = len(rows) == ens.sizes["case"]
for k, r in enumerate(rows):
    for v in ("r2p_max", "qotf_peak", "overtopping_volume", "eroded_above_level", "shoreline_change"):
        x = float(ens["run_" + v].values[k])
        same &= (r[v] == "" and math.isnan(x)) or (r[v] != "" and abs(float(r[v]) - x) <= 1e-9 * max(1.0, abs(x)))
with open(out, "w") as f:
    f.write(f"{wall:.3f} {int((ens.exit_status.values != 0).sum())} {'same' if same else 'DIFFERENT'}\n")
PY
b3=$(bytes) f3=$(files)
read -r ens_wall ens_stopped ens_same <"$work/ensemble.out"

awk -v n="$n" -v s="$sample" -v c="$(nproc)" -v j="$jobs" -v a="$t0" -v b="$t1" -v d="$t2" -v e="$t3" \
    -v db=$((b1 - b0)) -v df=$((f1 - f0)) -v eb=$((b3 - b2)) -v ef=$((f3 - f2)) -v ew="$ens_wall" \
    -v es="$ens_stopped" -v same="$ens_same" -v summary="$(tail -n 1 "$work/batch.out")" 'BEGIN {
  one = (b - a) / s * n; used = j < c ? j : c; wb = e - d
  printf "cases %d, cores %d, jobs %d; one job %.3f s per case (sample of %d), %.0f s for all\n", n, c, j, (b - a) / s, s, one
  printf "%-34s %10s %9s %9s %10s %12s %10s\n", "", "wall s", "cases/s", "speed-up", "per core", "bytes/case", "files"
  printf "%-34s %10.1f %9.2f %9.2f %10.2f %12.0f %10d\n", "vorlax batch --keep summary", wb, n / wb, one / wb, one / wb / used, db / n, df
  printf "%-34s %10.1f %9.2f %9.2f %10.2f %12.0f %10d\n", "vorlax.ensemble (threads)", ew, n / ew, one / ew, one / ew / used, eb / n, ef
  printf "ensemble / batch wall time %.3f; storm values %s; %s; ensemble: %d not completed\n", ew / wb, same, summary, es
}'
