"""The validation cases: each experiment's documented set-up written as an
infile, and the measured values the comparison needs.

Every case uses the model's defaults (all options off except those the
experiment needs: profile change for the dune erosion tests, the wet and dry
zone wherever the swash or the runup matters) and the same fixed values on
every case: the breaker ratio GAMMA = 0.7, bottom friction factor 0.002, runup
wire height RWH = 0.01 m and, for profile change, the sediment parameters
below. Where an experiment leaves one value open, the case names its choice in
`choice`. Nothing here is taken from the measured results.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from infile_lines import C, I, S, V  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
GACC = 9.81

GAMMA = 0.7          # breaker ratio, the value of the project's examples
FRICTION = 0.002     # bottom friction factor of a sand bed
RWH = 0.01           # runup wire height (m)
# Sediment parameters of profile change (eB, EFB, SLP, SLPOT, TANPHI, BLP),
# the values of the project's profile-change examples.
EB, EFB, SLP, SLPOT, TANPHI, BLP = 0.005, 0.01, 0.4, 0.1, 0.63, 0.002
SG = 2.65


def load(name):
    """Columns of a data file of validation/data (header lines start with '#')."""
    return np.loadtxt(os.path.join(DATA, name), comments="#", ndmin=2)


def header_values(name, key):
    """The numbers of the header line '# <key>: ...' of a data file."""
    with open(os.path.join(DATA, name)) as f:
        for line in f:
            if line.startswith("# " + key + ":"):
                return [float(v) for v in line.split(":", 1)[1].split()]
    raise ValueError("%s: no header line '%s'" % (name, key))


def fall_velocity(d50):
    """Settling velocity (m/s) of quartz sand of diameter d50 (m) in water of
    20 degrees (kinematic viscosity 1e-6 m2/s), Ferguson and Church (2004)."""
    r, nu = SG - 1.0, 1.0e-6
    return r * GACC * d50 ** 2 / (18.0 * nu + math.sqrt(0.75 * r * GACC * d50 ** 3))


def wave_number(depth, tp):
    """Linear-theory wave number (1/m) at a depth (m) and period (s)."""
    w2 = (2.0 * math.pi / tp) ** 2
    k = w2 / GACC / math.sqrt(math.tanh(w2 * depth / GACC))
    for _ in range(50):
        f = w2 - GACC * k * math.tanh(k * depth)
        df = -GACC * (math.tanh(k * depth) + k * depth / math.cosh(k * depth) ** 2)
        k -= f / df
    return k


def shoaling_coefficient(depth, tp):
    """Ks = sqrt(cg0/cg) of linear theory, from deep water to `depth`."""
    k = wave_number(depth, tp)
    kh = k * depth
    cg = 0.5 * (1.0 + 2.0 * kh / math.sinh(2.0 * kh)) * (2.0 * math.pi / tp) / k
    cg0 = 0.5 * GACC * tp / (2.0 * math.pi)
    return math.sqrt(cg0 / cg)


def header(comments, iprofl, iover, dx):
    """Comment, option, DX and GAMMA lines (all other options off)."""
    lines = [I(len(comments))] + [C(c) for c in comments]
    lines.append(I(iprofl))
    if iprofl:
        lines.append(I(0))          # ISEDAV
    lines.append(I(0))              # IPRM
    lines.append(I(iover))
    if iover:
        lines += [I(0), I(0)]       # IWTRAN, IPND
        if iprofl:
            lines.append(I(0))      # INFILT
    lines += [I(0), I(0), I(0), I(0)]   # IWCI, IRLR, IWND, IDEDY
    lines += [V(dx), V(GAMMA)]
    return lines


def sediment(d50_mm):
    return [V(d50_mm, round(fall_velocity(d50_mm / 1000.0), 4), SG),
            V(EB, EFB, SLP, SLPOT), V(TANPHI, BLP)]


def records(rows):
    """Joint wave and water level table: (end time, Tp, Hrms, SWL) per record."""
    lines = [I(1), I(len(rows)), I(len(rows))]
    lines += [S(t, tp, h, 0.0, swl, 0.0) for t, tp, h, swl in rows]
    return lines


def bottom(x, z):
    """Bottom points from x = 0, one friction factor for every segment."""
    x = np.asarray(x, float) - float(x[0])
    lines = [I(len(x)), V(x[0], z[0])]
    lines += [V(xi, zi, FRICTION) for xi, zi in zip(x[1:], z[1:])]
    return lines


class Case:
    """One experiment: its infile lines and what is compared.

    gauges: {quantity: (x, measured)} compared at the first output time,
    with the model's x measured from the same origin as the data (x0 is the
    data's x of model node 1). profiles: measured bed profiles, one per
    output time of the model (times in s). undertow needs the mean velocity
    of the companion program's netCDF file.
    """

    def __init__(self, name, title, setup, choice, lines, swl, x0=0.0, gauges=None,
                 profiles=None, profile_times=None, profile_x=None):
        self.name, self.title, self.setup, self.choice = name, title, setup, choice
        self.lines, self.swl, self.x0 = lines, swl, x0
        self.gauges = gauges or {}
        self.profiles, self.profile_times, self.profile_x = profiles, profile_times, profile_x


def boers_1c():
    p = load("boers1996_1c_profile.dat")
    hr = load("boers1996_1c_hrms.dat")
    eta = load("boers1996_1c_setup.dat")
    hm0, tp = 0.10, 3.33
    lines = header(["Boers (1996) test 1C: barred flume beach, Hm0 0.10 m, Tp 3.33 s",
                    "Fixed bed, boundary at the wave board (depth 0.75 m)"], 0, 0, 0.1)
    lines += records([(1800.0, tp, hm0 / math.sqrt(2.0), 0.0)])
    lines += bottom(p[:, 0], p[:, 1])
    return Case("boers1996_1c", "Boers (1996) test 1C",
                "fixed bed of 31.7 m from the wave board (depth 0.75 m), DX 0.1 m; "
                "Hrms = Hm0/sqrt(2) = 0.0707 m, Tp 3.33 s at the wave board, still water 0",
                "none beyond the values common to every case", lines, 0.0,
                gauges={"Hrms": (hr[:, 0], hr[:, 1]), "setup": (eta[:, 0], eta[:, 1])})


def lip_1b_1c(test):
    p = load("lip11d_%s_profile.dat" % test)
    g = load("lip11d_%s_gauges.dat" % test)
    hm0, tp = {"1b": (1.4, 5.0), "1c": (0.6, 8.0)}[test]
    kind = {"1b": "erosive", "1c": "accretive"}[test]
    datum = {"1b": "; the measured mean water level, given on the datum of the XBeach set-up "
                   "(still water at -0.0534 m), is taken above still water",
             "1c": ""}[test]
    lines = header(["LIP 11D Delta Flume 1993 test %s (%s): Hm0 %.1f m, Tp %.0f s"
                    % (test.upper(), kind, hm0, tp),
                    "Fixed bed: the profile measured at the start of the test"], 0, 0, 1.0)
    lines += records([(3600.0, tp, hm0 / math.sqrt(2.0), 0.0)])
    lines += bottom(p[:, 0], p[:, 1])
    return Case("lip11d_%s" % test, "LIP 11D test %s" % test.upper(),
                "fixed bed: profile measured at the start of the test, DX 1 m; "
                "Hrms = Hm0/sqrt(2) = %.3f m, Tp %.0f s at the wave board (depth 4.11 m); "
                "compared with the gauges of the first hour%s" % (hm0 / math.sqrt(2.0), tp, datum),
                "still water level at z = 0 of the profile (floor at -4.11 m; the literature "
                "gives about 4.1 m of water)", lines, 0.0,
                gauges={"Hrms": (g[:, 0], g[:, 1]), "setup": (g[:, 0], g[:, 2])})


def lip_2e():
    p = load("lip11d_2e_profiles.dat")
    hr = load("lip11d_2e_hrms.dat")
    eta = load("lip11d_2e_eta.dat")
    um = load("lip11d_2e_undertow.dat")
    # Heights above the flume floor become heights above still water.
    swl, hm0, tp, d50 = 4.58, 1.4, 5.0, 0.2
    p[:, 1:] -= swl
    lines = header(["LIP 11D Delta Flume 1993 test 2E: dune erosion, Hm0 1.4 m, Tp 5 s",
                    "18 one-hour records, profile change, still water 4.58 m above floor"],
                   1, 1, 1.0)
    lines += sediment(d50) + [V(RWH)]
    lines += records([(3600.0 * k, tp, hm0 / math.sqrt(2.0), 0.0) for k in range(1, 19)])
    lines += bottom(p[:, 0], p[:, 1])
    return Case("lip11d_2e", "LIP 11D test 2E (dune erosion)",
                "profile change for 18 h from the profile of hour 0, DX 1 m; Hrms = Hm0/sqrt(2) = 0.990 m, Tp 5 s at the wave board; "
                "D50 0.2 mm, fall velocity %.4f m/s; wave height, setup and undertow "
                "compared at the start (hour 0 profile)" % fall_velocity(d50 / 1000.0),
                "still water 4.58 m above the floor (the middle of the documented 4.56-4.6 m)",
                lines, 0.0,
                gauges={"Hrms": (hr[:, 0], hr[:, 1]), "setup": (eta[:, 0], eta[:, 1] - swl),
                        "undertow": (um[:, 0], um[:, 1])},
                profiles=[p[:, k] for k in range(1, p.shape[1])],
                profile_times=[3600.0 * h for h in header_values("lip11d_2e_profiles.dat",
                                                                 "hours")],
                profile_x=p[:, 0])


def deltaflume_dp01():
    p = load("deltaflume2006_dp01_profiles.dat")
    g = load("deltaflume2006_dp01_gauges.dat")
    tp, d50 = 6.12, 0.2
    # Profiles of the test series were measured after 0.1, 0.3, 1, 2 and 6 hours.
    hours = [0.0, 0.1, 0.3, 1.0, 2.0, 6.0]
    x0 = g[0, 0]
    keep = p[:, 0] >= x0
    hrms0 = g[0, 1]
    lines = header(["Delta Flume 2006 dune erosion test DP01: Tp 6.12 s, 6 h",
                    "Boundary at the first wave gauge (x = %.0f m) with its Hrms" % x0], 1, 1, 1.0)
    lines += sediment(d50) + [V(RWH)]
    lines += records([(3600.0 * h, tp, hrms0, 0.0) for h in hours[1:]])
    lines += bottom(p[keep, 0], p[keep, 1])
    return Case("deltaflume2006_dp01", "Delta Flume 2006 test DP01 (dune erosion)",
                "profile change for 6 h (records ending at the profile times 0.1, 0.3, 1, 2 "
                "and 6 h of the test series, Van Gent et al. 2008; the data set gives the "
                "profiles without their times) from the measured initial profile, DX 1 m, "
                "still water at z = 0 (floor at -4.5 m); Tp 6.12 s; D50 0.2 mm (Van Gent et al. "
                "2008), fall velocity %.4f m/s; wave height and setup of the whole test compared "
                "with the model on the initial profile"
                % fall_velocity(d50 / 1000.0),
                "the data set gives no wave height: the model's boundary is the most seaward "
                "gauge (x = %.0f m) with its measured short-wave Hrms %.3f m, and that gauge is "
                "left out of the comparison" % (x0, hrms0),
                lines, 0.0, x0=x0,
                gauges={"Hrms": (g[1:, 0], g[1:, 1]), "setup": (g[1:, 0], g[1:, 2])},
                profiles=[p[:, k] for k in range(1, p.shape[1])],
                profile_times=[3600.0 * h for h in hours], profile_x=p[:, 0])


def lab_cases():
    return [boers_1c(), lip_1b_1c("1b"), lip_1b_1c("1c"), lip_2e(), deltaflume_dp01()]


# Field runup: one plane beach per observation. The seaward boundary lies at
# a depth of 3 Hs, where the deep-water height is shoaled by linear theory;
# the plane slope is the observed foreshore slope and rises to 3 Hs above
# still water, so that the runup never reaches the end of the grid.
RUNUP_DEPTH = 3.0      # boundary depth in units of Hs
RUNUP_TOP = 10.0       # beach top above still water in units of Hs
RUNUP_NODES = 2000     # nodes across the plane beach


def runup_points():
    """(beach, Hs, Tp, tanB, measured R2) of every field observation."""
    rows = []
    with open(os.path.join(DATA, "runup_stockdon2006.dat")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            b, hs, tp, tb, _d50, r2 = line.split()
            rows.append((b, float(hs), float(tp), float(tb), float(r2)))
    return rows


def runup_infile(beach, hs, tp, tanb):
    """Infile lines of the plane-beach case of one field observation."""
    d0, top = RUNUP_DEPTH * hs, RUNUP_TOP * hs
    length = (d0 + top) / tanb
    dx = max(0.01, round(length / RUNUP_NODES, 2))
    hrms = hs / math.sqrt(2.0) * shoaling_coefficient(d0, tp)
    lines = header(["Field runup, %s: plane beach tanB %.4f, Hs %.3f m, Tp %.2f s"
                    % (beach, tanb, hs, tp)], 0, 1, dx)
    lines += [V(RWH)]
    lines += records([(3600.0, tp, hrms, 0.0)])
    lines += [I(2), V(0.0, -d0), V(length, top, FRICTION)]
    return lines


def stockdon2006(hs, tp, tanb):
    """2 % runup above still water (m), Stockdon et al. (2006) eq. 19."""
    l0 = GACC * tp ** 2 / (2.0 * math.pi)
    setup = 0.35 * tanb * math.sqrt(hs * l0)
    swash = math.sqrt(hs * l0 * (0.563 * tanb ** 2 + 0.004))
    return 1.1 * (setup + swash / 2.0)
