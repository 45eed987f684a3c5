#!/usr/bin/python3
"""Benchmarks of the Python package vorlax (not timed tests):

1. the per-run overhead of vorlax.run (the file's layout recorded as
   arrays, an xarray.Dataset built from them) over the engine's own time
   (the same run on streams, nothing recorded), on the plane beach example
   and on the storm case of bench/cases;
2. the speed-up of vorlax.ensemble on 200 generated cases, every core
   against one thread, with the identical results checked.

usage: PYTHONPATH=build/python bench/python_bench.py [--repeat N] [--jobs N]
"""
import argparse
import os
import time

import numpy as np

import vorlax
from vorlax import _engine

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def best(f, repeat):
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        f()
        times.append(time.perf_counter() - t0)
    return min(times)


def overhead(path, repeat):
    """The engine alone, the engine recording the arrays, vorlax.run, and the
    Dataset built from one recorded outcome alone; the three runs
    interleaved so that the machine's drift touches each alike."""
    from vorlax._dataset import arrays_dataset

    case = vorlax.Case.read(path)
    text = case.infile_text()
    vorlax.run(case)  # imports and first-touch costs out of the way
    runs = {
        "engine": lambda: _engine.run(text, case.name, "", "", "none"),
        "recorded": lambda: _engine.run(text, case.name, "", "", "arrays"),
        "full": lambda: vorlax.run(case),
    }
    times = {k: [] for k in runs}
    for _ in range(repeat):
        for k, f in runs.items():
            t0 = time.perf_counter()
            f()
            times[k].append(time.perf_counter() - t0)
    engine, recorded, full = (min(times[k]) for k in runs)
    outcome = runs["recorded"]()
    build = best(lambda: arrays_dataset(outcome["arrays"]), max(repeat, 20))
    print(f"{case.name:14s} engine {engine * 1e3:9.2f} ms   + arrays recorded {recorded * 1e3:9.2f} ms   "
          f"Dataset built {build * 1e3:6.2f} ms   vorlax.run {full * 1e3:9.2f} ms   "
          f"overhead {(full - engine) * 1e3:7.2f} ms = {100 * (full - engine) / engine:8.1f} %   "
          f"(recording + Dataset: {(recorded - engine + build) * 1e3:.2f} ms = "
          f"{100 * (recorded - engine + build) / engine:.1f} %)")


def generated_cases(n, nodes):
    """Overtopping storms over a dune, each with its own waves and level."""
    base = vorlax.Case.read(os.path.join(SOURCE, "examples", "plane_beach", "infile"))
    dx = 90.0 / nodes
    profile = {"x_m": [0.0, 60.0, 80.0, 90.0], "z_m": [-3.0, 0.0, 2.5, 2.0], "friction": [0.0, 0.002, 0.002, 0.002]}
    rng = np.random.default_rng(19)
    out = []
    for k in range(n):
        hrms = float(np.round(rng.uniform(0.4, 1.2), 4))
        swl = float(np.round(rng.uniform(0.0, 1.2), 4))
        out.append(base.replace(
            name=f"storm_{k:03d}", overtopping=True, runup_wire_height_m=0.05, dx_m=round(dx, 4), profile=profile,
            records={"time_s": [1800.0 * (i + 1) for i in range(8)], "tp_s": [8.0] * 8,
                     "hrms_m": [hrms] * 8, "setup_m": [0.0] * 8, "swl_m": [swl] * 8, "angle_deg": [0.0] * 8}))
    return out


def speedup(jobs, repeat):
    cases = generated_cases(200, 1800)
    vorlax.ensemble(cases[:jobs], jobs=jobs, progress=False)
    one = best(lambda: vorlax.ensemble(cases, jobs=1, progress=False), max(1, repeat // 2))
    t0 = time.perf_counter()
    many = None
    times = []
    for _ in range(max(1, repeat // 2)):
        t0 = time.perf_counter()
        many = vorlax.ensemble(cases, jobs=jobs, progress=False)
        times.append(time.perf_counter() - t0)
    par = min(times)
    single = vorlax.ensemble(cases[:20], jobs=1, progress=False)
    for v in many.data_vars:
        if v.startswith("run_") and v != "run_status":
            np.testing.assert_array_equal(single[v].values, many[v].values[:20])
    s = one / par
    print(f"ensemble of 200 cases: 1 thread {one:.2f} s, {jobs} threads {par:.2f} s, speed-up {s:.1f} "
          f"= {s / jobs:.2f} x {jobs} threads")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--repeat", type=int, default=7)
    p.add_argument("--jobs", type=int, default=os.cpu_count())
    a = p.parse_args()
    overhead(os.path.join(SOURCE, "examples", "plane_beach", "infile"), a.repeat)
    storm = os.path.join(HERE, "cases", "storm_dune", "infile")
    if os.path.exists(storm):
        overhead(storm, max(1, a.repeat // 2))
    speedup(a.jobs, a.repeat)


if __name__ == "__main__":
    main()
