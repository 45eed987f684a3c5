#!/usr/bin/python3
"""The guard fails on a worse figure: runs validation/run.py --check against
a copy of the recorded skill.json whose RMSE figures are 10 % better than
recorded, and expects exit status 1 with every such figure named.

    guard_check.py MODEL RECORDED OUT [run.py options...]
"""
import json
import os
import subprocess
import sys
import tempfile


def main():
    model, recorded, out, extra = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    with open(recorded) as f:
        rec = json.load(f)
    names = []
    for case, quantities in rec.items():
        for q, s in quantities.items():
            if s.get("rmse", 0) > 0:
                s["rmse"] *= 0.9
                names.append("%s %s: rmse" % (case, q))
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(rec, f)
    try:
        run = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "run.py")
        p = subprocess.run([sys.executable, "-B", run, "--model", model, "--out", out,
                            "--check", f.name, *extra], capture_output=True, text=True)
    finally:
        os.unlink(f.name)
    missing = [n for n in names if "worse than recorded: " + n not in p.stdout]
    if p.returncode != 1 or missing:
        print(p.stdout + p.stderr)
        print("guard_check: exit status %s (want 1); not reported: %s" % (p.returncode, missing))
        return 1
    print("guard_check: %d figures made 10 %% stricter, every one reported" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
