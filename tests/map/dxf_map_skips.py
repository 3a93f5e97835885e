#!/usr/bin/python3
"""Writes a DXF map with ezdxf of which the plan takes only part: LINES lines on layer "ULICE",
HATCHES hatches beside them (an entity the map does not read) and FROZEN lines on the frozen
layer "STARE". The lines lie in a row from X0 Y0, STEP apart.

Usage: dxf_map_skips.py OUT.dxf LINES HATCHES FROZEN X0 Y0 STEP
"""
import sys

import ezdxf

out = sys.argv[1]
lines, hatches, frozen = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
x0, y0, step = float(sys.argv[5]), float(sys.argv[6]), float(sys.argv[7])
doc = ezdxf.new("R2000")
msp = doc.modelspace()
doc.layers.add("ULICE", color=1)
doc.layers.add("STARE", color=3).freeze()
for i in range(lines):
    x = x0 + step * i
    msp.add_line((x, y0), (x + step / 2, y0 + step * 4), dxfattribs={"layer": "ULICE"})
for i in range(hatches):
    x = x0 + step * i
    hatch = msp.add_hatch(color=2, dxfattribs={"layer": "ULICE"})
    hatch.paths.add_polyline_path([(x, y0 - step), (x + step / 2, y0 - step), (x + step / 2, y0 - step / 2)])
for i in range(frozen):
    x = x0 + step * i
    msp.add_line((x, y0 + step * 5), (x + step / 2, y0 + step * 6), dxfattribs={"layer": "STARE"})
doc.saveas(out)
