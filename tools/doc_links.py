"""Checks the relative links of the documentation.

    doc_links.py SOURCE_DIR

Every link [text](target) and image ![text](target) of README.md,
python/README.md and doc/*.md whose target is not a web address must name a
file or folder that exists (relative to the page) and, after a #, a heading
of the page it names, as the anchor GitHub makes of it: lower case, the
characters other than letters, digits, blanks, hyphens and underscores
dropped, blanks made hyphens, a repeated heading numbered -1, -2, ...

Exit status: 0 when every link resolves, 1 with one line per broken link.
"""
import glob
import os
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose_lines(text):
    """The lines of a page outside fenced code blocks, with their numbers."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced and not line.startswith("    "):
            yield number, line


def anchor(heading):
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link in a heading counts by its text
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path):
    seen = {}
    out = set()
    with open(path, encoding="utf-8") as f:
        for _, line in prose_lines(f.read()):
            m = HEADING.match(line)
            if not m:
                continue
            a = anchor(m.group(2))
            n = seen.get(a, 0)
            seen[a] = n + 1
            out.add(a if n == 0 else "%s-%d" % (a, n))
    return out


def pages(root):
    found = [os.path.join(root, "README.md"), os.path.join(root, "python", "README.md")]
    found += sorted(glob.glob(os.path.join(root, "doc", "*.md")))
    return [p for p in found if os.path.exists(p)]


def check(root):
    faults = []
    for page in pages(root):
        shown = os.path.relpath(page, root)
        with open(page, encoding="utf-8") as f:
            text = f.read()
        for number, line in prose_lines(text):
            for m in LINK.finditer(re.sub(r"`[^`]*`", "", line)):
                target = m.group(1)
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue  # a web address or mail link
                file_part, _, fragment = target.partition("#")
                path = os.path.normpath(os.path.join(os.path.dirname(page), file_part)) if file_part else page
                if not os.path.exists(path):
                    faults.append("%s:%d: %s: no such file" % (shown, number, target))
                    continue
                if fragment:
                    if not path.endswith(".md") or os.path.isdir(path):
                        faults.append("%s:%d: %s: a heading of a file that is not a page" % (shown, number, target))
                    elif fragment not in anchors(path):
                        faults.append("%s:%d: %s: no heading #%s in %s"
                                      % (shown, number, target, fragment, os.path.relpath(path, root)))
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    faults = check(argv[1])
    for line in faults:
        print(line)
    if not faults:
        print("doc_links.py: every link of %d pages resolves" % len(pages(argv[1])))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
