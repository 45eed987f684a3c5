#!/usr/bin/env python3
"""Writes the infiles of the wet and dry zone golden cases (permeable
breakwater, ponded runnel, lagoon behind a dune) in their fixed-column
layout. The lines come from tools/infile_lines.py (case_head: comment lines,
option flags, DX, GAMMA, RWH and stone lines).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools"))
from infile_lines import I, S, V, case_head, write_infile  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))

def case(name, lines):
    write_infile(os.path.join(here, name), lines)

# Rubble-mound breakwater, crest +1.0 m, stone layer 0.5 m thick on an
# impermeable core, fixed bottom. Record 1: still water at -1.0 m, the swash
# stays below the crest and the water below the core's crest, so nothing
# passes. Records 2 and 3: still water at 0 and +0.5 m, the crest is
# overtopped and water seeps through the layer under it.
case("permeable_breakwater", case_head(
    ["Rubble-mound breakwater, crest +1.0 m, 0.5 m stone layer on a core",
     "SWL -1.0 m: nothing passes; SWL 0 and +0.5 m: overtopping, seepage"],
    dx=0.2, gamma=0.8, rwh=0.01, stone=(0.45, 0.1), IPRM=1, IOVER=1) + [
    I(1),            # IJOINT
    I(3),            # NWAVE
    I(3),            # NSURG
    S(3600.0, 6.0, 0.3, 0.0, -1.0, 0.0),
    S(7200.0, 6.0, 0.6, 0.0, 0.0, 0.0),
    S(10800.0, 6.0, 0.8, 0.0, 0.5, 0.0),
    I(5),            # NBINP
    I(5),            # NPINP
    V(0.0, -3.0),
    V(20.0, -3.0, 0.02),
    V(28.0, 1.0, 0.05),
    V(31.0, 1.0, 0.05),
    V(35.0, -1.0, 0.05),
    V(20.0, -3.0),
    V(27.0, 0.5),
    V(32.0, 0.5),
    V(35.0, -1.0),
])

# Ridge and runnel on a fixed bottom: a 1:20 beach up to a ridge of +0.6 m,
# a runnel down to -0.3 m and a backshore rising to +2.0 m, still water at
# +0.03 m. The runnel holds ponded water at the still water level of the
# first record; the swash
# crosses the ridge into the pond. Record 2 has higher waves.
case("ponded_runnel", case_head(
    ["Ridge and runnel, fixed bottom: ponded water behind a +0.6 m ridge"],
    dx=0.5, gamma=0.7, rwh=0.01, IOVER=1, IPND=1) + [
    I(1),            # IJOINT
    I(2),            # NWAVE
    I(2),            # NSURG
    S(3600.0, 8.0, 0.8, 0.0, 0.03, 0.0),
    S(7200.0, 8.0, 1.0, 0.0, 0.03, 0.0),
    I(5),            # NBINP
    V(0.0, -3.0),
    V(72.0, 0.6, 0.005),
    V(80.0, -0.3, 0.005),
    V(90.0, 0.5, 0.005),
    V(100.0, 2.0, 0.005),
])

# A dune (crest +1.2 m) with a lagoon behind it whose still water level has
# its own series (-0.95 m rising to +0.25 m: -0.75, -0.35 and +0.05 m in
# the three records, below the sea's still water level), fixed bottom.
# Record 1: still water at -0.61 m, the swash stays below the crest (no
# transmission). Record 2: still water at +0.01 m, a little overtopping
# reaches the lagoon.
# Record 3: a surge of +0.8 m overtops the dune, waves pass into the lagoon.
case("lagoon_transmission", case_head(
    ["Dune +1.2 m with a lagoon behind it; landward still water level series"],
    dx=0.5, gamma=0.7, rwh=0.01, IOVER=1, IWTRAN=1) + [
    I(1),            # IJOINT
    I(3),            # NWAVE
    I(3),            # NSURG
    S(3600.0, 8.0, 0.4, 0.0, -0.61, 0.0),
    S(7200.0, 8.0, 0.6, 0.0, 0.01, 0.0),
    S(10800.0, 8.0, 1.2, 0.0, 0.8, 0.0),
    I(7),            # NBINP
    V(0.0, -4.0),
    V(80.0, -1.0, 0.004),
    V(110.0, 0.5, 0.004),
    V(120.0, 1.2, 0.004),
    V(135.0, 0.0, 0.004),
    V(140.0, -1.0, 0.004),
    V(170.0, -1.2, 0.004),
    I(1),            # ILSWL
    I(1),            # NSWLSL
    S(0.0, -0.95),
    S(10800.0, 0.25),
])
