#!/usr/bin/python3
"""Counts the entities of the ENTITIES section of each DXF file named, by type, as ezdxf reads them:
model space and the active paper space, and the attributes of the inserts. Prints, per file, a line
"FILE <path>" and then "<type> <count>" lines; "ERROR <text>" when ezdxf cannot read the file.

Usage: dxf_map_census.py FILE...
"""
import sys
from collections import Counter

import ezdxf
from ezdxf import recover

for path in sys.argv[1:]:
    print("FILE", path)
    try:
        doc, _ = recover.readfile(path)
    except Exception as e:  # noqa: BLE001 - any failure is reported, not raised
        print("ERROR", str(e).replace("\n", " "))
        continue
    counts = Counter()
    layouts = [doc.modelspace()]
    try:
        layouts.append(doc.paperspace())
    except Exception:  # noqa: BLE001
        pass
    for layout in layouts:
        for e in layout:
            counts[e.dxftype()] += 1
            if e.dxftype() == "INSERT" and len(e.attribs):
                counts["ATTRIB"] += len(e.attribs)
    for name, n in sorted(counts.items()):
        print(name, n)
