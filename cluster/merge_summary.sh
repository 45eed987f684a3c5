#!/usr/bin/env bash
# Merges the summary rows that the tasks of one run of a list left in
# .vorlax-rows-<list name>/ (cluster/run_case.sh writes them) into
# summary.csv next to the list: a header, then one row per list line in list
# order (at most 10000); a line without a row of this run is "not run". The
# columns are those of `vorlax batch`: name, status, exit status, wall time,
# and the storm summary values when the cases ran in the companion program's
# engine (the header of those comes from the rows; without it only the first
# four columns).
#
#   merge_summary.sh LIST [RUN_ID]   (default: $VORLAX_RUN_ID, else the Slurm
#                                     array job, else "manual")
#
# run_case.sh calls it when the last line of the list is done; call it by
# hand for a run that did not get so far.
set -u
export LC_ALL=C
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: merge_summary.sh LIST [RUN_ID]" >&2
  exit 2
fi
list=$1
run_id=${2:-${VORLAX_RUN_ID:-${SLURM_ARRAY_JOB_ID:-manual}}}
if [ ! -r "$list" ] || [ -d "$list" ]; then
  echo "merge_summary.sh: cannot read the list $list" >&2
  exit 2
fi
folder=$(cd "$(dirname -- "$list")" && pwd) || exit 2
rows="$folder/.vorlax-rows-$(basename -- "$list")"
header="name,status,exit_status,wall_time_s"
if [ -s "$rows/header" ]; then header="$header,$(cat "$rows/header")"; fi
out="$folder/summary.csv"
part=$(mktemp "$folder/.summary.csv.XXXXXX") || exit 2
awk -v rows="$rows" -v id="$run_id" -v header="$header" -v max=10000 '
  function csv(s) { if (s ~ /[,"]/) { gsub(/"/, "\"\"", s); return "\"" s "\"" } return s }
  function trim(s) { sub(/ +$/, "", s); return s }
  function commas(s,   n, q, i, c) {  # the separators: commas outside quotes
    for (i = 1; i <= length(s); ++i) { c = substr(s, i, 1); if (c == "\"") q = !q; else if (c == "," && !q) ++n }
    return n
  }
  BEGIN { print header; want = commas(header) }
  NR > max { exit }
  {
    line = $0; sub(/\r$/, "", line)
    file = rows "/" NR; tag = ""; row = ""
    if ((getline tag < file) > 0 && tag == id && (getline row < file) > 0) {
    } else {
      row = csv(trim(substr(line, 1, 12))) ",not run,,"
    }
    close(file)
    for (have = commas(row); have < want; ++have) row = row ","
    print row
  }' "$list" >"$part" && mv -f "$part" "$out" || { rm -f "$part"; exit 1; }
