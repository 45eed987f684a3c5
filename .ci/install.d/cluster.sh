# The batch subcommand's command line (CLI11) and the cluster recipes' tests:
# GNU parallel, and a single-node Slurm (slurmctld, slurmd, munge) that the
# test starts and stops itself.
apt_need libcli11-dev parallel slurm-wlm munge
