#!/usr/bin/python3
"""Writes a small DXF map with ezdxf: texts, multiline texts, an insert with attributes, a polyface
mesh, 3D faces, splines and entities with extrusion (0, 0, -1), on layers of their own.

Usage: dxf_map_sample.py OUT.dxf [DXFVERSION]
"""
import sys

import ezdxf

out = sys.argv[1]
version = sys.argv[2] if len(sys.argv) > 2 else "R2000"
doc = ezdxf.new(version)
msp = doc.modelspace()
for name, colour in (("TEKSTY", 1), ("SIEC", 3), ("POW", 5)):
    doc.layers.add(name, color=colour)
doc.layers.add("KRESKI", color=2, linetype="DASHED")
x0, y0 = 5500000.0, 6500000.0
blk = doc.blocks.new(name="STUDNIA")
blk.add_circle((0, 0), 0.6)
blk.add_line((-1, 0), (1, 0))
blk.add_attdef("NR", (0.8, 0.8), dxfattribs={"height": 0.5})
for i in range(20):
    x, y = x0 + 37.5 * i, y0 + 11.0 * (i % 7)
    msp.add_line((x, y), (x + 25, y + 3), dxfattribs={"layer": "SIEC"})
    msp.add_lwpolyline([(x, y), (x + 5, y + 5, 0, 0, 0.5), (x + 10, y)], dxfattribs={"layer": "KRESKI"})
    msp.add_text(f"S{i}", dxfattribs={"layer": "TEKSTY", "height": 1.5, "rotation": 10 * i}).set_placement((x, y + 8))
    msp.add_mtext(f"Linia {i}\\Pdruga {i}", dxfattribs={"layer": "TEKSTY", "char_height": 1.0, "width": 12,
                                                       "insert": (x, y + 14)})
    ins = msp.add_blockref("STUDNIA", (x + 12, y - 6), dxfattribs={"layer": "SIEC"})
    ins.add_auto_attribs({"NR": f"S{i}"})
    msp.add_3dface([(x, y - 10, 0), (x + 4, y - 10, 1), (x + 4, y - 14, 2), (x, y - 14, 0)],
                   dxfattribs={"layer": "POW"})
    msp.add_spline([(x, y + 20), (x + 5, y + 25), (x + 10, y + 18), (x + 15, y + 24)], dxfattribs={"layer": "SIEC"})
    msp.add_circle((-(x + 3), y + 30), 2, dxfattribs={"layer": "SIEC", "extrusion": (0, 0, -1)})
    msp.add_arc((-(x + 3), y + 30), 3, 0, 90, dxfattribs={"layer": "SIEC", "extrusion": (0, 0, -1)})
    msp.add_point((x + 1, y + 1), dxfattribs={"layer": "SIEC"})
mesh = msp.add_polyface(dxfattribs={"layer": "POW"})
mesh.append_face([(x0, y0 - 30, 0), (x0 + 10, y0 - 30, 0), (x0 + 10, y0 - 20, 1), (x0, y0 - 20, 1)])
mesh.append_face([(x0 + 10, y0 - 30, 0), (x0 + 20, y0 - 30, 0), (x0 + 20, y0 - 20, 1)])
mesh.optimize()
doc.saveas(out)
