"""Renders a DXF file to a PNG with ezdxf's drawing add-on and matplotlib, a reader independent of
the program's own preview, so that a person can look at a sheet. Usage: dxf_to_png.py file.dxf out.png

The file is first read by ezdxf's recover; any error or fix the auditor reports is printed as a
fault. Prints "OK" when there is none; the exit code is the number of faults.
"""
import sys

import matplotlib

matplotlib.use("Agg")
import logging  # noqa: E402

from ezdxf import recover  # noqa: E402
from ezdxf.addons.drawing.config import Configuration  # noqa: E402
from ezdxf.addons.drawing.matplotlib import qsave  # noqa: E402

# The CAD fonts the files name (isocp, Txt) are not installed: matplotlib's stand-in is fine.
logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)


def main():
    path, png = sys.argv[1], sys.argv[2]
    faults = []
    doc, auditor = recover.readfile(path)
    for e in auditor.errors:
        faults.append("recover error: %s" % (e.message,))
    for f in auditor.fixes:
        faults.append("recover fix: %s" % (f.message,))
    audit = doc.audit()
    for e in audit.errors:
        faults.append("audit error: %s" % (e.message,))
    for f in audit.fixes:
        faults.append("audit fix: %s" % (f.message,))
    msp = doc.modelspace()
    if len(msp) == 0:
        faults.append("no entities in model space")
    # A minimum line width, so that thin table rules stay visible at this resolution.
    config = Configuration.defaults().with_changes(min_lineweight=0.5)
    qsave(msp, png, bg="#FFFFFF", dpi=150, size_inches=(32, 16), config=config)
    for f in faults:
        print("FAULT:", f)
    if not faults:
        print("OK")
    return len(faults)


if __name__ == "__main__":
    sys.exit(main())
