"""Fixed-column lines of the model's input file, for the scripts that write
example, golden and benchmark infiles.

Integer lines: one integer in columns 1-8. Value lines: up to four fields of
11 columns. Series lines: a time field of 11 columns, then fields of 11
columns. Every real is written with its decimal point, so no implied
decimals are involved. Comment lines: 70 characters.

`case_head` writes the lines every infile starts with (the comment lines,
the option flags the model reads, DX, GAMMA, the sediment lines, RWH and the
stone line, as the options bring them in; doc/infile.md, *Lines in file
order*); a script adds the waves and water level, the bottom and what
follows.
"""
import os


def I(v): return "%8d" % v
def V(*vals): return "".join("%11.4f" % v for v in vals)
def S(t, *vals): return "%11.1f" % t + "".join("%11.4f" % v for v in vals)
def C(text): return text.ljust(70)[:70]


# The option flags in file order.
FLAGS = ("IPROFL", "ISEDAV", "IPRM", "IOVER", "IWTRAN", "IPND", "INFILT", "IWCI", "IRLR", "IWND", "IDEDY")


def read_flags(f):
    """The flags the model reads for the values `f` (every flag present)."""
    return {
        "IPROFL": True,
        "ISEDAV": f["IPROFL"] == 1,
        "IPRM": True,
        "IOVER": True,
        "IWTRAN": f["IOVER"] == 1,
        "IPND": f["IOVER"] == 1 and f["IWTRAN"] == 0,
        "INFILT": f["IOVER"] == 1 and f["IPRM"] == 0 and f["IPROFL"] == 1,
        "IWCI": True,
        "IRLR": True,
        "IWND": True,
        "IDEDY": True,
    }


def sediment(d50_mm, wf, sg, eb, efb, slp, tanphi, blp, slpot=None):
    """The three sediment lines (IPROFL = 1): D50 (mm), Wf, Sg; eB, EFB, SLP
    and, with IOVER = 1, SLPOT; TANPHI, BLP."""
    second = (eb, efb, slp) if slpot is None else (eb, efb, slp, slpot)
    return [V(d50_mm, wf, sg), V(*second), V(tanphi, blp)]


def case_head(comments, dx, gamma, sand=None, rwh=None, stone=None, **flags):
    """The first lines of an infile: NLINES and the comment lines, the option
    flags the model reads (each 0 unless given), DX, GAMMA, then the sediment
    lines `sand` with IPROFL = 1 (from `sediment`), RWH with IOVER = 1 and the stone
    line NP, DN50 (`stone`, a pair) with IPRM = 1. Raises ValueError for a
    flag the model does not read with the others given, and for lines the
    options ask for and are missing (or do not ask for and are given)."""
    unknown = sorted(set(flags) - set(FLAGS))
    if unknown:
        raise ValueError("no such option flag: %s" % ", ".join(unknown))
    f = {name: flags.get(name, 0) for name in FLAGS}
    read = read_flags(f)
    unread = [name for name in FLAGS if f[name] != 0 and not read[name]]
    if unread:
        raise ValueError("not read with these options: %s" % ", ".join(unread))
    evolution, overtopping, permeable = f["IPROFL"] == 1, f["IOVER"] == 1, f["IPRM"] == 1
    if (sand is not None) != evolution:
        raise ValueError("the sediment lines come with IPROFL = 1 and only then")
    if evolution and (len(sand[1]) == 44) != overtopping:
        raise ValueError("SLPOT comes with IOVER = 1 and only then")
    if (rwh is not None) != overtopping:
        raise ValueError("RWH comes with IOVER = 1 and only then")
    if (stone is not None) != permeable:
        raise ValueError("the stone line comes with IPRM = 1 and only then")
    lines = [I(len(comments))] + [C(t) for t in comments]
    lines += [I(f[name]) for name in FLAGS if read[name]]
    lines += [V(dx), V(gamma)]
    if evolution:
        lines += sand
    if overtopping:
        lines.append(V(rwh))
    if permeable:
        lines.append(V(*stone))
    return lines


def write_infile(folder, lines):
    """Writes `lines` as folder/infile, creating the folder."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "infile"), "w") as f:
        f.write("\n".join(lines) + "\n")
