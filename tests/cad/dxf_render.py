"""Renders a DXF file of code page 1250 with LibreCAD (librecad dxf2pdf) and checks how LibreCAD
read its texts. Usage: dxf_render.py file.dxf output_folder

Three files are rendered: the file itself, a copy that writes every character outside ASCII as
the escape \\U+XXXX (no code page involved), and a copy that declares code page 1252. The file
must render exactly as the escaped copy and differently from the wrong code page. Each render
must end with exit code 0 within the time limit and leave a PDF with drawing content.
Prints one line per fault and "OK" when there is none; the exit code is the number of faults.
"""
import os
import re
import subprocess
import sys
import zlib

TIME_LIMIT = 120
faults = []


def fault(text):
    faults.append(text)
    print("FAULT:", text)


def render(dxf, folder):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.setdefault("XDG_RUNTIME_DIR", folder)
    # This LibreCAD takes no output file name (-o is a switch there); -t names the folder.
    try:
        run = subprocess.run(["librecad", "dxf2pdf", "-a", "-t", folder, dxf], env=env, capture_output=True,
                             timeout=TIME_LIMIT)
    except subprocess.TimeoutExpired:
        fault(f"LibreCAD took more than {TIME_LIMIT} s for {dxf}")
        return None
    if run.returncode != 0:
        fault(f"LibreCAD ended with {run.returncode} for {dxf}: {run.stderr.decode(errors='replace')[-500:]}")
        return None
    pdf = os.path.join(folder, os.path.splitext(os.path.basename(dxf))[0] + ".pdf")
    if not os.path.exists(pdf) or os.path.getsize(pdf) == 0:
        fault(f"LibreCAD left no PDF for {dxf}")
        return None
    return page_content(pdf)


def page_content(pdf):
    """The drawing operators of the PDF's content streams (the file around them holds dates)."""
    with open(pdf, "rb") as f:
        data = f.read()
    out = b""
    for m in re.finditer(rb"stream\r?\n(.*?)endstream", data, re.S):
        try:
            out += zlib.decompress(m.group(1))
        except zlib.error:
            pass
    return out


def main():
    dxf, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    with open(dxf, "rb") as f:
        data = f.read()
    stem = os.path.splitext(os.path.basename(dxf))[0]
    escaped = os.path.join(folder, stem + "-escaped.dxf")
    with open(escaped, "wb") as f:
        text = data.decode("cp1250")
        f.write("".join(c if ord(c) < 128 else "\\U+%04X" % ord(c) for c in text).encode("ascii"))
    wrong = os.path.join(folder, stem + "-cp1252.dxf")
    with open(wrong, "wb") as f:
        f.write(data.replace(b"ANSI_1250", b"ANSI_1252"))

    own = render(dxf, folder)
    if own is not None:
        if own.count(b" l\n") < 10:
            fault(f"the PDF of {dxf} holds hardly any lines")
        ref = render(escaped, folder)
        if ref is not None and ref != own:
            fault("LibreCAD reads the texts otherwise than the same texts written as \\U+ escapes")
        other = render(wrong, folder)
        if other is not None and other == own:
            fault("the check cannot tell code pages apart: the wrong code page renders the same")
    if not faults:
        # The renders and the recoded copies are only evidence of a fault; a plan's PDF weighs some 50 MB.
        for name in (stem, stem + "-escaped", stem + "-cp1252"):
            for kept in (name + ".pdf", name + ".dxf") if name != stem else (name + ".pdf",):
                path = os.path.join(folder, kept)
                if os.path.exists(path):
                    os.remove(path)
        print("OK")
    sys.exit(min(len(faults), 100))


if __name__ == "__main__":
    main()
