#!/usr/bin/env bash
# One case of an infileList, as one pass of VORLAX_Batch runs it, but in a
# private folder: the case file is linked (or copied) into
# .vorlax-case-XXXXXX next to the list as `infile`, VORLAX_Runup runs there,
# and once it has ended its infile, ODOC, OBPROF and OSETUP are renamed to
# <prefix>_infile, <prefix>_ODOC, <prefix>_OBPROF, <prefix>_OSETUP in the
# list's folder (the listed file is removed when its name differs from
# <prefix>_infile). The job-array and GNU parallel recipes run this once per
# case.
#
#   run_case.sh INDEX LIST    the case on line INDEX (1-based) of LIST
#   run_case.sh LINE LIST     the case named by LINE (any text that is not a
#                             plain number), its files next to LIST
#
# Names follow VORLAX_Batch: columns 1-12 of the line, held in 16 characters;
# the prefix is the part before the first underscore (empty if none); each
# target name is cut to 16 characters; trailing blanks are removed.
#
# The model program: $VORLAX_RUNUP, else VORLAX_Runup on PATH, else
# build/bin/VORLAX_Runup of the source tree this script sits in.
#
# Exit status: 0 the case completed; 1 it stopped on an input check (its files
# are moved, as with VORLAX_Batch) or failed (a missing case file, a model
# that crashed: nothing written under its names); 2 bad arguments or no model;
# 128+signal when interrupted (the model is ended, nothing half-written is
# left under the case's names, the private folder is removed).
set -u
export LC_ALL=C

readonly MAX_CASES=10000
readonly MODEL_STOPPED=1   # the model's exit status after an input check

say() { printf 'run_case.sh: %s\n' "$*" >&2; }

if [ $# -ne 2 ]; then
  say "usage: run_case.sh INDEX-or-LINE LIST"
  exit 2
fi
select=$1
list=$2
if [ ! -r "$list" ] || [ -d "$list" ]; then
  say "cannot read the list $list"
  exit 2
fi
folder=$(cd "$(dirname -- "$list")" && pwd) || exit 2

if [[ $select =~ ^[0-9]+$ ]]; then
  index=$((10#$select))
  if [ "$index" -lt 1 ] || [ "$index" -gt "$MAX_CASES" ]; then
    say "line $select: a list holds cases on lines 1 to $MAX_CASES"
    exit 2
  fi
  # like the sequential runner at the end of the list: nothing to do
  if ! line=$(awk -v n="$index" 'NR == n { print; found = 1; exit } END { exit found ? 0 : 3 }' "$list"); then
    say "$list has no line $index: nothing to do"
    exit 0
  fi
  label="line $index"
else
  line=$select
  label="case"
fi

trim() {  # trailing blanks removed
  local s=$1
  printf '%s' "${s%"${s##*[! ]}"}"
}
line=${line%$'\r'}
name=${line:0:12}
input=$(trim "$name")
prefix=""
if [[ $name == *_* ]]; then
  prefix=$(trim "${name%%_*}")
fi
target() {  # prefix + suffix held in 16 characters
  local t="$prefix$1"
  trim "${t:0:16}"
}
t_infile=$(target _infile)
t_ODOC=$(target _ODOC)
t_OBPROF=$(target _OBPROF)
t_OSETUP=$(target _OSETUP)
label="$label ($input)"

at() {  # a name of the list, as a path
  if [[ $1 == /* ]]; then printf '%s' "$1"; else printf '%s/%s' "$folder" "$1"; fi
}

here=$(cd "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
model=${VORLAX_RUNUP:-}
if [ -z "$model" ]; then
  model=$(command -v VORLAX_Runup || true)
fi
if [ -z "$model" ]; then
  model=$here/../build/bin/VORLAX_Runup
fi
if [ ! -x "$model" ]; then
  say "model program not found (set VORLAX_RUNUP or put VORLAX_Runup on PATH)"
  exit 2
fi

if [ -z "$input" ] || [ ! -e "$(at "$input")" ]; then
  say "$label: no such case file; nothing written under its names"
  exit 1
fi

work=""
pid=""
committing=""
stop_signal=""
cleanup() {
  if [ -n "$work" ]; then rm -rf -- "$work"; fi
}
# shellcheck disable=SC2317  # called from the traps below
on_signal() {
  stop_signal=$1
  if [ -n "$committing" ]; then return; fi  # the renames finish first
  if [ -n "$pid" ]; then
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  cleanup
  exit $((128 + $1))
}
trap 'on_signal 2' INT
trap 'on_signal 15' TERM
trap 'on_signal 1' HUP
trap cleanup EXIT

work=$(mktemp -d "$folder/.vorlax-case-XXXXXX") || exit 2
if ! ln -L -- "$(at "$input")" "$work/infile" 2>/dev/null && ! cp -- "$(at "$input")" "$work/infile"; then
  say "$label: cannot take the case file; nothing written under its names"
  exit 1
fi

# in the background, so that a signal to this script ends the model too
(cd "$work" && exec "$model" </dev/null) &
pid=$!
status=0
wait "$pid" || status=$?
pid=""

if [ "$status" -gt 128 ]; then
  say "$label: VORLAX_Runup ended by signal $((status - 128)); its files were dropped"
  exit 1
fi

# The renames of one case are not interleaved with another case's renames
# (two cases with the same prefix), nor cut short by a signal.
committing=1
{
  flock 9 2>/dev/null
  trouble=""
  move() {  # a file the model did not write leaves its target as it was
    [ -e "$work/$1" ] || return 0
    if [ "$work/$1" -ef "$(at "$2")" ]; then return 0; fi  # the case file back to its own name
    mv -f -- "$work/$1" "$(at "$2")" || { trouble=1; return 1; }
  }
  if move infile "$t_infile" && [ "$input" != "$t_infile" ]; then
    rm -f -- "$(at "$input")"
  fi
  move ODOC "$t_ODOC"
  move OBPROF "$t_OBPROF"
  move OSETUP "$t_OSETUP"
} 9<"$folder"
committing=""
if [ -n "$stop_signal" ]; then
  cleanup
  exit $((128 + stop_signal))
fi

if [ -n "$trouble" ]; then
  say "$label: could not move every file into place"
  exit 1
fi
if [ "$status" -eq 0 ]; then exit 0; fi
if [ "$status" -eq "$MODEL_STOPPED" ]; then
  say "$label: stopped by an input check"
else
  say "$label: VORLAX_Runup exited with status $status"
fi
exit 1
