"""vorlax.calibrate: known parameter values come back from synthetic
measurements made by the model itself with those values."""
import math

import numpy as np
import pytest

import vorlax

pytest.importorskip("scipy")


def dune_case(**changes):
    """A small profile-change case: a beach with a dune face, one hour."""
    case = vorlax.Case(
        comments=["Synthetic dune for the calibration tests"], profile_evolution=True, overtopping=True,
        dx_m=1.0, gamma=0.7, d50_mm=0.2, fall_velocity_m_s=0.0232, specific_gravity=2.65,
        breaking_efficiency=0.005, friction_efficiency=0.01, suspended_load_parameter=0.4,
        overtopping_suspended_load_parameter=0.1, tan_friction_angle=0.63, bedload_parameter=0.002,
        runup_wire_height_m=0.01,
        records={"time_s": [1800.0, 3600.0], "tp_s": [6.0, 6.0], "hrms_m": [0.8, 0.8],
                 "setup_m": [0.0, 0.0], "swl_m": [0.0, 0.0], "angle_deg": [0.0, 0.0]},
        profile={"x_m": [0.0, 60.0, 70.0, 78.0, 90.0], "z_m": [-3.0, -0.5, 0.5, 3.0, 3.0],
                 "friction": [0.0, 0.01, 0.01, 0.01, 0.01]},
        name="synthetic_dune")
    return case.replace(**changes)


def test_recovers_known_values_from_a_synthetic_final_profile():
    truth = {"breaking_efficiency": 0.008, "suspended_load_parameter": 0.45}
    ds = vorlax.run(dune_case(**truth))
    measured = {"x_m": ds.x.values, "z_m": ds.zb.values[-1]}
    got = vorlax.calibrate(dune_case(), measured,
                           {"breaking_efficiency": (0.002, 0.01), "suspended_load_parameter": (0.2, 0.6)},
                           objective="profile", jobs=4, popsize=6, maxiter=15)
    assert set(got.best) == set(truth)
    for name, value in truth.items():
        assert got.best[name] == pytest.approx(value, rel=0.02), name
    assert got.objective < 1e-4
    assert got.runs > 12
    (row,) = got.skill
    assert row["quantity"] == "profile" and row["case"] == "synthetic_dune" and row["bss"] > 0.999
    assert got.cases[0].breaking_efficiency == got.best["breaking_efficiency"]
    assert "| synthetic_dune | profile |" in got.skill_table()


def test_breaker_ratio_from_gauges_on_two_cases_at_once():
    # a fixed bed, two wave heights: one GAMMA for both cases from their wave
    # heights and setup at the gauges
    base = dune_case(profile_evolution=False, overtopping=False)
    gauges = np.arange(10.0, 60.0, 5.0)     # all in the wet zone
    cases, measured = [], []
    for h in (0.6, 1.0):
        case = base.replace(records={**base.records, "hrms_m": [h, h]}, name="waves_%.1f" % h)
        ds = vorlax.run(case.replace(gamma=0.62))
        hrms = np.interp(gauges, ds.x.values, ds.hrms.values[0])
        setup = np.interp(gauges, ds.x.values, ds.eta.values[0])
        cases.append(case)
        measured.append({"x_m": gauges, "hrms_m": hrms, "setup_m": setup})
    got = vorlax.calibrate(cases, measured, {"gamma": (0.4, 0.9)}, objective=("wave_height", "setup"),
                           jobs=4, popsize=6, maxiter=10)
    assert got.best["gamma"] == pytest.approx(0.62, abs=0.005)
    assert [r["quantity"] for r in got.skill] == ["wave_height", "setup"] * 2
    assert all(r["n"] == len(gauges) for r in got.skill)


def test_without_parameters_the_cases_are_run_as_given():
    ds = vorlax.run(dune_case(friction_efficiency=0.02))
    zb = ds.zb.values
    lost = float(np.trapz(np.maximum(zb[0], 0.0) - np.maximum(zb[-1], 0.0), ds.x.values))
    got = vorlax.calibrate(dune_case(friction_efficiency=0.02), {"eroded_m3_m": lost}, {},
                           objective="eroded_volume")
    assert got.best == {} and got.runs == 1
    assert got.objective == pytest.approx(0.0, abs=1e-12)
    (row,) = got.skill
    assert row["model"] == pytest.approx(lost) and lost > 0.5


def test_friction_sets_every_segment_and_a_stopped_run_is_ranked_last():
    # eB above EFB stops the run at its input check: those sets lose
    truth = dune_case(profile={**dune_case().profile, "friction": [0.0] + [0.02] * 4})
    ds = vorlax.run(truth)
    got = vorlax.calibrate(dune_case(), {"x_m": ds.x.values, "z_m": ds.zb.values[-1]},
                           {"friction": (0.002, 0.04), "breaking_efficiency": (0.002, 0.03)},
                           jobs=4, popsize=6, maxiter=12)
    assert got.best["friction"] == pytest.approx(0.02, rel=0.1)
    assert got.best["breaking_efficiency"] <= 0.01
    assert got.cases[0].profile["friction"] == (0.0,) + (got.best["friction"],) * 4
    assert got.apply(dune_case()).profile == got.cases[0].profile


def test_a_custom_objective_is_a_function_of_the_dataset():
    target = float(vorlax.run(dune_case(suspended_load_parameter=0.5)).run_r2p_max)
    got = vorlax.calibrate(dune_case(), {}, {"suspended_load_parameter": (0.2, 0.6)},
                           objective=lambda ds, m: abs(float(ds.run_r2p_max) - target), jobs=4, popsize=5, maxiter=5)
    assert math.isfinite(got.objective) and got.skill == []


PROFILE = {"x_m": [1.0], "z_m": [0.0]}


@pytest.mark.parametrize("what, kwargs, error", [
    ("unknown_parameter", {"parameters": {"gama": (0.5, 0.8)}}, "not a parameter"),
    ("bounds_reversed", {"parameters": {"gamma": (0.8, 0.5)}}, "low < high"),
    ("unknown_objective", {"objective": "runup"}, "objectives are"),
    ("measured_lacks_keys", {"objective": "wave_height"}, "lack hrms_m"),
    ("one_dict_per_case", {"case_or_cases": [dune_case()] * 2, "measured": [PROFILE] * 3},
     "one dict of measured values per case"),
    ("time_not_an_output_time", {"measured": {**PROFILE, "time_s": 1000.0}, "parameters": {}},
     "no output time"),
])
def test_wrong_calls_say_what_is_wrong(what, kwargs, error):
    args = {"case_or_cases": dune_case(), "measured": PROFILE, "parameters": {"gamma": (0.5, 0.8)},
            "objective": "profile", **kwargs}
    with pytest.raises(ValueError, match=error):
        vorlax.calibrate(**args)
