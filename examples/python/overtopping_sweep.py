#!/usr/bin/python3
"""Sensitivity of the wave overtopping rate to the still water level.

A notebook-style script (cells marked `# %%`): one case, the still water
level swept in small steps, all runs at once with vorlax.ensemble, and the
mean overtopping rate plotted against the water level. Run it as a script
(`examples/python/overtopping_sweep.py --out DIR`) or cell by cell in a
notebook; it needs the vorlax package on PYTHONPATH (build/python) and
matplotlib.
"""
# %%
import argparse
import os

import matplotlib

matplotlib.use("Agg")  # files only: no display needed
import matplotlib.pyplot as plt
import numpy as np

import vorlax

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("--out", default=".", help="folder of the figure (default: here)")
args, _ = parser.parse_known_args()

# %% A sandy beach with a dune, two one-hour records of one storm
case = vorlax.Case(
    comments=["Overtopping sweep: beach 1:30 with a dune crest at +3.0 m"],
    overtopping=True,
    runup_wire_height_m=0.048,  # recommended: 0.04 x the Hrms of the first record (doc/parameters.md)
    dx_m=0.5,
    gamma=0.62,                 # recommended: 0.5 + 0.4 tanh(33 s0), s0 = 1.2 m / (g 9^2 / 2 pi)
    records={"time_s": [3600.0, 7200.0], "tp_s": [9.0, 9.0], "hrms_m": [1.2, 1.2],
             "setup_m": [0.0, 0.0], "swl_m": [0.0, 0.0], "angle_deg": [0.0, 0.0]},
    profile={"x_m": [0.0, 120.0, 150.0, 160.0, 175.0], "z_m": [-4.0, 0.0, 3.0, 3.0, 1.5],
             "friction": [0.0, 0.002, 0.002, 0.002, 0.002]},
    name="dune_sweep",
)
for w in case.validate():
    print("check:", w)

# %% The water level from 0 to 2 m in 5 cm steps, one case each
levels = np.round(np.arange(0.0, 2.0001, 0.05), 4)
cases = [case.replace(records={**case.records, "swl_m": [w, w]}, name=f"swl_{w:.2f}") for w in levels]
ens = vorlax.ensemble(cases, progress=False)
ens = ens.assign_coords(swl=("case", levels))
completed = ens.where(ens.exit_status == 0, drop=True)
print(f"{ens.sizes['case']} cases, {ens.attrs['cases_stopped']} stopped")

# %% One case in full: the profile of the highest water level
ds = vorlax.run(cases[-1])
print(f"highest level {levels[-1]} m: R2P {float(ds.run_r2p_max):.2f} m, "
      f"mean overtopping {float(ds.run_qotf_mean) * 1000:.3f} l/s per m")

# %% Overtopping rate against the still water level
fig, (ax, ax2) = plt.subplots(2, 1, figsize=(7, 7), sharex=True)
ax.plot(completed.swl, completed.run_qotf_mean * 1000.0, "o-", label="mean over the storm")
ax.plot(completed.swl, completed.run_qotf_peak * 1000.0, "s--", label="peak")
ax.set_yscale("symlog", linthresh=0.01)
ax.set_ylabel("overtopping rate (l/s per m)")
ax.legend()
ax.grid(True, alpha=0.3)
ax2.plot(completed.swl, completed.run_r2p_max, "o-", color="C2", label="largest 2 % runup R2P")
ax2.axhline(3.0, color="k", lw=0.8, ls=":", label="dune crest")
ax2.set_xlabel("still water level (m above datum)")
ax2.set_ylabel("elevation (m)")
ax2.legend()
ax2.grid(True, alpha=0.3)
fig.suptitle("VORLAX: overtopping of a dune against the water level (Hrms 1.2 m, Tp 9 s)")
fig.tight_layout()
os.makedirs(args.out, exist_ok=True)
path = os.path.join(args.out, "overtopping_sweep.png")
fig.savefig(path, dpi=110)
print("figure:", path)

# the sweep must show what it is for: overtopping that grows with the level
rate = completed.run_qotf_mean.values
assert len(rate) > 10 and np.all(np.isfinite(rate)), "every level should complete"
assert rate[-1] > 100 * rate[0], "overtopping should grow with the water level"
