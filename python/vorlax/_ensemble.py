"""vorlax.ensemble: many cases in parallel threads, their storm summaries
over a `case` dimension."""
from __future__ import annotations

import os
import sys
import time
from concurrent.futures import ThreadPoolExecutor, as_completed
from typing import Iterable, Optional

from . import _engine
from ._case import InputError
from ._run import EXIT_INPUT_ERROR, as_case

COMPLETED = "completed"


def _summary_values():
    """(name, units, long_name, comment, per_record) of every whole-run storm
    value of the netCDF file (run_<name>)."""
    return [v[:5] for v in _engine.storm_values() if v[5]]


def _progress(done: int, total: int, stopped: int, t0: float, final: bool = False) -> None:
    elapsed = time.monotonic() - t0
    line = f"\r[{done}/{total}] cases done, {stopped} stopped, {elapsed:.1f} s"
    if done and not final:
        line += f", about {elapsed / done * (total - done):.0f} s left"
    sys.stderr.write(line + ("\n" if final else ""))
    sys.stderr.flush()


def ensemble(cases: Iterable, jobs: Optional[int] = None, progress: bool = True):
    """Runs every case (Case objects or paths of infiles or TOML cases) in
    `jobs` parallel threads (default: every core), each on its own model
    state, and returns an xarray.Dataset over the dimension `case` (0, 1, ...
    in the order given) with `name`, `run_status` ("completed" or the
    model's message), `exit_status` (that of VORLAX_Runup) and the whole-run
    storm summary values `run_<name>` of the netCDF file. A value the case
    does not define (no overtopping, no profile evolution) and every value of
    a case that stopped is NaN (the netCDF fill value); a stopped case never
    ends the ensemble, and neither does a case that cannot be read or
    written (exit_status 2, run_status the message). With `progress`, one
    line on standard error tells how many cases are done. Without xarray
    the same variables come as a dict of numpy arrays."""
    import numpy as np

    given = list(cases)
    n = len(given)
    cases, texts = [None] * n, [None] * n
    outcomes = [None] * n
    for k, c in enumerate(given):
        # a case that cannot be read or written is recorded as an input error
        try:
            cases[k] = as_case(c)
            texts[k] = cases[k].infile_text()
        except InputError as e:
            outcomes[k] = {"status": EXIT_INPUT_ERROR, "message": e.message, "summary": []}
    names = [c.name if c is not None else os.path.splitext(os.path.basename(os.fspath(g)))[0]
             if isinstance(g, (str, os.PathLike)) else "case" for c, g in zip(cases, given)]
    jobs = max(1, jobs or os.cpu_count() or 1)
    t0 = time.monotonic()
    last = 0.0
    with ThreadPoolExecutor(max_workers=min(jobs, max(n, 1))) as pool:
        futures = {pool.submit(_engine.run, texts[k], cases[k].name, cases[k].source, cases[k].start, "none"): k
                   for k in range(n) if outcomes[k] is None}
        done = n - len(futures)
        stopped = done
        try:
            for future in as_completed(futures):
                done += 1
                k = futures[future]
                outcomes[k] = future.result()
                stopped += outcomes[k]["status"] != 0
                now = time.monotonic()
                if progress and (now - last > 0.2 or done == n):
                    last = now
                    _progress(done, n, stopped, t0, final=done == n)
        except KeyboardInterrupt:
            # Ctrl-C: the cases not yet started are dropped, the running ones end
            for future in futures:
                future.cancel()
            if progress:
                sys.stderr.write("\n")
            raise
    if progress and not futures:
        _progress(done, n, stopped, t0, final=True)

    values = _summary_values()
    data = {name: np.full(n, np.nan) for name, *_ in values}
    status = np.zeros(n, dtype=np.int32)
    run_status = []
    for k, (case, o) in enumerate(zip(cases, outcomes)):
        status[k] = o["status"]
        run_status.append(COMPLETED if o["status"] == 0 else o["message"].strip())
        if o["status"] != 0:
            continue
        by_name = dict(zip((v[0] for v in _engine.storm_values()), o["summary"]))
        for name, _, _, _, per_record in values:
            # the netCDF file holds rate values with overtopping and profile
            # values with profile evolution only
            wanted = case.overtopping if per_record else case.profile_evolution
            v = by_name[name]
            if wanted and v is not None:
                data[name][k] = v
    variables = {
        "name": ("case", np.array(names, dtype=object), {"long_name": "case name"}),
        "run_status": ("case", np.array(run_status, dtype=object),
                       {"long_name": "how the run ended", "comment": "completed, or the model's message"}),
        "exit_status": ("case", status, {"long_name": "exit status of VORLAX_Runup", "units": "1"}),
    }
    for name, units, long_name, comment, _ in values:
        variables["run_" + name] = ("case", data[name], {"units": units, "long_name": long_name,
                                                         "comment": comment + "; whole run"})
    try:
        import xarray as xr
    except ImportError:
        # without xarray: the variables as numpy arrays by name
        return {"case": np.arange(n), **{k: v[1] for k, v in variables.items()}}
    ds = xr.Dataset(variables, coords={"case": np.arange(n)})
    ds.attrs["title"] = f"VORLAX ensemble of {n} cases"
    ds.attrs["cases_stopped"] = int((status != 0).sum())
    return ds
