"""Checks that the source tree keeps the arrows of doc/architecture.md.

    layout_check.py arrows SOURCE_DIR
        Every #include of a source file outside tests/ of a folder in the
        table of include arrows names a header of that folder itself, of a
        folder its row lists, or of an outside library its row lists.
    layout_check.py module MODULE
        The built Python extension module has no PLplot library among its
        shared libraries and holds no CLI11 code.

Exit status: 0 when everything keeps the arrows, 1 with one line per file and
include (or per finding) that does not, 77 when a tool the check needs is
missing.
"""
import os
import re
import shutil
import subprocess
import sys

BEGIN = "<!-- include arrows: read by tools/layout_check.py -->"
END = "<!-- end of include arrows -->"

# Outside libraries by the headers they are included with.
OUTSIDE = [
    ("CLI11", re.compile(r"CLI/")),
    ("PLplot", re.compile(r"plplot")),
    ("netCDF", re.compile(r"netcdf(_mem)?\.h$")),
    ("toml++", re.compile(r"toml\+\+/")),
    ("pybind11", re.compile(r"(pybind11/|Python\.h$)")),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_arrows(doc):
    """The rows of the table: folder -> (folders, outside libraries)."""
    with open(doc, encoding="utf-8") as f:
        text = f.read()
    i, j = text.find(BEGIN), text.find(END)
    if i < 0 or j < i:
        raise SystemExit("layout_check.py: %s has no table of include arrows" % doc)
    rows = {}
    for line in text[i + len(BEGIN):j].splitlines():
        if "->" not in line:
            continue
        folder, rest = (s.strip() for s in line.split("->", 1))
        uses, _, outside = rest.partition("|")
        rows[folder] = (set(uses.split()), set(outside.split()))
    return rows


def folder_of(header, rows):
    """The folder of the table that a quoted include names, or its first two
    path components when no row is that folder."""
    parts = header.split("/")
    if parts[0] == "model":
        return "model"
    if len(parts) >= 2 and "/".join(parts[:2]) in rows:
        return "/".join(parts[:2])
    if parts[0] in rows:
        return parts[0]
    return "/".join(parts[:2]) if len(parts) >= 2 else None


def sources(root, folder):
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
        dirnames[:] = sorted(d for d in dirnames if d != "tests")
        for name in sorted(filenames):
            if name.endswith((".cpp", ".h")):
                yield os.path.join(dirpath, name)


def check_arrows(root):
    rows = read_arrows(os.path.join(root, "doc", "architecture.md"))
    faults = []
    for folder, (uses, outside) in sorted(rows.items()):
        allowed = uses | {folder}
        for path in sources(root, folder):
            shown = os.path.relpath(path, root)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, header = m.groups()
                    if kind == "<":
                        for lib, pattern in OUTSIDE:
                            if pattern.match(header) and lib not in outside:
                                faults.append("%s:%d: includes <%s> of %s, which %s does not use"
                                              % (shown, number, header, lib, folder))
                        continue
                    if "/" not in header:
                        continue  # beside the file itself
                    target = folder_of(header, rows)
                    if target not in allowed:
                        faults.append("%s:%d: includes \"%s\" of %s, which %s does not use"
                                      % (shown, number, header, target, folder))
    return faults


def check_module(module):
    for tool in ("ldd", "nm"):
        if shutil.which(tool) is None:
            print("layout_check.py: %s is missing; check skipped" % tool)
            sys.exit(77)
    faults = []
    libs = subprocess.run(["ldd", module], capture_output=True, text=True).stdout
    faults += ["%s: links %s" % (module, line.split()[0]) for line in libs.splitlines() if "plplot" in line.lower()]
    symbols = subprocess.run(["nm", "-C", module], capture_output=True, text=True).stdout
    cli = [line for line in symbols.splitlines() if "CLI::" in line]
    if cli:
        faults.append("%s: holds %d symbols of CLI11, e.g. %s" % (module, len(cli), cli[0].split(" ", 2)[-1]))
    return faults


def main(argv):
    if len(argv) != 3 or argv[1] not in ("arrows", "module"):
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    faults = check_arrows(argv[2]) if argv[1] == "arrows" else check_module(argv[2])
    for line in faults:
        print(line)
    if not faults:
        print("layout_check.py: %s kept" % ("every include arrow" if argv[1] == "arrows" else "the module's links"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
