"""Writes the entity mix of dxf_write_bench.cpp with ezdxf and prints the time it takes, for a
comparison with our DXF writer. Run by hand: /usr/bin/python3 bench/ezdxf_write.py [count] [R2000|R12]

The mix, per 20 entities: 8 lines, 3 open chains of 6 vertices with a width of 0.35, 1 closed
section, 5 texts (some centred or right-aligned, some turned by 90 degrees), 3 circles; 28 layers
of 28 text styles, code page 1250. Building the drawing in memory and saving it are timed apart.
"""
import os
import random
import sys
import tempfile
import time

import ezdxf

TEXTS = ["Rzędna dna 123.45", "Kąt 45%%D - łuk", "%%C200 PVC", "S12", "L=45,20 m", "i=2,5‰",
         "Przyłącze wodociągowe", "ZAŁAMANIE"]


def build(count, version):
    doc = ezdxf.new(version)
    doc.header["$DWGCODEPAGE"] = "ANSI_1250"
    for i in range(1, 29):
        name = f"WARSTWA_{i}" + ("" if i % 3 else "_RZĘDNE")
        doc.layers.add(name, color=i % 255 or 7, linetype="CONTINUOUS" if i % 4 else "DASHED")
    for i in range(1, 57):
        doc.styles.add(f"STYL_{i}", font="romans.shx")
    msp = doc.modelspace()
    rnd = random.Random(42)
    lightweight = version != "R12"
    layer = ""
    for i in range(count):
        slot = i % 20
        if slot == 0:
            n = 1 + (i // 20) % 28
            layer = f"WARSTWA_{n}" + ("" if n % 3 else "_RZĘDNE")
        x0, y0 = rnd.uniform(0, 5000), rnd.uniform(0, 800)
        attribs = {"layer": layer}
        if slot < 8:
            msp.add_line((x0, y0), (x0 + rnd.uniform(-30, 30), y0 + rnd.uniform(-30, 30)), dxfattribs=attribs)
        elif slot < 11:
            points = [(x0 + k * 7.25, y0 + rnd.uniform(-3, 3)) for k in range(6)]
            if lightweight:
                msp.add_lwpolyline(points, dxfattribs=dict(attribs, const_width=0.35))
            else:
                msp.add_polyline2d(points, dxfattribs=dict(attribs, default_start_width=0.35,
                                                           default_end_width=0.35))
        elif slot < 12:
            points = [(x0, y0), (x0 + 12.5, y0), (x0 + 12.5, y0 + 3.75), (x0, y0 + 3.75)]
            if lightweight:
                msp.add_lwpolyline(points, close=True, dxfattribs=attribs)
            else:
                msp.add_polyline2d(points, close=True, dxfattribs=attribs)
        elif slot < 17:
            text = msp.add_text(TEXTS[i % len(TEXTS)], dxfattribs=dict(
                attribs, style="STYL_2", height=2.5, width=0.8, rotation=90 if slot == 13 else 0))
            if slot % 3:
                text.set_placement((x0, y0), align=ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER
                                   if slot % 3 == 1 else ezdxf.enums.TextEntityAlignment.BOTTOM_RIGHT)
            else:
                text.set_placement((x0, y0))
        else:
            msp.add_circle((x0, y0), 6.0, dxfattribs=attribs)
    return doc


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    version = sys.argv[2] if len(sys.argv) > 2 else "R2000"
    path = os.path.join(tempfile.gettempdir(), "ezdxf_write_bench.dxf")
    start = time.perf_counter()
    doc = build(count, version)
    built = time.perf_counter()
    doc.saveas(path, encoding="cp1250")
    saved = time.perf_counter()
    size = os.path.getsize(path)
    os.remove(path)
    total = saved - start
    print(f"ezdxf {ezdxf.__version__}, {version}, {count} entities, {size / 1e6:.1f} MB")
    print(f"  build {built - start:.2f} s, save {saved - built:.2f} s, total {total:.2f} s")
    print(f"  {count / total / 1e3:.1f} k entities/s, {size / total / 1e6:.1f} MB/s "
          f"(save alone: {count / (saved - built) / 1e3:.1f} k entities/s, {size / (saved - built) / 1e6:.1f} MB/s)")


if __name__ == "__main__":
    main()
