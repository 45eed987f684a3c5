#!/usr/bin/env bash
# A throw-away single-node Slurm cluster on this machine, for trying the
# job-array recipe: munged, slurmctld and slurmd with their key, sockets,
# state, spool, logs and pid files all in DIR (nothing of the system's own
# configuration is read or changed). Needs root and the Debian packages
# slurm-wlm and munge.
#
#   single_node_slurm.sh start DIR   start the daemons; prints the settings to
#                                    export (SLURM_CONF) on standard output
#   single_node_slurm.sh stop DIR    stop them by their pid files
#
# Exit status 77 when it cannot run here (not root, packages missing).
set -u
usage() { echo "usage: single_node_slurm.sh start|stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
dir=$2

# Stops the daemons of DIR by their pid files (only processes this script
# started), all at once, and waits for them.
stop_daemons() {
  local pids=() f pid
  for f in slurmd slurmctld munged; do
    [ -s "$dir/$f.pid" ] || continue
    pid=$(cat "$dir/$f.pid")
    kill -TERM "$pid" 2>/dev/null && pids+=("$pid")
  done
  for _ in $(seq 1 200); do
    local alive=()
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive+=("$pid"); done
    [ ${#alive[@]} -eq 0 ] && return 0
    pids=("${alive[@]}")
    sleep 0.05
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
}

case $action in
  stop)
    stop_daemons
    exit 0
    ;;
  start) ;;
  *) usage ;;
esac

if [ "$(id -u)" -ne 0 ]; then
  echo "single_node_slurm.sh: needs root (slurmd runs the jobs as their users)" >&2
  exit 77
fi
for p in munged mungekey slurmctld slurmd sbatch squeue sinfo scontrol; do
  if ! command -v "$p" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$p" ]; then
    echo "single_node_slurm.sh: $p missing (Debian packages slurm-wlm and munge)" >&2
    exit 77
  fi
done
export PATH=$PATH:/usr/sbin

mkdir -p "$dir/state" "$dir/spool" "$dir/munge"
chmod 700 "$dir" "$dir/munge"
dir=$(cd "$dir" && pwd)

# munge: a key of its own and a socket in DIR
mungekey --create --force --keyfile="$dir/munge/munge.key" >/dev/null 2>&1 ||
  { dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 2>/dev/null; chmod 600 "$dir/munge/munge.key"; }
munged --force --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" \
  --pid-file="$dir/munged.pid" --log-file="$dir/munged.log" --seed-file="$dir/munge/munged.seed" ||
  { echo "single_node_slurm.sh: munged did not start (see $dir/munged.log)" >&2; exit 1; }

# two free TCP ports on the loopback
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
ports=()
for p in $(seq $((20000 + RANDOM % 20000)) 65000); do
  port_free "$p" && ports+=("$p")
  [ ${#ports[@]} -eq 2 ] && break
done

host=$(hostname -s)
cat >"$dir/slurm.conf" <<CONF
ClusterName=vorlaxtest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
SlurmctldTimeout=30
SlurmdTimeout=30
MinJobAge=300
KillWait=5
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=vorlax Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$dir/slurm.conf

slurmctld -f "$SLURM_CONF" || { echo "single_node_slurm.sh: slurmctld did not start (see $dir/slurmctld.log)" >&2; exit 1; }
slurmd -f "$SLURM_CONF" || { echo "single_node_slurm.sh: slurmd did not start (see $dir/slurmd.log)" >&2; exit 1; }

# ready when the node takes jobs
for _ in $(seq 1 300); do
  state=$(sinfo -h -N -o '%t' 2>/dev/null | head -n 1)
  case $state in
    idle*|mix*|alloc*) echo "SLURM_CONF=$SLURM_CONF"; exit 0 ;;
  esac
  sleep 0.1
done
echo "single_node_slurm.sh: the node did not come up (state '${state:-}'; see $dir/slurmctld.log, $dir/slurmd.log)" >&2
exit 1
