#!/usr/bin/env python3
"""Writes seed infiles for the fuzz target: one valid file per branch of the
record sequence (sediment block, overtopping with transmission, landward
level or ponding, infiltration, stone layer and hard bottom, wind, alongshore
gradient, joint table or point series), in the fixed-column layout.

Usage: make_seeds.py OUT_DIR
"""
import itertools
import os
import sys


def I(v): return "%8d" % v
def V(*vals): return "".join("%11.4f" % v for v in vals)
def S(t, *vals, d=4): return "%11.1f" % t + "".join("%11.*f" % (d, v) for v in vals)


def infile(IPROFL, ISEDAV, IPRM, IOVER, IWTRAN, IPND, INFILT, IWND, IDEDY, IJOINT, ILSWL):
    L = [I(1), "seed".ljust(70), I(IPROFL)]
    if IPROFL == 1: L.append(I(ISEDAV))
    L += [I(IPRM), I(IOVER)]
    if IOVER == 1: L.append(I(IWTRAN))
    if IOVER == 1 and IWTRAN == 0: L.append(I(IPND))
    if IOVER == 1 and IPRM == 0 and IPROFL == 1: L.append(I(INFILT))
    L += [I(0), I(1), I(IWND), I(IDEDY), V(0.5), V(0.7)]
    if IPROFL == 1:
        L += [V(0.3, 0.04, 2.65), V(0.005, 0.01, 0.2, 0.3) if IOVER == 1 else V(0.005, 0.01, 0.2), V(0.63, 0.002)]
    if IOVER == 1: L.append(V(0.03))
    if IPRM == 1: L.append(V(0.4, 0.02))
    L.append(I(IJOINT))
    if IJOINT == 1:
        L += [I(2), I(0), S(1800.0, 8.0, 1.0, 0.0, 0.5, 10.0), S(3600.0, 8.0, 1.2, 0.0, 0.8, 0.0)]
    else:
        L += [I(1), I(2), S(0.0, 8.0, 1.0, 0.0), S(3600.0, 9.0, 1.2, 15.0),
              S(0.0, 0.2), S(1800.0, 0.6), S(3600.0, 0.4)]
    hard = IPRM == 1 or ISEDAV == 1
    L.append(I(4))
    if hard: L.append(I(3))
    L += [V(0.0, -4.0), V(40.0, -1.0, 0.002), V(55.0, 1.5, 0.002), V(70.0, -0.5, 0.002)]
    if hard: L += [V(50.0, -1.0), V(70.0, -1.5)]
    if IWND == 1: L += [I(1), S(0.0, 12.0, 10.0), S(3600.0, 30.0, -20.0)]
    if IWTRAN == 1:
        L.append(I(ILSWL))
        if ILSWL: L += [I(1), S(0.0, -0.2), S(3600.0, 0.1)]
    if IDEDY == 1: L += [I(1), S(0.0, 0.0000015, d=7), S(3600.0, -0.0000020, d=7)]
    return "\n".join(L) + "\n"


def main(out):
    os.makedirs(out, exist_ok=True)
    n = 0
    for IPROFL, IPRM, IOVER, IWND, IDEDY, IJOINT in itertools.product((0, 1), repeat=6):
        extras = [(0, 0, 0, 0, 0)]
        if IPROFL == 1: extras.append((1, 0, 0, 0, 0))
        if IOVER == 1: extras += [(0, 1, 0, 0, 0), (0, 1, 0, 0, 1), (0, 0, 1, 0, 0)]
        if IOVER == 1 and IPRM == 0 and IPROFL == 1: extras.append((0, 0, 0, 1, 0))
        for ISEDAV, IWTRAN, IPND, INFILT, ILSWL in extras:
            n += 1
            with open(os.path.join(out, "seed_%03d" % n), "w") as f:
                f.write(infile(IPROFL, ISEDAV, IPRM, IOVER, IWTRAN, IPND, INFILT, IWND, IDEDY, IJOINT, ILSWL))
    print(n, "seeds")


if __name__ == "__main__":
    main(sys.argv[1])
