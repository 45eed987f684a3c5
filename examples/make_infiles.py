#!/usr/bin/env python3
"""Writes the example infiles in their fixed-column layout.

Integer lines: one integer in columns 1-8. Value lines: up to four fields of
11 columns. Series lines: a time field of 11 columns, then fields of 11
columns. Every real is written with its decimal point, so no implied
decimals are involved. Comment lines: 70 characters.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../tools"))
from infile_lines import C, I, S, V, write_infile  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))

# Plane beach 1:25 with a backshore, normal incidence, fixed bottom, two
# one-hour records with a rising storm tide.
write_infile(os.path.join(here, "plane_beach"), [
    I(2),
    C("Plane beach 1:25, normal incidence, fixed bottom"),
    C("Two one-hour records, Hrms 1.0 m and 1.2 m, Tp 8 s"),
    I(0),            # IPROFL
    I(0),            # IPRM
    I(0),            # IOVER
    I(0),            # IWCI
    I(0),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(1.0),          # DX
    V(0.7),          # GAMMA
    I(1),            # IJOINT
    I(2),            # NWAVE
    I(2),            # NSURG
    S(3600.0, 8.0, 1.0, 0.0, 0.0, 0.0),
    S(7200.0, 8.0, 1.2, 0.0, 0.3, 0.0),
    I(3),            # NBINP
    V(0.0, -4.0),
    V(100.0, 0.0, 0.002),
    V(150.0, 2.0, 0.002),
])

# Barred beach, oblique waves with roller and an onshore wind; waves and
# water level as separate point series.
write_infile(os.path.join(here, "oblique_roller_wind"), [
    I(1),
    C("Barred beach, 20 deg incidence, roller, wind 15 m/s"),
    I(0),            # IPROFL
    I(0),            # IPRM
    I(0),            # IOVER
    I(0),            # IWCI
    I(1),            # IRLR
    I(1),            # IWND
    I(0),            # IDEDY
    V(0.5),          # DX
    V(0.6),          # GAMMA
    I(0),            # IJOINT
    I(1),            # NWAVE
    I(2),            # NSURG
    S(0.0, 7.0, 0.8, 20.0),
    S(7200.0, 7.0, 1.0, 15.0),
    S(0.0, 0.0),
    S(3600.0, 0.2),
    S(7200.0, 0.1),
    I(6),            # NBINP
    V(0.0, -5.0),
    V(40.0, -3.0, 0.003),
    V(60.0, -1.8, 0.003),
    V(75.0, -2.4, 0.003),
    V(120.0, 0.0, 0.003),
    V(140.0, 1.5, 0.003),
    I(2),            # NWIND
    S(0.0, 10.0, 30.0),
    S(3600.0, 15.0, 20.0),
    S(7200.0, 12.0, 0.0),
])

# Rubble-mound slope: a permeable stone layer over an impermeable core.
write_infile(os.path.join(here, "permeable_layer"), [
    I(1),
    C("Stone layer 0.5 m thick on a 1:3 core, normal incidence"),
    I(0),            # IPROFL
    I(1),            # IPRM
    I(0),            # IOVER
    I(0),            # IWCI
    I(0),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(0.2),          # DX
    V(0.8),          # GAMMA
    V(0.45, 0.05),   # NP, DN50
    I(1),            # IJOINT
    I(1),            # NWAVE
    I(1),            # NSURG
    S(3600.0, 6.0, 0.5, 0.0, 0.0, 0.0),
    I(4),            # NBINP
    I(3),            # NPINP
    V(0.0, -3.0),
    V(20.0, -2.8, 0.01),
    V(29.0, 0.2, 0.05),
    V(33.0, 1.5, 0.05),
    V(20.0, -3.3),
    V(33.0, 0.9),
])

# Cases kept with the golden-file tests (tests/golden/<case>/infile).
golden = os.path.join(here, "..", "tests", "golden")

def golden_case(name, lines):
    write_infile(os.path.join(golden, name), lines)

# A low dune overtopped by a storm surge: fixed bottom, wet and dry zone.
golden_case("dune_overtop", [
    I(1),
    C("Low dune, crest +1.2 m, surge 0.8 m: overtopping on a fixed bottom"),
    I(0),            # IPROFL
    I(0),            # IPRM
    I(1),            # IOVER
    I(0),            # IWTRAN
    I(0),            # IPND
    I(0),            # IWCI
    I(0),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(0.5),          # DX
    V(0.7),          # GAMMA
    V(0.01),         # RWH
    I(1),            # IJOINT
    I(1),            # NWAVE
    I(1),            # NSURG
    S(3600.0, 8.0, 1.0, 0.0, 0.8, 0.0),
    I(5),            # NBINP
    V(0.0, -4.0),
    V(80.0, -1.0, 0.004),
    V(110.0, 0.5, 0.004),
    V(120.0, 1.2, 0.004),
    V(135.0, 0.0, 0.004),
])

# A barred beach with a dune under a two-hour storm: profile evolution,
# overtopping and roller.
golden_case("storm_profile", [
    I(1),
    C("Barred beach with dune, two one-hour records, profile evolution"),
    I(1),            # IPROFL
    I(0),            # ISEDAV
    I(0),            # IPRM
    I(1),            # IOVER
    I(0),            # IWTRAN
    I(0),            # IPND
    I(0),            # INFILT
    I(0),            # IWCI
    I(1),            # IRLR
    I(0),            # IWND
    I(0),            # IDEDY
    V(1.0),          # DX
    V(0.7),          # GAMMA
    V(0.3, 0.04, 2.65),           # D50 (mm), Wf, Sg
    V(0.005, 0.01, 0.4, 0.1),     # eB, EFB, SLP, SLPOT
    V(0.63, 0.002),               # TANPHI, BLP
    V(0.01),         # RWH
    I(1),            # IJOINT
    I(2),            # NWAVE
    I(2),            # NSURG
    S(3600.0, 8.0, 1.0, 0.0, 0.5, 0.0),
    S(7200.0, 8.0, 1.2, 0.0, 0.8, 0.0),
    I(6),            # NBINP
    V(0.0, -5.0),
    V(60.0, -2.5, 0.002),
    V(80.0, -1.8, 0.002),
    V(100.0, -2.2, 0.002),
    V(150.0, 1.0, 0.002),
    V(165.0, 3.0, 0.002),
])

# An angle outside +-80 degrees in the joint table stops the run.
golden_case("stops_on_angle", [
    I(1),
    C("Wave angle 85 degrees: the run stops while reading"),
    I(0), I(0), I(0), I(0), I(0), I(0), I(0),
    V(1.0),
    V(0.7),
    I(1),
    I(1),
    I(1),
    S(3600.0, 8.0, 1.0, 0.0, 0.0, 85.0),
    I(2),
    V(0.0, -4.0),
    V(100.0, 1.0, 0.002),
])
