"""vorlax.ensemble: cases in parallel threads give what they give one by one;
a stopped case is recorded, never ends the ensemble."""
import math
import os

import numpy as np
import pytest

import vorlax


def generated_cases(source, n):
    """Small overtopping cases over a dune, each with its own waves and water
    level, so that concurrent runs would show any shared state."""
    base = vorlax.Case.read(os.path.join(source, "examples", "plane_beach", "infile"))
    profile = {"x_m": [0.0, 60.0, 80.0, 90.0], "z_m": [-3.0, 0.0, 2.5, 2.0], "friction": [0.0, 0.002, 0.002, 0.002]}
    rng = np.random.default_rng(19)
    out = []
    for k in range(n):
        hrms = float(np.round(rng.uniform(0.4, 1.2), 4))
        swl = float(np.round(rng.uniform(0.0, 1.2), 4))
        out.append(base.replace(
            name=f"storm_{k:03d}", overtopping=True, runup_wire_height_m=0.05, dx_m=0.5, profile=profile,
            records={"time_s": [1800.0, 3600.0], "tp_s": [7.0, 8.0], "hrms_m": [hrms, hrms * 1.1],
                     "setup_m": [0.0, 0.0], "swl_m": [swl, swl + 0.1], "angle_deg": [0.0, 5.0]}))
    return out


def summary_names(ens):
    return [v for v in ens.data_vars if v.startswith("run_") and v != "run_status"]


def same(a, b):
    return (math.isnan(a) and math.isnan(b)) or a == b


def test_ensemble_equals_sequential_runs(source):
    cases = generated_cases(source, 200)
    ens = vorlax.ensemble(cases, jobs=8, progress=False)
    assert ens.sizes["case"] == 200
    assert list(ens.name.values) == [c.name for c in cases]
    summary = summary_names(ens)
    assert {"run_r2p_max", "run_qotf_peak", "run_overtopping_volume"} <= set(summary)
    # every tenth case run alone, with its netCDF file, keeps the suite fast
    for k in range(0, 200, 10):
        ds = vorlax.run(cases[k])
        assert ens.run_status.values[k] == "completed"
        for v in summary:
            want = float(ds[v]) if v in ds else math.nan
            assert same(float(ens[v].values[k]), want), (k, v)
    values = np.stack([ens[v].values for v in summary])
    assert np.isfinite(values).any(axis=0).all()
    # the same ensemble on one thread: identical
    one = vorlax.ensemble(cases[:40], jobs=1, progress=False)
    for v in summary:
        np.testing.assert_array_equal(one[v].values, ens[v].values[:40])


def test_stopped_cases_give_their_status_and_fill_values(source):
    cases = generated_cases(source, 6)
    dry = cases[2].replace(records={**cases[2].records, "swl_m": [0.0, -5.0]})
    angle = cases[4].replace(records={**cases[4].records, "angle_deg": [85.0, 0.0]})
    unwritable = cases[1].replace(dx_m=float("nan"))
    missing = os.path.join(source, "no_such_case", "storm_x.txt")
    ens = vorlax.ensemble([cases[0], unwritable, dry, cases[3], angle, cases[5], missing], jobs=3, progress=False)
    assert list(ens.exit_status.values) == [0, 2, 4, 0, 1, 0, 2]
    assert "not under water in record 2" in ens.run_status.values[2]
    assert ens.run_status.values[4].startswith("Incident Wave Angle")
    assert "DX" in ens.run_status.values[1] and "cannot be opened" in ens.run_status.values[6]
    assert list(ens.name.values) == ["storm_000", "storm_001", "storm_002", "storm_003", "storm_004", "storm_005",
                                     "storm_x"]
    assert ens.attrs["cases_stopped"] == 4
    for v in summary_names(ens):
        assert np.isnan(ens[v].values[[1, 2, 4, 6]]).all(), v
    assert np.isfinite(ens.run_r2p_max.values[[0, 3, 5]]).all()


def test_progress_line_on_standard_error(source, capsys):
    vorlax.ensemble(generated_cases(source, 3), jobs=2, progress=True)
    err = capsys.readouterr().err
    assert err.endswith("\n") and "[3/3] cases done, 0 stopped" in err


def test_runs_in_parallel_threads_equal_sequential_runs(source):
    # each run records its netCDF file in memory while others run and open theirs
    import xarray as xr
    from concurrent.futures import ThreadPoolExecutor

    cases = generated_cases(source, 16)
    with ThreadPoolExecutor(max_workers=8) as pool:
        parallel = list(pool.map(vorlax.run, cases))
    for case, got in zip(cases, parallel):
        want = vorlax.run(case)
        for ds in (got, want):
            ds.attrs.pop("history")
        xr.testing.assert_identical(got, want)
