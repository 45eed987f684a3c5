#!/usr/bin/env python3
"""Writes N storm cases for the throughput benchmark (bench/throughput.sh):
dune transects of about 1500 nodes under storms of 12 to 24 hourly records,
with profile evolution, overtopping and the roller; about a second of one
core each.

    bench/storm_cases.py N FOLDER [--seed S]

FOLDER gets storm_00001.txt ... (fixed-column infiles, the layout of
examples/make_infiles.py) and the list `cases`, one file name a line (for
`vorlax batch --names stem`). Every case draws its own transect (offshore
depth, bar, berm, dune crest and width) and storm (duration, peak surge,
peak wave height, peak period, grain size; normal incidence) from the seed: the same N
and seed give the same files.
"""
import argparse
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from infile_lines import C, I, S, V  # noqa: E402

DX = 0.25  # m: about 1500 nodes over 360 to 390 m


def fall_velocity(d50_mm):
    """Settling velocity of quartz sand in water at 20 degrees (m/s), after
    the fit of Soulsby (1997): grain size in mm."""
    d = d50_mm * 1e-3
    nu, s, g = 1.0e-6, 2.65, 9.81
    dstar = d * ((g * (s - 1.0) / (nu * nu)) ** (1.0 / 3.0))
    return nu / d * (math.sqrt(10.36 * 10.36 + 1.049 * dstar ** 3) - 10.36)


def storm_case(k, rng):
    """The infile lines of case k."""
    length = rng.uniform(360.0, 390.0)
    depth = rng.uniform(6.0, 8.0)
    crest = rng.uniform(3.2, 4.6)
    bar_x = rng.uniform(0.45, 0.6) * length
    dune_x = length - rng.uniform(30.0, 45.0)
    hours = rng.randint(12, 24)
    surge = rng.uniform(0.8, 1.8)
    hpeak = rng.uniform(1.0, 1.8)
    tpeak = rng.uniform(9.0, 13.0)
    d50 = rng.uniform(0.2, 0.4)
    shape = [math.sin(math.pi * (h - 0.5) / hours) ** 2 for h in range(1, hours + 1)]
    records = [S(3600.0 * h, 0.75 * tpeak + 0.25 * tpeak * f, 0.5 * hpeak + 0.5 * hpeak * f, 0.0,
                 0.3 + (surge - 0.3) * f, 0.0)
               for h, f in zip(range(1, hours + 1), shape)]
    profile = [
        V(0.0, -depth),
        V(bar_x - 60.0, -0.55 * depth, 0.002),
        V(bar_x, -0.35 * depth, 0.002),           # bar crest
        V(bar_x + 40.0, -0.45 * depth, 0.002),    # trough
        V(dune_x - 50.0, 0.0, 0.002),
        V(dune_x - 20.0, 1.5, 0.002),             # berm
        V(dune_x, crest, 0.002),                  # dune crest
        V(dune_x + 15.0, crest - 0.4, 0.002),
        V(length, crest - 1.6, 0.002),
    ]
    return [
        I(2),
        C(f"Throughput storm {k}: dune crest {crest:.2f} m, {hours} h, surge {surge:.2f} m"),
        C(f"Hrms peak {hpeak:.2f} m, Tp {tpeak:.1f} s, normal incidence, D50 {d50:.2f} mm"),
        I(1),  # IPROFL
        I(0),  # ISEDAV
        I(0),  # IPRM
        I(1),  # IOVER
        I(0),  # IWTRAN
        I(0),  # IPND
        I(0),  # INFILT
        I(0),  # IWCI
        I(1),  # IRLR
        I(0),  # IWND
        I(0),  # IDEDY
        V(DX),
        V(0.7),  # GAMMA
        V(d50, fall_velocity(d50), 2.65),
        V(0.005, 0.01, 0.4, 0.1),  # eB, EFB, SLP, SLPOT
        V(0.63, 0.002),            # TANPHI, BLP
        V(0.01),                   # RWH
        I(1),                      # IJOINT
        I(hours),                  # NWAVE
        I(hours),                  # NSURG
    ] + records + [I(len(profile))] + profile


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("n", type=int)
    p.add_argument("folder")
    p.add_argument("--seed", type=int, default=1)
    a = p.parse_args()
    os.makedirs(a.folder, exist_ok=True)
    rng = random.Random(a.seed)
    names = []
    for k in range(1, a.n + 1):
        name = f"storm_{k:05d}.txt"
        with open(os.path.join(a.folder, name), "w") as f:
            f.write("\n".join(storm_case(k, rng)) + "\n")
        names.append(name)
    with open(os.path.join(a.folder, "cases"), "w") as f:
        f.write("".join(n + "\n" for n in names))


if __name__ == "__main__":
    main()
