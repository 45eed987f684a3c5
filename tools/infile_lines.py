"""Fixed-column lines of the model's input file, for the scripts that write
example, golden and benchmark infiles.

Integer lines: one integer in columns 1-8. Value lines: up to four fields of
11 columns. Series lines: a time field of 11 columns, then fields of 11
columns. Every real is written with its decimal point, so no implied
decimals are involved. Comment lines: 70 characters.
"""
import os


def I(v): return "%8d" % v
def V(*vals): return "".join("%11.4f" % v for v in vals)
def S(t, *vals): return "%11.1f" % t + "".join("%11.4f" % v for v in vals)
def C(text): return text.ljust(70)[:70]


def write_infile(folder, lines):
    """Writes `lines` as folder/infile, creating the folder."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "infile"), "w") as f:
        f.write("\n".join(lines) + "\n")
