"""vorlax.run against the programs: the netCDF file of `vorlax run` and the
text files and messages of VORLAX_Runup, on every golden case."""
import os
import shutil
import subprocess

import pytest
import xarray as xr

import vorlax

# Attributes that say when and how a file was made, not what it holds.
PROVENANCE = ("history", "input_file")


def without_provenance(ds):
    ds = ds.copy()
    for a in PROVENANCE:
        ds.attrs.pop(a, None)
    return ds


# What xarray keeps in `encoding` when it reads the file and what writing
# the Dataset back needs.
ENCODING = ("dtype", "_FillValue", "units", "calendar", "coordinates")


def assert_reads_as_the_file(got, nc, name, encoding=True):
    """`got` is what xarray.open_dataset gives for the netCDF file `nc`:
    variables, coordinates, attributes and values, and each variable's
    type and (with `encoding`) the encoding that writing it back uses."""
    with xr.open_dataset(nc) as want:
        want = want.load()
        xr.testing.assert_identical(without_provenance(got), without_provenance(want))
        for v in want.variables:
            assert got[v].dtype == want[v].dtype, (name, v)
            for key in ENCODING if encoding else ():
                assert got[v].encoding.get(key) == want[v].encoding.get(key), (name, v, key)
    with xr.open_dataset(nc, group="parameters") as want:
        want = want.load()
        xr.testing.assert_identical(got.encoding["parameters"], want)
        for v in want.variables:
            assert got.encoding["parameters"][v].dtype == want[v].dtype, (name, v)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def test_every_golden_case_equals_both_programs(golden_cases, source, vorlax_exe, work):
    assert len(golden_cases) >= 10
    for name, infile in golden_cases:
        want_dir = os.path.join(source, "tests", "golden", name)
        stops = os.path.exists(os.path.join(want_dir, "status"))
        case_dir = work / "cli" / name
        case_dir.mkdir(parents=True)
        shutil.copy(infile, case_dir / "infile")
        cli = subprocess.run([vorlax_exe, "run", str(case_dir), "--no-table"], capture_output=True, text=True)
        lib_dir = work / "lib" / name
        case = vorlax.Case.read(case_dir)
        assert case.name == name
        if stops:
            with pytest.raises(vorlax.ModelStop) as stop:
                vorlax.run(case, workdir=lib_dir)
            assert stop.value.message == read(os.path.join(want_dir, "console")).decode(), name
            assert stop.value.status == int(read(os.path.join(want_dir, "status")))
            assert cli.returncode == stop.value.status
            got = stop.value.dataset
        else:
            assert cli.returncode == 0, (name, cli.stdout, cli.stderr)
            got = vorlax.run(case, workdir=lib_dir)
        for f in ("ODOC", "OBPROF", "OSETUP"):
            assert read(lib_dir / f) == read(os.path.join(want_dir, f)), (name, f)
            assert read(lib_dir / f) == read(case_dir / f), (name, f)
        nc = case_dir / f"{name}.nc"
        if got is None:
            assert not nc.exists(), name
            continue
        assert_reads_as_the_file(got, nc, name)


def test_dates_and_a_written_back_dataset_read_as_the_file(source, vorlax_exe, work):
    # a start date gives dates on the time axis and the records' bounds; the
    # Dataset written with to_netcdf reads as the file of vorlax run
    for name in ("dune_erosion", "lagoon_transmission"):
        case_dir = work / name
        case_dir.mkdir()
        shutil.copy(os.path.join(source, "tests", "golden", name, "infile"), case_dir / "infile")
        cli = subprocess.run([vorlax_exe, "run", str(case_dir), "--no-table", "--start", "2013-12-05T18:00Z"],
                             capture_output=True, text=True)
        assert cli.returncode == 0, cli.stderr
        got = vorlax.run(vorlax.Case.read(case_dir).replace(start="2013-12-05T18:00Z"))
        assert got.time.dtype.kind == "M" and got.record_time_bnds.dtype.kind == "M"
        assert_reads_as_the_file(got, case_dir / f"{name}.nc", name)
        again = work / f"{name}_again.nc"
        got.to_netcdf(again)
        got.encoding["parameters"].to_netcdf(again, group="parameters", mode="a")
        # (xarray adds a fill value of its own to the times it writes)
        assert_reads_as_the_file(got, again, name, encoding=False)


def test_without_workdir_no_file_is_written(source, work, monkeypatch):
    monkeypatch.chdir(work)
    ds = vorlax.run(os.path.join(source, "examples", "plane_beach", "plane_beach.toml"))
    assert os.listdir(work) == []
    assert os.getcwd() == str(work)
    assert ds.attrs["run_status"] == "completed"
    assert ds.attrs["title"].endswith("plane_beach")
    # selections by metres and decoded time spans, as with the file
    assert float(ds.zb.sel(x=100.0).isel(time=0)) == pytest.approx(0.0, abs=1e-6)
    assert ds.time.dtype.kind == "m"


def test_start_gives_dates(source):
    case = vorlax.Case.read(os.path.join(source, "examples", "plane_beach", "infile"))
    ds = vorlax.run(case.replace(start="2013-12-05T18:00Z"))
    assert str(ds.time.values[0]).startswith("2013-12-05T19:00")
    with pytest.raises(vorlax.InputError, match="2013-13"):
        vorlax.run(case.replace(start="2013-13-05"))


BAD_LINES = {  # name -> (line number, replacement) on the plane beach infile
    "flag_out_of_range": (8, "       2"),
    "not_a_number": (11, "     0.7x00"),
    "missing_lines": (16, None),
}


@pytest.mark.parametrize("what", sorted(BAD_LINES))
def test_bad_input_raises_input_error_with_the_models_message(source, runup_exe, work, what):
    lines = read(os.path.join(source, "examples", "plane_beach", "infile")).decode().split("\n")
    number, text = BAD_LINES[what]
    if text is None:
        lines = lines[:number - 1]
    else:
        lines[number - 1] = text
    (work / "infile").write_text("\n".join(lines))
    prog = subprocess.run([runup_exe], cwd=work, capture_output=True, text=True)
    assert prog.returncode == 2
    with pytest.raises(vorlax.InputError) as e:
        vorlax.run(vorlax.Case.read(work / "infile"))
    assert e.value.message + "\n" == prog.stderr
    assert (e.value.file, e.value.line) == ("infile", number)
    if text is not None:
        assert e.value.first_column == 1


def test_stop_during_the_computation_keeps_the_output_times_before_it(source, runup_exe, work):
    # record 2 with the still water level below the seaward bottom
    case = vorlax.Case.read(os.path.join(source, "examples", "plane_beach", "infile"))
    dry = case.replace(records={**case.records, "swl_m": [0.0, -5.0]})
    (work / "infile").write_text(dry.infile_text())
    prog = subprocess.run([runup_exe], cwd=work, capture_output=True, text=True)
    assert prog.returncode == 4
    with pytest.raises(vorlax.ModelStop) as e:
        vorlax.run(dry, workdir=work / "lib")
    assert e.value.status == 4
    assert e.value.message == prog.stdout
    assert "not under water in record 2" in str(e.value)
    assert e.value.dataset.sizes["time"] == 1
    assert e.value.dataset.attrs["run_status"] == prog.stdout.rstrip()
    for f in ("ODOC", "OBPROF", "OSETUP"):
        assert read(work / "lib" / f) == read(work / f), f


def test_without_xarray_run_gives_the_netcdf_bytes(source):
    code = (
        "import sys; sys.modules['xarray'] = None\n"
        "import netCDF4, vorlax\n"
        f"data = vorlax.run({os.path.join(source, 'examples', 'plane_beach', 'infile')!r})\n"
        "assert isinstance(data, bytes)\n"
        "ds = netCDF4.Dataset('plane_beach.nc', memory=data)\n"
        "assert ds.run_status == 'completed' and len(ds.dimensions['time']) == 2\n"
        "assert 'DX' in ds.groups['parameters'].variables\n"
        f"ens = vorlax.ensemble([{os.path.join(source, 'examples', 'plane_beach', 'infile')!r}], progress=False)\n"
        "assert list(ens['run_status']) == ['completed']\n"
    )
    import sys
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


def test_ctrl_c_ends_a_run_after_the_time_step(source):
    # the storm case of the benchmarks takes about 2 s; SIGINT after 0.3 s
    # (xarray imported first: its import would take most of those 0.3 s)
    code = (
        "import os, signal, threading, time, vorlax, xarray\n"
        f"case = vorlax.Case.read({os.path.join(source, 'bench', 'cases', 'storm_dune', 'infile')!r})\n"
        "threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT)).start()\n"
        "t0 = time.monotonic()\n"
        "try:\n"
        "    vorlax.run(case)\n"
        "    print('completed')\n"
        "except KeyboardInterrupt:\n"
        "    print('interrupted', time.monotonic() - t0)\n"
        f"assert vorlax.run({os.path.join(source, 'examples', 'plane_beach', 'infile')!r}).attrs['run_status'] == 'completed'\n"
    )
    import sys
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    word, *elapsed = done.stdout.split()
    assert word == "interrupted" and float(elapsed[0]) < 1.0, done.stdout
