"""Checks with ezdxf that a DXF file opens on its drawing: the header's extents ($EXTMIN, $EXTMAX)
hold every point of every entity of model space, the limits ($LIMMIN, $LIMMAX) and the paper
limits ($PLIMMIN, $PLIMMAX, the page LibreCAD prints on) hold the extents without being much
larger, and the view of the active VPORT (its centre and height at its aspect ratio) shows the
extents and not much more. Usage: dxf_view_check.py file.dxf
Prints the values and one line per fault, "OK" when there is none; the exit code is the number of
faults.
"""
import math
import sys

import ezdxf

TOLERANCE = 1e-3
# How much larger than the drawing a box may be: a margin, not the empty space of a fixed template.
SLACK = 1.25


def entity_points(e):
    t = e.dxftype()
    if t == "LINE":
        return [e.dxf.start, e.dxf.end]
    if t == "LWPOLYLINE":
        return [(p[0], p[1]) for p in e.get_points("xy")]
    if t == "POLYLINE":
        return [v.dxf.location for v in e.vertices]
    if t == "CIRCLE":
        c, r = e.dxf.center, e.dxf.radius
        return [(c[0] - r, c[1] - r), (c[0] + r, c[1] + r)]
    if t == "ELLIPSE":
        c, m, ratio = e.dxf.center, e.dxf.major_axis, e.dxf.ratio
        return [(c[0] + sx * m[0] - sy * m[1] * ratio, c[1] + sx * m[1] + sy * m[0] * ratio)
                for sx in (-1, 1) for sy in (-1, 1)]
    if t == "TEXT":
        return [e.dxf.insert] + ([e.dxf.align_point] if e.dxf.halign or e.dxf.valign else [])
    return []


def main():
    faults = []
    doc = ezdxf.readfile(sys.argv[1])
    h = doc.header
    points = [p for e in doc.modelspace() for p in entity_points(e)]
    if not points:
        faults.append("no entities")
    xs = [p[0] for p in points] or [0]
    ys = [p[1] for p in points] or [0]
    drawn = (min(xs), min(ys), max(xs), max(ys))
    ext = (h["$EXTMIN"][0], h["$EXTMIN"][1], h["$EXTMAX"][0], h["$EXTMAX"][1])
    lim = (h["$LIMMIN"][0], h["$LIMMIN"][1], h["$LIMMAX"][0], h["$LIMMAX"][1])
    paper = (h["$PLIMMAX"][0] - h["$PLIMMIN"][0], h["$PLIMMAX"][1] - h["$PLIMMIN"][1])
    print("entity points", drawn)
    print("extents", ext)
    print("limits", lim)
    print("paper", paper)

    def holds(outer, inner, what):
        if (outer[0] > inner[0] + TOLERANCE or outer[1] > inner[1] + TOLERANCE
                or outer[2] < inner[2] - TOLERANCE or outer[3] < inner[3] - TOLERANCE):
            faults.append(f"{what} {outer} do not hold {inner}")

    def not_much_larger(outer, inner, what):
        w, hh = inner[2] - inner[0], inner[3] - inner[1]
        margin = max(0.1 * max(w, hh), 2.0)
        if (outer[2] - outer[0] > SLACK * w + margin) or (outer[3] - outer[1] > SLACK * hh + margin):
            faults.append(f"{what} {outer} are much larger than {inner}")

    holds(ext, drawn, "extents")
    not_much_larger(ext, drawn, "extents")
    holds(lim, ext, "limits")
    not_much_larger(lim, ext, "limits")
    size = (ext[2] - ext[0], ext[3] - ext[1])
    if paper[0] < size[0] - TOLERANCE or paper[1] < size[1] - TOLERANCE:
        faults.append(f"paper {paper} smaller than the drawing {size}")
    if paper[0] > SLACK * size[0] + 10 or paper[1] > SLACK * size[1] + 10:
        faults.append(f"paper {paper} much larger than the drawing {size}")

    vport = doc.viewports.get("*Active")
    vport = vport[0] if isinstance(vport, list) else vport
    centre, height, ratio = vport.dxf.center, vport.dxf.height, vport.dxf.aspect_ratio
    view = (centre[0] - height * ratio / 2, centre[1] - height / 2, centre[0] + height * ratio / 2,
            centre[1] + height / 2)
    print("view", view, "height", height)
    holds(view, ext, "the active view")
    holds(view, drawn, "the active view")
    if height > SLACK * max(size[1], size[0] / ratio) + 2:
        faults.append(f"the active view's height {height} shows mostly empty space around {size}")
    for name, value in (("extents", ext), ("limits", lim), ("view", view)):
        if not all(math.isfinite(v) for v in value):
            faults.append(f"{name} not finite: {value}")
    for f in faults:
        print("FAULT:", f)
    if not faults:
        print("OK")
    return len(faults)


if __name__ == "__main__":
    sys.exit(min(main(), 100))
