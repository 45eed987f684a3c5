#!/usr/bin/env python3
"""Writes infiles of the golden-file tests in their fixed-column layout.

The examples beside this script are TOML case files (`vorlax infile` writes
their infiles; doc/case-toml.md); this script keeps the golden cases that
have no case file.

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
