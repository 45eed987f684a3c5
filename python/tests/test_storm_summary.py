"""The storm summary's profile measures from Python: the reference level
and further levels of vorlax.run and vorlax.ensemble, the case's own
[summary], and the chainage of a shifted profile."""
import os
import subprocess

import numpy as np
import pytest

import vorlax

# the storm overtops a gentle face: the engine warns, as it should
pytestmark = pytest.mark.filterwarnings("ignore::vorlax.InputWarning")


@pytest.fixture
def storm(source):
    return vorlax.Case.read(os.path.join(source, "tests", "golden", "storm_profile", "infile"))


def with_peak(case, swl):
    """The storm with record 2 at still water level `swl`."""
    records = dict(case.records)
    records["swl_m"] = records["swl_m"][:-1] + (swl,)
    return case.replace(records=records)


def test_the_level_defaults_to_the_peak_and_follows_the_arguments(storm):
    ds = vorlax.run(storm)
    assert float(ds["run_erosion_level"]) == pytest.approx(0.8)
    asked = vorlax.run(storm, erosion_level=1.7, retreat_levels=[1.5], control_box=(100.0, 160.0))
    assert float(asked["run_erosion_level"]) == pytest.approx(1.7)
    assert float(asked["run_further_level_1"]) == pytest.approx(1.5)
    assert np.isfinite(float(asked["run_retreat_at_further_level_1"]))
    assert np.isfinite(float(asked["run_box_volume_change"]))
    assert "run_further_level_1" not in ds and "run_box_volume_change" not in ds
    # the case's own [summary] is the default of the arguments
    own = vorlax.run(storm.replace(erosion_level_m=1.7))
    assert float(own["run_eroded_above_level"]) == float(asked["run_eroded_above_level"])
    # the sand balance closes on this profile
    assert abs(float(ds["run_sand_balance_residual"])) < 1e-12


def test_a_surge_sweep_takes_each_cases_own_peak_level(storm):
    sweep = [with_peak(storm, swl).replace(name=f"surge_{swl}") for swl in (0.6, 0.8, 1.0)]
    ens = vorlax.ensemble(sweep, jobs=3, progress=False)
    np.testing.assert_allclose(ens["run_erosion_level"].values, [0.6, 0.8, 1.0])
    np.testing.assert_allclose(ens["run_erosion_level"].values, ens["swl_peak_m"].values)
    assert "run_further_level_1" not in ens
    one = vorlax.ensemble(sweep, jobs=3, progress=False, erosion_level=1.2, retreat_levels=[2.0])
    np.testing.assert_allclose(one["run_erosion_level"].values, [1.2] * 3)
    np.testing.assert_allclose(one["run_further_level_1"].values, [2.0] * 3)


def test_a_toml_case_carries_its_summary_and_its_chainage(work, vorlax_exe):
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(work, "profile.csv"), "w") as f:
        f.write("x_m,z_m\n1000,-4.0\n1100,0.0\n1150,2.0\n")
    with open(os.path.join(work, "beach.toml"), "w") as f:
        f.write('[parameters]\ndx_m = 1.0\ngamma = 0.7\n'
                '[records]\ntime_s = [3600]\ntp_s = [8.0]\nhrms_m = [1.0]\nsetup_m = [0.0]\nswl_m = [0.0]\n'
                'angle_deg = [0.0]\n'
                '[profile]\nfile = "profile.csv"\nfriction = 0.002\n'
                '[summary]\nerosion_level_m = 0.5\nretreat_levels_m = [1.0, 1.5]\ncontrol_box_m = [1050, 1120]\n')
    case = vorlax.Case.read(os.path.join(work, "beach.toml"))
    assert case.erosion_level_m == 0.5
    assert case.retreat_levels_m == (1.0, 1.5)
    assert case.control_box_m == (1050.0, 1120.0)
    ds = vorlax.run(case)
    np.testing.assert_allclose(ds["chainage"].values, ds["x"].values + 1000.0)
    assert ds["chainage"].attrs["long_name"] == "survey chainage"
    assert "chainage" in ds["zb"].coords
    assert "hm0" in ds and float(ds["hm0"][0, 0]) == pytest.approx(float(ds["hrms"][0, 0]) * np.sqrt(2.0))
    # the same as xarray reads the file of `vorlax run`, chainage and summary values included
    from test_run import assert_reads_as_the_file
    cli = subprocess.run([vorlax_exe, "run", str(work / "beach.toml"), "--no-table"], capture_output=True, text=True)
    assert cli.returncode == 0, cli.stderr
    ds.attrs.pop("history", None)
    assert_reads_as_the_file(ds, work / "beach.nc", "beach")
