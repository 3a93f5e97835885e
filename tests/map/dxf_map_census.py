#!/usr/bin/python3
"""Counts the entities of the ENTITIES section of each DXF file named, by type, as ezdxf reads them:
model space and the active paper space, and the attributes of the inserts. Prints, per file, a line
"FILE <path>" and then "<type> <count>" lines; "ERROR <text>" when ezdxf cannot read the file.
"LEFT <type> <count>" lines count the entities a map leaves out by its own rules, as ezdxf sees
their geometry: a line whose ends lie within 0.0001 m of each other, an arc of no radius or of
equal start and end angles, a text of blanks only, an insert of a block that holds nothing a map
draws (and announces no attributes).

Usage: dxf_map_census.py FILE...
"""
import sys
from collections import Counter

import ezdxf
from ezdxf import recover

# The kinds a map keeps inside a block.
DRAWN_IN_BLOCKS = {"LINE", "LWPOLYLINE", "POLYLINE", "SPLINE", "ARC", "CIRCLE", "POINT", "TEXT", "MTEXT"}


def left_out(e, doc):
    kind = e.dxftype()
    if kind == "LINE":
        s, t = e.dxf.start, e.dxf.end
        return abs(s[0] - t[0]) <= 0.0001 and abs(s[1] - t[1]) <= 0.0001
    if kind == "ARC":
        return not e.dxf.radius > 0 or e.dxf.start_angle == e.dxf.end_angle
    if kind == "TEXT":
        return not e.dxf.text.strip()
    if kind == "INSERT":
        if len(e.attribs):
            return False
        block = doc.blocks.get(e.dxf.name)
        return block is None or not any(b.dxftype() in DRAWN_IN_BLOCKS and not left_out(b, doc) for b in block)
    return False


for path in sys.argv[1:]:
    print("FILE", path)
    try:
        doc, _ = recover.readfile(path)
    except Exception:  # noqa: BLE001
        # ezdxf's recovering reader fails on the lower-case \U+xxxx escapes its own writer uses
        # (version 0.18); its plain reader takes them.
        try:
            doc = ezdxf.readfile(path)
        except Exception as e:  # noqa: BLE001 - any failure is reported, not raised
            print("ERROR", str(e).replace("\n", " "))
            continue
    counts, left = Counter(), Counter()
    layouts = [doc.modelspace()]
    try:
        layouts.append(doc.paperspace())
    except Exception:  # noqa: BLE001
        pass
    for layout in layouts:
        for e in layout:
            counts[e.dxftype()] += 1
            if left_out(e, doc):
                left[e.dxftype()] += 1
            if e.dxftype() == "INSERT" and len(e.attribs):
                counts["ATTRIB"] += len(e.attribs)
    for name, n in sorted(counts.items()):
        print(name, n)
    for name, n in sorted(left.items()):
        print("LEFT", name, n)
