#!/usr/bin/python3
"""Opens the netCDF file of `vorlax run` on every stored case with xarray, as a
user would: selects by x, decodes the times with and without a start date,
and finds the forcing of each record, the parameters and the run status.

usage: xarray_open.py VORLAX GOLDEN_DIR EXAMPLES_DIR WORK_DIR
Exit status 77 (a skipped test for ctest) when xarray or netCDF4 is missing.
"""
import math
import os
import shutil
import subprocess
import sys
import unittest

try:
    import numpy as np
    import xarray as xr
    import netCDF4  # noqa: F401  (the engine xarray opens the files with)
except ImportError as e:
    print(f"skipped: {e}")
    sys.exit(77)

VORLAX, GOLDEN, EXAMPLES, WORK = sys.argv[1:5]
START = "2013-12-05T18:00Z"


def infile_of(case):
    own = os.path.join(GOLDEN, case, "infile")
    return own if os.path.exists(own) else os.path.join(EXAMPLES, case, "infile")


def blocks(path):
    """(count, time) of every block of OBPROF or OSETUP."""
    out = []
    with open(path) as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines) and lines[i].strip():
        count = int(lines[i][:8])
        out.append((count, float(lines[i][8:19])))
        i += 1 + count
    return out


def report_value(odoc, label):
    """The first value the report prints after `label`."""
    with open(odoc) as f:
        for line in f:
            if line.startswith(label):
                return float(line[len(label):].split()[0])
    raise AssertionError(f"{label!r} not in {odoc}")


CASES = sorted(d for d in os.listdir(GOLDEN) if os.path.isdir(os.path.join(GOLDEN, d)))
RUNS = {}


def run(case, start):
    """Runs vorlax once per case and start option; returns its folder and status."""
    key = (case, start)
    if key not in RUNS:
        folder = os.path.join(WORK, "start" if start else "plain", case)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copy(infile_of(case), os.path.join(folder, "infile"))
        args = [VORLAX, "run", folder] + (["--start", START] if start else [])
        status = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        RUNS[key] = (folder, status)
    return RUNS[key]


class EveryStoredCase(unittest.TestCase):
    def open(self, case, start=False, **kw):
        folder, status = run(case, start)
        path = os.path.join(folder, case + ".nc")
        if status != 0:
            self.assertFalse(os.path.exists(path), "a stopped run before its first output time leaves no file")
            self.skipTest(f"{case} stops before its first output time")
        return folder, xr.open_dataset(path, **kw)

    def test_selects_by_x_and_matches_the_profile_file(self):
        for case in CASES:
            with self.subTest(case=case):
                folder, ds = self.open(case)
                with ds:
                    prof = blocks(os.path.join(folder, "OBPROF"))
                    self.assertEqual(ds.zb.dims, ("time", "x"))
                    self.assertEqual(ds.sizes["x"], prof[0][0])
                    self.assertIn("node", ds.zb.coords, "node is an auxiliary coordinate")
                    x = float(ds.x[len(ds.x) // 2])
                    column = ds.zb.sel(x=x)
                    self.assertEqual(column.dims, ("time",))
                    self.assertEqual(int(column.node), len(ds.x) // 2 + 1)
                    near = ds.hrms.isel(time=-1).sel(x=x + 0.3 * float(ds.x[1] - ds.x[0]), method="nearest")
                    self.assertEqual(float(near.x), x)
                    self.assertEqual(ds.x.attrs["units"], "m")

    def test_time_is_elapsed_without_a_start_and_dates_with_one(self):
        for case in CASES:
            with self.subTest(case=case):
                folder, plain = self.open(case)
                _, dated = self.open(case, start=True)
                with plain, dated:
                    seconds = [t for _, t in blocks(os.path.join(folder, "OSETUP"))]
                    self.assertEqual(plain.time.dtype.kind, "m", "a time span, not a 1970 date")
                    self.assertEqual(list(plain.time.values / np.timedelta64(1, "s")), seconds)
                    self.assertEqual(dated.time.dtype.kind, "M")
                    start = np.datetime64("2013-12-05T18:00:00")
                    self.assertEqual(list((dated.time.values - start) / np.timedelta64(1, "s")), seconds)
                    bounds = dated.record_time_bnds.values
                    self.assertEqual(bounds[0, 0], start)
                    self.assertTrue((bounds[:, 1] == dated.record_time.values).all())
                    self.assertTrue((bounds[1:, 0] == bounds[:-1, 1]).all(), "records follow each other")

    def test_holds_forcing_parameters_and_run_status(self):
        for case in CASES:
            with self.subTest(case=case):
                folder, ds = self.open(case)
                odoc = os.path.join(folder, "ODOC")
                with ds:
                    self.assertEqual(ds.run_status, "completed")
                    ntime = int(report_value(odoc, "INPUT WAVE AND WATER LEVEL:NTIME="))
                    self.assertEqual(ds.sizes["record"], ntime)
                    for name in ("record_tp", "record_hrms", "record_swl", "record_angle"):
                        self.assertEqual(ds[name].dims, ("record",))
                    # every output time names its record, whose forcing the file holds
                    irec = ds.irec.values.astype(int)
                    self.assertTrue(((1 <= irec) & (irec <= ntime)).all())
                    swl = ds.record_swl.sel(record=xr.DataArray(irec, dims="time")).values
                    self.assertTrue(np.allclose(swl, ds.swl.values))
                    self.assertEqual(float(ds.xbinp[0]), 0.0)
                    self.assertEqual(ds.sizes["bottom_point"], int(report_value(odoc, "Number of input points            NBINP=")))
                with xr.open_dataset(os.path.join(folder, case + ".nc"), group="parameters") as p:
                    self.assertAlmostEqual(float(p.DX), report_value(odoc, "Node spaceing (m)                    DX="), 6)
                    self.assertAlmostEqual(float(p.GAMMA), report_value(odoc, "Input Gamma ="), 2)
                    self.assertEqual(p.DX.attrs["units"], "m")
                    self.assertIn(int(p.IPROFL), (0, 1))
                    if int(p.IPROFL) == 1:
                        d50_mm = report_value(odoc, "Median diameter (mm)                D50=")
                        self.assertAlmostEqual(float(p.D50) * 1000.0, d50_mm, 2)

    def test_no_variable_is_fill_at_every_time_and_labels_are_short(self):
        for case in CASES:
            with self.subTest(case=case):
                _, ds = self.open(case)
                with ds:
                    for name, v in ds.variables.items():
                        self.assertLessEqual(len(v.attrs.get("long_name", "")), 40, name)
                        if "time" in v.dims and v.dtype.kind == "f":
                            self.assertFalse(bool(v.isnull().all()), f"{name} is fill at every time")
                    self.assertEqual(ds.eta.attrs["standard_name"], "water_surface_height_above_reference_datum")
                    self.assertTrue(ds.sigma.attrs["cell_methods"].startswith("time: standard_deviation"))
                    self.assertTrue(ds.eta.attrs["cell_methods"].startswith("time: mean"))
                    for att in ("institution", "references", "Conventions"):
                        self.assertTrue(ds.attrs[att], att)


class Float32(unittest.TestCase):
    def test_node_arrays_in_single_precision_hold_the_same_values(self):
        case = "storm_profile"
        folder, _ = run(case, False)
        single = os.path.join(WORK, "float32", case)
        shutil.rmtree(single, ignore_errors=True)
        os.makedirs(single)
        shutil.copy(infile_of(case), os.path.join(single, "infile"))
        subprocess.run([VORLAX, "run", single, "--float32"], check=True, stdout=subprocess.DEVNULL)
        with xr.open_dataset(os.path.join(folder, case + ".nc")) as d, \
                xr.open_dataset(os.path.join(single, case + ".nc")) as s:
            self.assertEqual(s.zb.encoding["dtype"], np.dtype("float32"))
            self.assertEqual(d.zb.encoding["dtype"], np.dtype("float64"))
            self.assertEqual(s.x.encoding["dtype"], np.dtype("float64"), "the axis keeps its precision")
            for name in ("zb", "eta", "hrms", "qbedx"):
                self.assertTrue(np.allclose(s[name].values, d[name].values, rtol=1e-6, atol=1e-6, equal_nan=True),
                                name)
                self.assertEqual(bool(s[name].isnull().any()), bool(d[name].isnull().any()), name)
        self.assertLess(os.path.getsize(os.path.join(single, case + ".nc")),
                        os.path.getsize(os.path.join(folder, case + ".nc")))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
