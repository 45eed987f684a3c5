#!/usr/bin/python3
"""Runs the validation cases with the model program and writes the skill
report.

    /usr/bin/python3 validation/run.py [--model PATH] [--out DIR] [--jobs N]
                                       [--check RECORDED] [--keep] [--readme README]

Every laboratory case and the plane-beach case of every field runup
observation run at once (N at a time, default: every core) with
VORLAX_Runup, each in its own folder. The mean cross-shore velocity
(undertow) comes from the netCDF file of `vorlax run` when the companion
program is built beside the model. Written to DIR (default: validation/):
REPORT.md (skill table, set-up and figure of every case), figures/*.png and
skill.json (the skill figures, read back by --check).

--check RECORDED compares the skill with a recorded skill.json and exits
with 1 when a figure is worse than the recorded one by more than the margin
of skill.regressions. Exit status 2: a case did not complete or the model is
missing.
"""
import argparse
import concurrent.futures
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True      # nothing written into the source tree but the report
sys.path.insert(0, HERE)
import cases  # noqa: E402
import skill  # noqa: E402

CASE_TIMEOUT = 600.0   # seconds; a case that takes longer counts as failed
UNITS = {"Hrms": "m", "setup": "m", "undertow": "m/s", "profile": "m",
         "eroded volume": "m3/m", "R2%": "m"}


def find_model(path):
    if path:
        return os.path.abspath(path)
    root = os.path.dirname(HERE)
    for name in sorted(os.listdir(root)):
        exe = os.path.join(root, name, "bin", "VORLAX_Runup")
        if name.startswith("build") and os.access(exe, os.X_OK):
            return exe
    return None


def run_one(exe, folder, lines, args=()):
    """Writes folder/infile and runs the program there; returns (status, text)."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "infile"), "w") as f:
        f.write("\n".join(lines) + "\n")
    try:
        p = subprocess.run([exe, *args], cwd=folder, capture_output=True, text=True,
                           timeout=CASE_TIMEOUT)
        return p.returncode, p.stdout + p.stderr
    except subprocess.TimeoutExpired:
        return "timeout", ""


def undertow_from_netcdf(path):
    """Node positions and UMN of the first output time of a vorlax netCDF file."""
    import netCDF4
    with netCDF4.Dataset(path) as ds:
        x = np.ma.filled(ds["x"][:], np.nan)
        u = np.ma.filled(ds["umn"][0, :].astype(float), np.nan)
    return x, u


# ---------------------------------------------------------------- lab cases

def lab_results(case, folder, nc_path):
    """Model fields and skill of one laboratory case."""
    res = {"skill": {}}
    setup_blocks = skill.read_blocks(os.path.join(folder, "OSETUP"))
    prof_blocks = skill.read_blocks(os.path.join(folder, "OBPROF"))
    t0, first = setup_blocks[0]
    x = first[:, 0] + case.x0
    res["x"], res["eta"], res["hrms"] = x, first[:, 1] - case.swl, math.sqrt(8.0) * first[:, 3]
    res["bed_x"], res["bed_z"] = prof_blocks[0][1][:, 0] + case.x0, prof_blocks[0][1][:, 1]
    model = {"Hrms": (x, res["hrms"]), "setup": (x, res["eta"])}
    if "undertow" in case.gauges and nc_path and os.path.exists(nc_path):
        xu, u = undertow_from_netcdf(nc_path)
        ok = np.isfinite(u)
        model["undertow"] = (xu[ok] + case.x0, u[ok])
        res["umn"] = model["undertow"]
    for q, (xg, obs) in case.gauges.items():
        if q not in model:
            continue
        mod = skill.at_points(model[q][0], model[q][1], xg)
        res["skill"][q] = dict(skill.errors(mod, obs), of=int(len(obs)))
    if case.profiles is not None:
        profile_skill(case, prof_blocks, res)
    return res


def profile_skill(case, blocks, res):
    """Brier skill score of the final profile and the eroded volume above
    still water at every measured time, against the measured profiles."""
    xo = case.profile_x
    inside = (xo >= case.x0) & (xo <= blocks[0][1][-1, 0] + case.x0)
    xo = xo[inside]
    z0 = case.profiles[0][inside]
    times = np.array([b[0] for b in blocks])
    # the model's erosion counts from its own initial bottom, built from the
    # measured points on its grid
    zm0 = skill.at_points(blocks[0][1][:, 0] + case.x0, blocks[0][1][:, 1], xo)
    vol_m, vol_o, t_used, model_profiles = [], [], [], []
    for t, zo in zip(case.profile_times, case.profiles):
        k = int(np.argmin(np.abs(times - t)))
        if abs(times[k] - t) > 1.0:
            continue            # the model did not reach this time
        zm = skill.at_points(blocks[k][1][:, 0] + case.x0, blocks[k][1][:, 1], xo)
        model_profiles.append(zm)
        t_used.append(t)
        vol_m.append(skill.eroded_volume(xo, zm, zm0, case.swl))
        vol_o.append(skill.eroded_volume(xo, zo[inside], z0, case.swl))
    res["profile_x"], res["profile_t"], res["profile_model"] = xo, t_used, model_profiles
    res["vol_model"], res["vol_measured"] = vol_m, vol_o
    final_o = case.profiles[-1][inside]
    if t_used and t_used[-1] == case.profile_times[-1]:
        zm = model_profiles[-1]
        res["skill"]["profile"] = dict(skill.errors(zm, final_o),
                                       bss=skill.brier_skill(zm, final_o, z0), of=int(len(xo)))
    # the eroded volume after the start, one pair per measured profile time
    res["skill"]["eroded volume"] = dict(skill.errors(vol_m[1:], vol_o[1:]),
                                         of=len(case.profile_times) - 1)
    if vol_m:
        res["skill"]["eroded volume"]["final_model"] = vol_m[-1]
        res["skill"]["eroded volume"]["final_measured"] = vol_o[-1]


def lab_figure(case, res, path):
    """One figure: bed, wave height, setup (undertow, profiles and eroded
    volume when the case has them), model against measurement."""
    panels = ["bed", "Hrms", "setup"] + (["undertow"] if "umn" in res else [])
    if case.profiles is not None:
        panels += ["profiles", "volume"]
    ncol = 2 if len(panels) > 3 else 1
    nrow = math.ceil(len(panels) / ncol)
    fig, axes = plt.subplots(nrow, ncol, figsize=(7 * ncol, 2.6 * nrow), squeeze=False)
    axes = axes.ravel()
    for ax in axes[len(panels):]:
        ax.set_visible(False)
    xmax = res["bed_x"][-1]
    for ax, p in zip(axes, panels):
        if p == "bed":
            ax.plot(res["bed_x"], res["bed_z"], "k-", lw=1, label="bed (model input)")
            ax.plot(res["x"], res["eta"], "b-", lw=1, label="mean water level (model)")
            ax.axhline(case.swl, color="0.6", lw=0.8, ls="--", label="still water")
            ax.set_ylabel("z (m)")
        elif p in ("Hrms", "setup", "undertow"):
            xg, obs = case.gauges[p]
            if p == "undertow":
                xm, vm = res["umn"]
            else:
                xm, vm = res["x"], (res["hrms"] if p == "Hrms" else res["eta"])
            ax.plot(xm, vm, "b-", lw=1.2, label="model")
            ax.plot(xg, obs, "ro", ms=3.5, label="measured")
            ax.set_ylabel({"Hrms": "Hrms (m)", "setup": "mean water level (m)",
                           "undertow": "mean velocity (m/s)"}[p])
            s = res["skill"].get(p)
            if s:
                ax.set_title("RMSE %.3g %s, bias %+.3g %s, n %d of %d"
                             % (s["rmse"], UNITS[p], s["bias"], UNITS[p], s["n"], s["of"]),
                             fontsize=9)
        elif p == "profiles":
            xo = res["profile_x"]
            ax.plot(xo, case.profiles[0][np.isin(case.profile_x, xo)], "k-", lw=1,
                    label="initial")
            ax.plot(xo, case.profiles[-1][np.isin(case.profile_x, xo)], "r-", lw=1.2,
                    label="measured, %.3g h" % (case.profile_times[-1] / 3600))
            if res["profile_model"] and res["profile_t"][-1] == case.profile_times[-1]:
                ax.plot(xo, res["profile_model"][-1], "b-", lw=1.2, label="model")
            ax.axhline(case.swl, color="0.6", lw=0.8, ls="--")
            zmin = case.swl - 2.5
            ax.set_ylim(zmin, max(np.max(case.profiles[0]), case.swl) + 0.5)
            lo = xo[np.argmax(case.profiles[0][np.isin(case.profile_x, xo)] > zmin)]
            ax.set_xlim(lo, xo[-1])
            ax.set_ylabel("z (m)")
            s = res["skill"].get("profile")
            if s:
                ax.set_title("final profile: BSS %.2f, RMSE %.3g m" % (s["bss"], s["rmse"]),
                             fontsize=9)
        elif p == "volume":
            t = np.array(case.profile_times) / 3600
            ax.plot(t, res["vol_measured"] if len(res["vol_measured"]) == len(t) else
                    [math.nan] * len(t), "ro-", ms=3.5, label="measured")
            ax.plot(np.array(res["profile_t"]) / 3600, res["vol_model"], "bs-", ms=3.5,
                    label="model")
            ax.set_xlabel("time (h)")
            ax.set_ylabel("eroded above SWL (m3/m)")
            s = res["skill"].get("eroded volume")
            if s and s["n"]:
                ax.set_title("RMSE %.3g m3/m, bias %+.3g m3/m" % (s["rmse"], s["bias"]),
                             fontsize=9)
        if p not in ("volume",):
            ax.set_xlabel("x (m from the wave board)")
            if p != "profiles":
                ax.set_xlim(res["bed_x"][0], xmax)
        ax.grid(True, lw=0.3)
        ax.legend(fontsize=7, loc="best")
    fig.suptitle(case.title, fontsize=11)
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)


# ---------------------------------------------------------------- field runup

def runup_figure(points, r2p, path, sk):
    meas = np.array([p[4] for p in points])
    stock = np.array([cases.stockdon2006(p[1], p[2], p[3]) for p in points])
    fig, axes = plt.subplots(1, 2, figsize=(11, 5))
    every = np.concatenate([meas, r2p, stock])
    top = float(np.max(every[np.isfinite(every)])) * 1.05
    for ax, v, name, key in ((axes[0], r2p, "model R2P", "R2% model"),
                             (axes[1], stock, "Stockdon et al. (2006)", "R2% Stockdon 2006")):
        ax.plot(meas, v, "o", ms=2.5, alpha=0.6)
        ax.plot([0, top], [0, top], "k-", lw=0.8)
        ax.set_xlim(0, top)
        ax.set_ylim(0, top)
        ax.set_aspect("equal")
        ax.set_xlabel("measured R2% (m)")
        ax.set_ylabel(name + " (m)")
        s = sk[key]
        ax.set_title("%s: RMSE %.3f m, bias %+.3f m, n %d" % (name, s["rmse"], s["bias"], s["n"]),
                     fontsize=9)
        ax.grid(True, lw=0.3)
    fig.suptitle("Field runup, Stockdon et al. (2006) observations: plane beach per point",
                 fontsize=11)
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    plt.close(fig)


# ---------------------------------------------------------------- report

def fmt(v, d=3):
    if v is None or (isinstance(v, float) and math.isnan(v)):
        return "–"
    return "%.*f" % (d, v)


def write_report(out, lab, lab_res, runup_sk, failed):
    rows = table_rows(lab, lab_res, runup_sk)
    lines = ["# Validation against measurements", "",
             "Written by `validation/run.py`; regenerate with", "",
             "    /usr/bin/python3 validation/run.py --model build/bin/VORLAX_Runup --readme README.md",
             "",
             "Skill per experiment and quantity: n points compared (of the measured ones; "
             "points the model leaves dry are not compared), root-mean-square error, "
             "relative RMSE (RMSE over the root mean square of the measurements), bias "
             "(mean of model minus measured) and, for the final profile, the Brier skill "
             "score against the initial profile (1 perfect, 0 no better than no change). "
             "Wave height is the short-wave Hrms; setup is the mean water level above "
             "still water; eroded volume is the sand above still water lost since the "
             "start, one pair per measured profile time.", ""]
    lines += skill_table(rows)
    if failed:
        lines += ["", "Cases that did not complete: " + ", ".join(failed)]
    lines += ["", "Every case uses the model's defaults and the same fixed values: breaker "
              "ratio GAMMA = %.1f, bottom friction factor %.3f, runup wire height %.2f m, "
              "no roller, no wave-current interaction; profile change with eB %.3f, EFB %.2f, "
              "SLP %.1f, SLPOT %.1f, TANPHI %.2f, BLP %.3f. Nothing is fitted to the "
              "measurements." % (cases.GAMMA, cases.FRICTION, cases.RWH, cases.EB, cases.EFB,
                                 cases.SLP, cases.SLPOT, cases.TANPHI, cases.BLP), ""]
    for case in lab:
        lines += ["## " + case.title, "", "Set-up: " + case.setup + ".", "",
                  "Choice: " + case.choice + ".", ""]
        vol = lab_res.get(case.name, {}).get("skill", {}).get("eroded volume", {})
        if "final_model" in vol:
            lines += ["Eroded above still water after %.3g h: model %.2f m3/m, measured %.2f m3/m."
                      % (case.profile_times[-1] / 3600, vol["final_model"],
                         vol["final_measured"]), ""]
        lines += ["![%s](figures/%s.png)" % (case.title, case.name), ""]
    lines += ["## Field runup", "",
              "One plane-beach case per field observation of Stockdon et al. (2006) (%d "
              "points, 9 beaches): the observed foreshore slope from a depth of %.0f Hs up to "
              "%.0f Hs above still water, %d nodes across, the deep-water Hs shoaled to the "
              "boundary by linear theory (Hrms = Hs/sqrt(2)), Tp as observed. The model's "
              "2 %% runup R2P stands beside the Stockdon et al. (2006) formula (their eq. 19, "
              "deep-water Hs and L0) on the same points."
              % (runup_sk["R2% model"]["of"], cases.RUNUP_DEPTH, cases.RUNUP_TOP,
                 cases.RUNUP_NODES), "",
              "The wet and dry zone reaches the end of the grid (overtopping) at %d of the "
              "points." % runup_sk["R2% model"].get("overtopped", 0), "",
              "Choice: the plane beach itself (the observations give one slope per point) "
              "and the boundary depth of %.0f Hs." % cases.RUNUP_DEPTH, "",
              "![Field runup](figures/field_runup.png)", ""]
    with open(os.path.join(out, "REPORT.md"), "w") as f:
        f.write("\n".join(lines))


README_BEGIN = "<!-- validation skill table: written by validation/run.py --readme -->"
README_END = "<!-- end of validation skill table -->"


def table_rows(lab, lab_res, runup_sk):
    rows = []
    for case in lab:
        for q, s in lab_res.get(case.name, {}).get("skill", {}).items():
            rows.append((case.title, q, s))
    for key, s in runup_sk.items():
        rows.append(("Field runup (Stockdon et al. 2006 data)", key, s))
    return rows


def update_readme(path, lab, lab_res, runup_sk):
    """Replaces the lines between the table markers of README by the table."""
    with open(path) as f:
        text = f.read()
    i, j = text.find(README_BEGIN), text.find(README_END)
    if i < 0 or j < i:
        print("run.py: %s has no skill table markers; README left as it is" % path)
        return
    table = "\n".join(skill_table(table_rows(lab, lab_res, runup_sk)))
    text = text[:i + len(README_BEGIN)] + "\n" + table + "\n" + text[j:]
    with open(path, "w") as f:
        f.write(text)


def skill_table(rows):
    out = ["| experiment | quantity | n | RMSE | rel. RMSE | bias | BSS |",
           "|---|---|---|---|---|---|---|"]
    for title, q, s in rows:
        unit = UNITS.get(q.split(" ")[0] if q.startswith("R2%") else q, "")
        out.append("| %s | %s (%s) | %d of %d | %s | %s | %s | %s |" % (
            title, q, unit, s["n"], s["of"], fmt(s["rmse"]), fmt(s["rel_rmse"], 2),
            fmt(s["bias"]), fmt(s.get("bss"), 2)))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--model", help="VORLAX_Runup (default: build*/bin/ of the source tree)")
    ap.add_argument("--vorlax", help="vorlax for the undertow (default: beside the model)")
    ap.add_argument("--out", default=HERE, help="folder of REPORT.md (default: validation/)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--check", metavar="RECORDED", help="recorded skill.json to compare with")
    ap.add_argument("--keep", action="store_true",
                    help="keep the case folders (a temporary folder, named at the end)")
    ap.add_argument("--readme", metavar="README",
                    help="also write the skill table into README between its table markers")
    a = ap.parse_args()

    exe = find_model(a.model)
    if not exe or not os.access(exe, os.X_OK):
        print("run.py: no model program (give --model PATH)", file=sys.stderr)
        return 2
    vorlax = a.vorlax or os.path.join(os.path.dirname(exe), "vorlax")
    if not os.access(vorlax, os.X_OK):
        vorlax = None
    try:
        import netCDF4  # noqa: F401
    except ImportError:
        vorlax = None

    recorded = None
    if a.check:             # read first: --out may be the folder of the recorded file
        with open(a.check) as f:
            recorded = json.load(f)
    start = time.time()
    os.makedirs(os.path.join(a.out, "figures"), exist_ok=True)
    runs = tempfile.mkdtemp(prefix="vorlax-validation-")
    lab = cases.lab_cases()
    points = cases.runup_points()
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for case in lab:
            jobs[(case.name, "model")] = pool.submit(run_one, exe, os.path.join(runs, case.name),
                                                     case.lines)
            if "undertow" in case.gauges and vorlax:
                folder = os.path.join(runs, case.name + "_nc")
                jobs[(case.name, "nc")] = pool.submit(run_one, vorlax, folder, case.lines,
                                                      ("run", folder))
        for i, p in enumerate(points):
            jobs[("runup", i)] = pool.submit(run_one, exe, os.path.join(runs, "runup", "%03d" % i),
                                             cases.runup_infile(p[0], p[1], p[2], p[3]))
        status = {k: f.result() for k, f in jobs.items()}

    failed, lab_res = [], {}
    for case in lab:
        rc, text = status[(case.name, "model")]
        if rc != 0:
            failed.append("%s (%s: %s)" % (case.name, rc, text.strip()[:200]))
            figure = os.path.join(a.out, "figures", case.name + ".png")
            if os.path.exists(figure):
                os.remove(figure)
            continue
        nc = None
        if (case.name, "nc") in status:
            rc_nc, text_nc = status[(case.name, "nc")]
            if rc_nc == 0:
                nc = os.path.join(runs, case.name + "_nc", case.name + "_nc.nc")
            else:
                failed.append("%s with vorlax run (%s: %s)" % (case.name, rc_nc,
                                                               text_nc.strip()[:200]))
        figure = os.path.join(a.out, "figures", case.name + ".png")
        try:
            lab_res[case.name] = lab_results(case, os.path.join(runs, case.name), nc)
        except (OSError, ValueError, IndexError) as e:
            failed.append("%s (output files: %s)" % (case.name, e))
            if os.path.exists(figure):
                os.remove(figure)      # no figure of an earlier run stands for this one
            continue
        lab_figure(case, lab_res[case.name], figure)

    r2p = np.full(len(points), math.nan)
    runup_failed = overtopped = 0
    for i in range(len(points)):
        rc, _ = status[("runup", i)]
        vals = []
        if rc == 0:
            vals = skill.read_report_values(os.path.join(runs, "runup", "%03d" % i, "ODOC"),
                                            "R2P=")
        if vals:
            r2p[i] = vals[-1]
            qotf = skill.read_report_values(os.path.join(runs, "runup", "%03d" % i, "ODOC"),
                                            "QOTF=")
            overtopped += bool(qotf and qotf[-1] > 0)
        else:
            runup_failed += 1
    if runup_failed:
        failed.append("%d field runup points" % runup_failed)
    meas = [p[4] for p in points]
    stock = [cases.stockdon2006(p[1], p[2], p[3]) for p in points]
    runup_sk = {"R2% model": dict(skill.errors(r2p, meas), of=len(points), overtopped=overtopped),
                "R2% Stockdon 2006": dict(skill.errors(stock, meas), of=len(points))}
    runup_figure(points, r2p, os.path.join(a.out, "figures", "field_runup.png"), runup_sk)

    current = {name: r["skill"] for name, r in lab_res.items()}
    current["field_runup"] = runup_sk
    with open(os.path.join(a.out, "skill.json"), "w") as f:
        json.dump(current, f, indent=1, sort_keys=True)
        f.write("\n")
    write_report(a.out, lab, lab_res, runup_sk, failed)
    if a.readme:
        update_readme(a.readme, lab, lab_res, runup_sk)
    if a.keep:
        print("run.py: case folders kept in " + runs)
    else:
        shutil.rmtree(runs, ignore_errors=True)
    print("run.py: %d laboratory cases, %d field runup points, %.1f s; report in %s"
          % (len(lab), len(points), time.time() - start, os.path.join(a.out, "REPORT.md")))
    for line in failed:
        print("run.py: did not complete: " + line)

    code = 2 if failed else 0
    if recorded is not None:
        if not vorlax:
            # without the companion program (or netCDF4) there is no undertow to check
            for case in lab:
                if "undertow" in case.gauges and "undertow" in recorded.get(case.name, {}):
                    del recorded[case.name]["undertow"]
                    print("run.py: %s undertow not checked: no vorlax beside the model or no "
                          "netCDF4 module" % case.name)
        worse = skill.regressions(recorded, current)
        for line in worse:
            print("run.py: worse than recorded: " + line)
        if worse:
            code = max(code, 1)
        else:
            print("run.py: no skill figure worse than recorded in %s" % a.check)
    return code


if __name__ == "__main__":
    sys.exit(main())
