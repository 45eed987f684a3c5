#!/usr/bin/env bash
# A Slurm job array over an infileList: task i runs the case on line i with
# run_case.sh, in its own private folder, and moves its results to the names
# VORLAX_Batch gives them, in the list's folder.
#
#   sbatch --array=1-N cluster/vorlax_array.sbatch infileList
#
# N is the number of lines of the list (at most 10000; add %K to run at most
# K tasks at once, e.g. --array=1-200%32). The model: $VORLAX_RUNUP (sbatch
# passes the environment on), else VORLAX_Runup on PATH, else
# build/bin/VORLAX_Runup of this source tree. Each task's console text goes to
# vorlax-<job>_<task>.log in the submission folder unless -o says otherwise.
#SBATCH --job-name=vorlax
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=vorlax-%A_%a.log
set -u
list=${1:?usage: sbatch --array=1-N vorlax_array.sbatch infileList}
task=${SLURM_ARRAY_TASK_ID:?not an array task: submit with sbatch --array=1-N}

# Slurm runs a copy of this script: find run_case.sh beside the submitted one
here=${VORLAX_CLUSTER_DIR:-}
if [ -z "$here" ]; then
  script=$(scontrol show job "${SLURM_JOB_ID:-}" 2>/dev/null | sed -n 's/^ *Command=\([^ ]*\).*/\1/p' | head -n 1)
  if [ -n "$script" ]; then here=$(dirname -- "$script"); fi
fi
if [ ! -x "$here/run_case.sh" ]; then here=${SLURM_SUBMIT_DIR:-.}/cluster; fi
exec "$here/run_case.sh" "$task" "$list"
