"""Checks a DXF file written by the drawing output with a real DXF reader (ezdxf) and by a scan
of its groups. Usage: dxf_check.py expectations.json

The expectations (written by the test): "file", "version" ("AC1015" or "AC1009"), "layers" and
"styles" that must be defined, "texts" that TEXT entities must hold, "entity_count" of model
space, "fonts" of styles, and "entities": [{"index", "type", "layer", "points": [[x, y], ...], and
any of "radius", "ratio", "height", "rotation", "halign", "style", "text", "const_width", "closed",
"major_axis", "vertex_count"}], numbers checked at 0.001. Whatever the expectations, the LAYER
and STYLE tables must hold each name once, and every entity's layer and text's style must be one
of them.
Prints one line per fault and "OK" when there is none; the exit code is the number of faults.
"""
import json
import sys

import ezdxf
from ezdxf import recover

faults = []


def fault(text):
    faults.append(text)
    print("FAULT:", text)


def read_groups(path):
    """The file's groups as (code, value) pairs, values decoded from code page 1250."""
    with open(path, "rb") as f:
        data = f.read()
    if b"\r\n" not in data:
        fault("lines do not end with CR LF")
    lines = data.decode("cp1250").split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) % 2:
        fault("odd number of lines: a group without its value")
    groups = []
    for i in range(0, len(lines) - 1, 2):
        code_text = lines[i]
        if code_text.strip() != code_text.lstrip():
            fault(f"group code line {i + 1} has trailing blanks: {code_text!r}")
        groups.append((int(code_text), lines[i + 1]))
    return groups


def records(groups):
    """Splits the groups into records starting at code 0, with the section each lies in."""
    out = []
    section = None
    current = None
    expect_section_name = False
    for code, value in groups:
        if code == 0:
            if current is not None:
                out.append(current)
            current = {"type": value, "section": section, "groups": []}
            expect_section_name = value == "SECTION"
            continue
        if expect_section_name and code == 2:
            section = value
            current["section"] = value
            expect_section_name = False
        current["groups"].append((code, value))
    if current is not None:
        out.append(current)
    return out


POINTER_CODES = {330, 331, 340, 341, 342, 343, 350, 360, 390}


def handle_of(r):
    """The record's own handle: group 105 of a DIMSTYLE (whose 5 is a block name), else group 5."""
    if r["section"] == "HEADER" or r["type"] == "SECTION":
        return None
    code = 105 if r["type"] == "DIMSTYLE" else 5
    if r["groups"] and r["groups"][0][0] == code:
        return r["groups"][0][1]
    for c, v in r["groups"]:
        if c == code:
            return v
    return None


def check_structure(path, version):
    groups = read_groups(path)
    recs = records(groups)
    if not recs or recs[-1]["type"] != "EOF":
        fault("the file does not end with EOF")
    header = {}
    hdr = [r for r in recs if r["type"] == "SECTION" and r["section"] == "HEADER"]
    if hdr:
        g = hdr[0]["groups"]
        for i, (code, value) in enumerate(g):
            if code == 9 and i + 1 < len(g):
                header[value] = g[i + 1][1]
    if header.get("$ACADVER") != version:
        fault(f"$ACADVER {header.get('$ACADVER')} instead of {version}")
    if header.get("$DWGCODEPAGE") != "ANSI_1250":
        fault("no $DWGCODEPAGE ANSI_1250")

    # Handles: unique, below the seed; every reference names one.
    defined = {}
    numbers = set()
    for r in recs:
        h = handle_of(r)
        if h is None:
            continue
        if h in defined or int(h, 16) in numbers:
            fault(f"handle {h} defined twice")
        defined[h] = r
        numbers.add(int(h, 16))
    seed = int(header.get("$HANDSEED", "0"), 16)
    top = max((int(h, 16) for h in defined), default=0)
    if seed <= top:
        fault(f"$HANDSEED {header.get('$HANDSEED')} not above the highest handle {top:X}")
    for r in recs:
        in_xdata = False
        for code, value in r["groups"]:
            if code >= 1000:
                in_xdata = True
            if in_xdata or code not in POINTER_CODES:
                continue
            if value == "0" and code == 330:
                continue
            if value == "0" and code == 340 and r["type"] == "BLOCK_RECORD":
                continue
            if value not in defined:
                fault(f"{r['type']} refers with {code} to handle {value}, which no record has")

    def owner_of(r):
        own = [v for c, v in r["groups"] if c == 330]
        # The owner is the 330 after the reactor and dictionary groups (the first outside "{...}").
        depth = 0
        for c, v in r["groups"]:
            if c == 102:
                depth += 1 if v.startswith("{") else -1
                continue
            if c == 330 and depth == 0:
                return v
        return own[0] if own else None

    # Reactors are the owners; extension dictionaries and dictionary entries are owned back.
    for r in recs:
        g = r["groups"]
        owner = owner_of(r)
        for i, (c, v) in enumerate(g):
            if c == 102 and v == "{ACAD_REACTORS":
                reactors = []
                for c2, v2 in g[i + 1:]:
                    if c2 == 102:
                        break
                    reactors.append(v2)
                if owner not in reactors:
                    fault(f"{r['type']} {handle_of(r)}: owner {owner} is not among its reactors {reactors}")
            if c == 102 and v == "{ACAD_XDICTIONARY":
                d = g[i + 1][1]
                if d in defined and owner_of(defined[d]) != handle_of(r):
                    fault(f"extension dictionary {d} of {handle_of(r)} is owned by {owner_of(defined[d])}")
        if r["type"] in ("DICTIONARY", "ACDBDICTIONARYWDFLT"):
            for c, v in g:
                if c in (350, 360) and v in defined and owner_of(defined[v]) != handle_of(r):
                    fault(f"dictionary {handle_of(r)} lists {v}, owned by {owner_of(defined[v])}")

    # Layouts and block records name each other.
    if version == "AC1015":
        records_by_handle = {handle_of(r): r for r in recs if r["type"] == "BLOCK_RECORD"}
        layouts = [r for r in recs if r["type"] == "LAYOUT"]
        if not layouts:
            fault("no LAYOUT objects")
        for lay in layouts:
            g = lay["groups"]
            marker = g.index((100, "AcDbLayout"))
            block = [v for c, v in g[marker:] if c == 330]
            if not block or block[0] not in records_by_handle:
                fault(f"layout {handle_of(lay)} names no block record")
                continue
            back = [v for c, v in records_by_handle[block[0]]["groups"] if c == 340]
            if back != [handle_of(lay)]:
                fault(f"block record {block[0]} names layout {back}, not {handle_of(lay)}")
        for h, br in records_by_handle.items():
            for c, v in br["groups"]:
                if c == 340 and v != "0" and (v not in defined or defined[v]["type"] != "LAYOUT"):
                    fault(f"block record {h} names {v}, which is no layout")
        # Every entity belongs to the model space record.
        model = [h for h, br in records_by_handle.items() if (2, "*Model_Space") in br["groups"]]
        for r in recs:
            if r["section"] == "ENTITIES" and r["type"] not in ("SECTION", "ENDSEC"):
                if owner_of(r) not in model:
                    fault(f"{r['type']} {handle_of(r)} is owned by {owner_of(r)}, not the model space")
                    break

    # Table counts equal their records.
    tables = [r for r in recs if r["section"] == "TABLES"]
    i = 0
    while i < len(tables):
        r = tables[i]
        if r["type"] == "TABLE":
            name = dict(r["groups"]).get(2)
            count = int([v for c, v in r["groups"] if c == 70][0])
            n = 0
            j = i + 1
            while tables[j]["type"] != "ENDTAB":
                n += 1
                j += 1
            if n != count:
                fault(f"table {name} counts {count} records but holds {n}")
            i = j
        i += 1

    # One record per name (readers compare names without regard to case), and every entity names
    # a layer, every text a style, that the tables hold.
    def table_names(kind):
        names = set()
        for r in recs:
            if r["type"] == kind and r["section"] == "TABLES":
                name = dict(r["groups"]).get(2, "")
                if name.lower() in names:
                    fault(f"{kind} {name!r} is defined twice")
                if name.strip() != name or not name:
                    fault(f"{kind} name {name!r} is empty or has blanks around it")
                names.add(name.lower())
        return names

    layer_names = table_names("LAYER")
    style_names = table_names("STYLE")
    if header.get("$CLAYER", "").lower() not in layer_names:
        fault(f"$CLAYER {header.get('$CLAYER')} names no layer")
    for r in recs:
        if r["section"] not in ("ENTITIES", "BLOCKS") or r["type"] in ("SECTION", "ENDSEC"):
            continue
        g = dict(r["groups"])
        if 8 in g and g[8].lower() not in layer_names:
            fault(f"{r['type']} {handle_of(r)} on layer {g[8]!r}, which the LAYER table lacks")
        if r["type"] == "TEXT" and g.get(7, "STANDARD").lower() not in style_names:
            fault(f"TEXT {handle_of(r)} in style {g[7]!r}, which the STYLE table lacks")
    for r in recs:
        if r["type"] == "ELLIPSE":
            ratio = float(dict(r["groups"])[40])
            if not 0 < ratio <= 1:
                fault(f"ELLIPSE {handle_of(r)} ratio {ratio}")
    return recs


def check_reader(path, exp):
    doc, auditor = recover.readfile(path)
    for e in auditor.errors:
        fault(f"recover error {e.code}: {e.message}")
    for e in auditor.fixes:
        fault(f"recover fix {e.code}: {e.message}")
    audit = doc.audit()
    for e in audit.errors:
        fault(f"audit error {e.code}: {e.message}")
    for e in audit.fixes:
        fault(f"audit fix {e.code}: {e.message}")
    if doc.dxfversion != exp["version"]:
        fault(f"reader sees version {doc.dxfversion}")
    layers = {layer.dxf.name.upper() for layer in doc.layers}
    for name in exp.get("layers", []):
        if name.upper() not in layers:
            fault(f"layer {name!r} missing")
    styles = {style.dxf.name.upper(): style for style in doc.styles}
    for name in exp.get("styles", []):
        if name.upper() not in styles:
            fault(f"text style {name!r} missing")
    for name, font in exp.get("fonts", {}).items():
        st = styles.get(name.upper())
        if st is not None and st.dxf.font != font:
            fault(f"text style {name!r} has font {st.dxf.font!r}, not {font!r}")
    msp = list(doc.modelspace())
    texts = [e.dxf.text for e in msp if e.dxftype() == "TEXT"]
    for t in exp.get("texts", []):
        if t not in texts:
            fault(f"text {t!r} not found among {texts}")
    if "entity_count" in exp and len(msp) != exp["entity_count"]:
        fault(f"{len(msp)} entities in model space, expected {exp['entity_count']}")
    for want in exp.get("entities", []):
        i = want["index"]
        if i >= len(msp):
            fault(f"no entity {i}")
            continue
        e = msp[i]
        if e.dxftype() != want["type"]:
            fault(f"entity {i} is {e.dxftype()}, expected {want['type']}")
            continue
        if "layer" in want and e.dxf.layer != want["layer"]:
            fault(f"entity {i} on layer {e.dxf.layer!r}, expected {want['layer']!r}")
        points = entity_points(e)
        if "points" in want:
            got = [(round(p[0], 3), round(p[1], 3)) for p in points]
            if len(got) != len(want["points"]) or any(
                abs(a[0] - b[0]) > 1e-3 or abs(a[1] - b[1]) > 1e-3 for a, b in zip(got, want["points"])
            ):
                fault(f"entity {i} ({e.dxftype()}) points {got}, expected {want['points']}")
        for key in ("radius", "ratio", "height", "width", "rotation", "halign", "style", "text"):
            if key in want:
                got = getattr(e.dxf, key)
                ok = abs(got - want[key]) <= 1e-3 if isinstance(want[key], float) else got == want[key]
                if not ok:
                    fault(f"entity {i} ({e.dxftype()}) {key} {got!r}, expected {want[key]!r}")
        if "const_width" in want:
            got = e.dxf.const_width if e.dxftype() == "LWPOLYLINE" else e.dxf.default_start_width
            if abs(got - want["const_width"]) > 1e-3:
                fault(f"entity {i} width {got}, expected {want['const_width']}")
        if "vertex_count" in want and len(points) != want["vertex_count"]:
            fault(f"entity {i} has {len(points)} vertices, expected {want['vertex_count']}")
        if "closed" in want:
            closed = e.closed if e.dxftype() == "LWPOLYLINE" else e.is_closed
            if closed != want["closed"]:
                fault(f"entity {i} closed {closed}, expected {want['closed']}")
        if "major_axis" in want:
            got = [round(v, 3) for v in e.dxf.major_axis][:2]
            if got != want["major_axis"]:
                fault(f"entity {i} major axis {got}, expected {want['major_axis']}")


def entity_points(e):
    t = e.dxftype()
    if t == "LINE":
        return [e.dxf.start, e.dxf.end]
    if t == "LWPOLYLINE":
        return [(p[0], p[1]) for p in e.get_points("xy")]
    if t == "POLYLINE":
        return [(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices]
    if t in ("CIRCLE", "ELLIPSE"):
        return [e.dxf.center]
    if t == "TEXT":
        if e.dxf.halign == 0:
            return [e.dxf.insert]
        return [e.dxf.insert, e.dxf.align_point]
    return []


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        exp = json.load(f)
    check_structure(exp["file"], exp["version"])
    check_reader(exp["file"], exp)
    if not faults:
        print("OK")
    sys.exit(min(len(faults), 100))


if __name__ == "__main__":
    main()
