#!/usr/bin/python3
"""Writes a DXF map as ezdxf writes a drawing by default: its own header (code page ANSI_1252), its
tables and the empty blocks of model and paper space before the entities. The entities repeat in
sevens: a line, a polyline (LWPOLYLINE, or POLYLINE in R12), a circle, an arc, a point, a text and
a text of Polish letters, which ezdxf writes as \\U+XXXX where the code page lacks them.

Usage: dxf_map_default.py OUT.dxf VERSION COUNT X0 Y0 [SCALE]
(SCALE, default 1, multiplies every size and step: 20 groups of seven are 250 m wide at 1.)
"""
import sys

import ezdxf

out, version, count, x0, y0 = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
k = float(sys.argv[6]) if len(sys.argv) > 6 else 1.0
doc = ezdxf.new(version)
msp = doc.modelspace()
for i in range(count):
    kind, group = i % 7, i // 7
    x, y = x0 + k * 12.5 * (group % 20), y0 + k * 9.0 * (group // 20)
    if kind == 0:
        msp.add_line((x, y), (x + k * 10, y + k * 4))
    elif kind == 1:
        points = [(x, y + k), (x + k * 4, y + k * 3), (x + k * 8, y + k)]
        if version == "R12":
            msp.add_polyline2d(points)
        else:
            msp.add_lwpolyline(points)
    elif kind == 2:
        msp.add_circle((x + k * 5, y + k * 5), k * 2)
    elif kind == 3:
        msp.add_arc((x + k * 5, y + k * 5), k * 3, 10, 170)
    elif kind == 4:
        msp.add_point((x + k, y + k * 7))
    elif kind == 5:
        msp.add_text(f"P{i}", dxfattribs={"height": k * 1.5}).set_placement((x, y + k * 6))
    else:
        msp.add_text("Zażółć gęślą jaźń", dxfattribs={"height": k}).set_placement((x, y + k * 8))
doc.saveas(out)
