"""vorlax.calibrate: model parameters fitted to measurements by a bounded
optimiser whose every generation is one in-process ensemble of runs."""
from __future__ import annotations

import dataclasses
import math
import os
import warnings
from concurrent.futures import ThreadPoolExecutor
from typing import Callable, Mapping, Optional, Sequence, Tuple, Union

import numpy as np

from ._case import Case, InputError, InputWarning, RunWarning, _PARAMETERS
from ._run import ModelStop, as_case, run

# The objectives by name: each is a dimensionless measure of misfit, 0 for a
# perfect match, and the measured keys it reads.
OBJECTIVES = {
    "profile": ("x_m", "z_m"),             # 1 - Brier skill score of the bottom profile
    "eroded_volume": ("eroded_m3_m",),     # |model - measured| / measured eroded volume
    "wave_height": ("x_m", "hrms_m"),      # RMSE / rms of the measured Hrms at the gauges
    "setup": ("x_m", "setup_m"),           # RMSE / rms of the measured setup at the gauges
}
# Every profile segment gets this friction factor (the table column of Case.profile).
FRICTION = "friction"
# The misfit of a parameter set whose run stops or cannot be written: far
# above any misfit a completed run gives, finite so that the optimiser ranks it.
FAILED = 1.0e3
TIME_MATCH_S = 1.0       # a measured time must be an output time to this tolerance


@dataclasses.dataclass
class Calibration:
    """The outcome of vorlax.calibrate.

    best: {parameter: value} of the best set found; objective: the misfit of
    that set (mean over the cases, the quantity minimised); runs: model runs
    made; skill: one dict per case and measured quantity (case, quantity, n,
    rmse, bias, and bss for a profile, model and measured for a volume);
    cases: the cases with the best values put in."""

    best: dict
    objective: float
    runs: int
    skill: list
    cases: list

    def apply(self, case) -> Case:
        """`case` (a Case or a path) with the calibrated values put in."""
        return _with_values(as_case(case), self.best)

    def skill_table(self) -> str:
        """The skill rows as a Markdown table."""
        out = ["| case | quantity | n | RMSE | bias | BSS | model | measured |",
               "|---|---|---|---|---|---|---|---|"]
        for r in self.skill:
            out.append("| %s | %s | %d | %s | %s | %s | %s | %s |" % (
                r["case"], r["quantity"], r["n"], _g(r.get("rmse")), _g(r.get("bias")),
                _g(r.get("bss")), _g(r.get("model")), _g(r.get("measured"))))
        return "\n".join(out)

    def __str__(self):
        values = ", ".join("%s = %.6g" % kv for kv in self.best.items())
        return "best %s; objective %.6g after %d runs\n%s" % (values or "(as given)", self.objective,
                                                               self.runs, self.skill_table())


def _g(v):
    return "–" if v is None or (isinstance(v, float) and math.isnan(v)) else "%.4g" % v


def calibrate(case_or_cases, measured, parameters: Optional[Mapping[str, Tuple[float, float]]] = None,
              objective: Union[str, Sequence[str], Callable] = "profile", *, jobs: Optional[int] = None,
              popsize: int = 8, maxiter: int = 20, tol: float = 1.0e-3, seed: int = 0,
              polish: bool = False) -> Calibration:
    """Fits model parameters to measurements.

    case_or_cases: a Case (or the path of an infile or TOML case), or a list
    of them calibrated together (one parameter set for all). measured: one
    dict per case (a list beside a list of cases), holding what the
    objective compares, positions in the model's frame (metres from the
    seaward boundary node, as the Dataset's x):

    - "profile": x_m, z_m of a measured bottom profile; 1 - Brier skill
      score against the initial bottom (initial_z_m if given, else the
      model's own initial bottom at those points);
    - "eroded_volume": eroded_m3_m, the sand above still water lost since
      the start (deposition above it counts against); level_m overrides the
      still water level of the output time;
    - "wave_height": x_m, hrms_m at gauges; RMSE over the rms of the
      measured values;
    - "setup": x_m, setup_m (mean water level above still water) at gauges;
      RMSE over the rms of the measured values.

    time_s picks the output time compared (default: the last one for the
    profile and the eroded volume, the first one for wave height and setup).
    `objective` is one of these names, a sequence of them (their misfits
    added) or a function f(dataset, measured_dict) -> float to minimise.
    Points the model leaves dry are not compared.

    parameters: {name: (low, high)}, names of Case parameters (gamma,
    breaking_efficiency, friction_efficiency, suspended_load_parameter, ...)
    or "friction" (the friction factor of every profile segment). Empty or
    None: nothing is fitted; the cases are run as given and their skill
    returned (runs = number of cases).

    The optimiser is SciPy's differential evolution within the bounds (seed
    fixed: the same call gives the same result); each generation of popsize
    x (number of parameters) sets is run as one ensemble in `jobs` parallel
    threads (default: every core), each run in-process on its own model
    state. A set whose run stops gets a misfit of 1000. Returns a
    Calibration (best, objective, runs, skill, cases). Needs SciPy (Debian
    python3-scipy) and xarray."""
    cases, entries = _pair(case_or_cases, measured)
    terms, custom = _objective(objective)
    for entry in entries:
        for term in terms:
            missing = [k for k in OBJECTIVES[term] if k not in entry]
            if missing:
                raise ValueError("measured values lack %s for the objective %r" % (", ".join(missing), term))
    names = list(parameters or {})
    bounds = [tuple(float(v) for v in parameters[n]) for n in names]
    for n, (lo, hi) in zip(names, bounds):
        if n != FRICTION and n not in _PARAMETERS:
            raise ValueError("%s: not a parameter of Case (%s, or %s)" % (n, ", ".join(_PARAMETERS), FRICTION))
        if not lo < hi:
            raise ValueError("%s: the bounds (%g, %g) are not low < high" % (n, lo, hi))
    runs = [0]

    def misfit(x):
        values = dict(zip(names, (float(v) for v in x)))
        total = 0.0
        for case, entry in zip(cases, entries):
            runs[0] += 1
            ds = _run_quietly(_with_values(case, values))
            if ds is None:
                return FAILED
            m = custom(ds, entry) if custom else sum(_term(t, ds, entry)[0] for t in terms)
            total += m if math.isfinite(m) else FAILED
        return total / len(cases)

    if names:
        try:
            from scipy.optimize import differential_evolution
        except ImportError:
            raise ImportError("vorlax.calibrate needs SciPy (Debian python3-scipy)") from None
        workers = max(1, jobs or os.cpu_count() or 1)
        with ThreadPoolExecutor(max_workers=workers) as pool, warnings.catch_warnings():
            # the reader's layout warnings would repeat once per run: Case.validate shows them;
            # the run's warnings too: each run's storm summary counts them
            warnings.simplefilter("ignore", InputWarning)
            warnings.simplefilter("ignore", RunWarning)
            found = differential_evolution(misfit, bounds, popsize=popsize, maxiter=maxiter, tol=tol,
                                           seed=seed, polish=polish, updating="deferred", init="sobol",
                                           workers=lambda f, xs: list(pool.map(f, xs)))
        best = dict(zip(names, (float(v) for v in found.x)))
    else:
        best = {}
    best_cases = [_with_values(c, best) for c in cases]
    skill, total = [], 0.0
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", InputWarning)
        warnings.simplefilter("ignore", RunWarning)
        for case, entry in zip(best_cases, entries):
            runs[0] += 1
            ds = _run_quietly(case)
            if ds is None:
                raise RuntimeError("%s: the run with the best values stopped" % case.name)
            # a custom objective gets the skill of every named objective its measured values allow
            shown = terms or [t for t in OBJECTIVES if all(k in entry for k in OBJECTIVES[t])]
            part = custom(ds, entry) if custom else 0.0
            for t in shown:
                m, row = _term(t, ds, entry)
                skill.append(dict(row, case=case.name, quantity=t))
                part += 0.0 if custom else m
            total += part
    return Calibration(best=best, objective=total / len(best_cases), runs=runs[0], skill=skill, cases=best_cases)


def _pair(case_or_cases, measured):
    if isinstance(case_or_cases, (list, tuple)):
        cases = [as_case(c) for c in case_or_cases]
        entries = list(measured) if isinstance(measured, (list, tuple)) else [measured]
    else:
        cases = [as_case(case_or_cases)]
        entries = [measured] if isinstance(measured, Mapping) else list(measured)
    if len(cases) != len(entries) or not cases:
        raise ValueError("one dict of measured values per case: %d cases, %d dicts" % (len(cases), len(entries)))
    return cases, entries


def _objective(objective):
    if callable(objective):
        return [], objective
    terms = [objective] if isinstance(objective, str) else list(objective)
    unknown = [t for t in terms if t not in OBJECTIVES]
    if unknown or not terms:
        raise ValueError("objective %r: the objectives are %s, or a function f(dataset, measured)"
                         % (objective, ", ".join(OBJECTIVES)))
    return terms, None


def _with_values(case: Case, values: Mapping[str, float]) -> Case:
    changes = {k: v for k, v in values.items() if k != FRICTION}
    if FRICTION in values:
        p = case.profile
        friction = [p["friction"][0]] + [values[FRICTION]] * (len(p["friction"]) - 1)
        changes["profile"] = {**p, "friction": friction}
    return case.replace(**changes) if changes else case


def _run_quietly(case: Case):
    """The Dataset of a run, None when it stops or cannot be written."""
    try:
        return run(case)
    except (InputError, ModelStop, RuntimeError):
        return None


def _time_index(ds, entry, default_last):
    t = ds.time.values / np.timedelta64(1, "s")
    if "time_s" not in entry:
        return len(t) - 1 if default_last else 0
    k = int(np.argmin(np.abs(t - float(entry["time_s"]))))
    if abs(t[k] - float(entry["time_s"])) > TIME_MATCH_S:
        raise ValueError("measured time %g s is no output time of the run (%s s)"
                         % (float(entry["time_s"]), ", ".join("%g" % v for v in t)))
    return k


def _at(ds, var, k, x_points):
    """A node variable at output time k at the points, NaN outside the
    computed nodes and where the model leaves the point dry."""
    x = ds.x.values
    v = ds[var].values[k]
    ok = np.isfinite(v)
    xp = np.asarray(x_points, float)
    if not ok.any():
        return np.full(xp.shape, np.nan)
    out = np.interp(xp, x[ok], v[ok])
    out[(xp < x[ok][0]) | (xp > x[ok][-1])] = np.nan
    return out


def eroded_volume(x, z, z0, level) -> float:
    """Sand (m3/m) above `level` lost from profile z0 to profile z on the
    points x (trapezoidal rule); deposition above the level counts against."""
    x, z, z0 = (np.asarray(a, float) for a in (x, z, z0))
    loss = np.maximum(z0 - level, 0.0) - np.maximum(z - level, 0.0)
    return float(np.sum(0.5 * (loss[1:] + loss[:-1]) * np.diff(x)))


def _errors(model, observed):
    ok = np.isfinite(model) & np.isfinite(observed)
    m, o = model[ok], observed[ok]
    if m.size == 0:
        return 0, math.nan, math.nan, math.nan
    rmse = math.sqrt(float(np.mean((m - o) ** 2)))
    scale = math.sqrt(float(np.mean(o ** 2)))
    return int(m.size), rmse, float(np.mean(m - o)), rmse / scale if scale > 0 else math.nan


def _term(name, ds, entry):
    """(misfit, skill row) of one objective on one run."""
    if name == "profile":
        k = _time_index(ds, entry, True)
        xo, zo = np.asarray(entry["x_m"], float), np.asarray(entry["z_m"], float)
        zm = _at(ds, "zb", k, xo)
        z0 = np.asarray(entry["initial_z_m"], float) if "initial_z_m" in entry else _at(ds, "zb", 0, xo)
        ok = np.isfinite(zm) & np.isfinite(zo) & np.isfinite(z0)
        ref = float(np.sum((z0[ok] - zo[ok]) ** 2))
        bss = 1.0 - float(np.sum((zm[ok] - zo[ok]) ** 2)) / ref if ref > 0 else math.nan
        n, rmse, bias, _ = _errors(zm, zo)
        return 1.0 - bss, {"n": n, "rmse": rmse, "bias": bias, "bss": bss}
    if name == "eroded_volume":
        k = _time_index(ds, entry, True)
        level = float(entry["level_m"]) if "level_m" in entry else float(ds.swl.values[k])
        zb = ds.zb.values
        ok = np.isfinite(zb[0]) & np.isfinite(zb[k])
        v = eroded_volume(ds.x.values[ok], zb[k][ok], zb[0][ok], level)
        want = float(entry["eroded_m3_m"])
        return abs(v - want) / abs(want) if want else abs(v), \
            {"n": 1, "rmse": abs(v - want), "bias": v - want, "model": v, "measured": want}
    k = _time_index(ds, entry, False)
    if name == "wave_height":
        model, obs = _at(ds, "hrms", k, entry["x_m"]), np.asarray(entry["hrms_m"], float)
    else:
        # the mean water level above the still water level, wet and dry zone included
        model, obs = _at(ds, "eta", k, entry["x_m"]) - float(ds.swl.values[k]), np.asarray(entry["setup_m"], float)
    n, rmse, bias, rel = _errors(model, obs)
    return (rel if n else FAILED), {"n": n, "rmse": rmse, "bias": bias}
