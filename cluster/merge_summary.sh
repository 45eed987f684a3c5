#!/usr/bin/env bash
# Merges the summary of one run of a list into one summary.csv, rows in list
# order:
#
# - the slices of summary.csv that the tasks of a chunked job array left in
#   .vorlax-array-<list name>-<RUN_ID>/ (cluster/vorlax_array.sbatch --chunk
#   writes them): into the summary file the tasks were given (summary.csv
#   next to the list by default). Each slice is the summary.csv of `vorlax
#   batch` over its lines; the lines of a chunk without a slice are "not
#   run". Once every chunk has its slice the folder is removed.
# - else the rows that the tasks of one run left in .vorlax-rows-<list
#   name>/ (cluster/run_case.sh writes them): into summary.csv next to the
#   list, one row per list line (at most 10000); a line without a row of
#   this run is "not run". The columns are those of `vorlax batch`: name,
#   status, exit status, wall time, and the inputs and storm summary values
#   when the cases ran in the companion program's engine (the header of
#   those comes from the rows; without it only the first four columns).
#
#   merge_summary.sh LIST [RUN_ID]   (default: $VORLAX_RUN_ID, else the Slurm
#                                     array job, else "manual")
#
# The task that finishes the last chunk (or line) of the list calls it; call
# it by hand for a run that did not get so far.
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

# The csv helpers of both merges: a field quoted as `vorlax batch` quotes it,
# trailing blanks removed, the separators of a row counted (commas outside
# quotes), a row padded with empty fields to the columns of the header.
awk_csv='
  function csv(s) { if (s ~ /[,"]/) { gsub(/"/, "\"\"", s); return "\"" s "\"" } return s }
  function trim(s) { sub(/ +$/, "", s); return s }
  function commas(s,   n, q, i, c) {
    for (i = 1; i <= length(s); ++i) { c = substr(s, i, 1); if (c == "\"") q = !q; else if (c == "," && !q) ++n }
    return n
  }
  function pad(row,   have) { for (have = commas(row); have < want; ++have) row = row ","; return row }'

slices="$folder/.vorlax-array-$(basename -- "$list")-$run_id"
if [ -s "$slices/settings" ]; then
  setting() { sed -n "s/^$1=//p" "$slices/settings"; }
  chunk=$(setting chunk) chunks=$(setting chunks) lines=$(setting lines) names=$(setting names) out=$(setting summary)
  header="" whole=1
  for ((k = 0; k < chunks; k++)); do
    if [ -r "$slices/$k.csv" ]; then
      [ -n "$header" ] || header=$(head -n 1 "$slices/$k.csv")
    else
      whole=""
    fi
  done
  [ -n "$header" ] || header="name,status,exit_status,wall_time_s"
  part=$(mktemp "$(dirname -- "$out")/.summary.csv.XXXXXX") || exit 2
  awk -v slices="$slices" -v chunk="$chunk" -v lines="$lines" -v stem="$([ "$names" = stem ] && echo 1 || echo 0)" \
      -v header="$header" "$awk_csv"'
    # a whole line as `vorlax batch --names stem` names its case (blank: none)
    function stem_name(l) {
      sub(/[ \t\r]+$/, "", l)
      while (sub(/^\.\//, "", l)) {}
      while (sub(/\/\.\//, "/", l)) {}
      gsub(/\/+/, "/", l)
      return l
    }
    BEGIN { print header; want = commas(header) }
    NR > lines { exit }
    {
      k = int((NR - 1) / chunk)
      if (!(k in tried)) {
        tried[k] = 1
        file = slices "/" k ".csv"
        if ((getline row < file) > 0) {
          have_slice[k] = 1
          while ((getline row < file) > 0) print row
        }
        close(file)
      }
      if (k in have_slice) next
      line = $0; sub(/\r$/, "", line)
      if (stem) { name = stem_name(line); if (name == "") next } else name = trim(substr(line, 1, 12))
      print pad(csv(name) ",not run,,")
    }' "$list" >"$part" && mv -f "$part" "$out" || { rm -f "$part"; exit 1; }
  if [ -n "$whole" ]; then rm -rf -- "$slices"; fi
  exit 0
fi

rows="$folder/.vorlax-rows-$(basename -- "$list")"
header="name,status,exit_status,wall_time_s"
if [ -s "$rows/header" ]; then header="$header,$(cat "$rows/header")"; fi
out="$folder/summary.csv"
part=$(mktemp "$folder/.summary.csv.XXXXXX") || exit 2
awk -v rows="$rows" -v id="$run_id" -v header="$header" -v max=10000 "$awk_csv"'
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
    print pad(row)
  }' "$list" >"$part" && mv -f "$part" "$out" || { rm -f "$part"; exit 1; }
