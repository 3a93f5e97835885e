"""The std::function members of the classes and structs of a source file.

A small scanner over the text with comments, literals and preprocessor lines blanked: it follows the
braces to know which declarations stand directly in a class body, and reads each declaration of a
std::function there with its names and whether it brings its own initializer.
"""
import re

from check_layers import strip_source

IDENT = re.compile(r"[A-Za-z_]\w*")


CLASS_HEAD = re.compile(r"\b(struct|class|union)\s+(?:alignas\s*\([^)]*\)\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{}]*)?$")
ACCESS = re.compile(r"\b(public|private|protected|signals|slots|Q_SLOTS|Q_SIGNALS)\s*:(?!:)")


def _declarators(rest):
    """Names declared after the type, each with whether it is initialized."""
    out, depth, cur = [], 0, ""
    for ch in rest + ",":
        if ch in "([{<":
            depth += 1
        elif ch in ")]}>":
            depth -= 1
        if ch == "," and depth == 0:
            cur = cur.strip()
            m = IDENT.match(cur)
            if m:
                tail = cur[m.end():].strip()
                out.append((m.group(0), tail.startswith("=") or tail.startswith("{")))
            cur = ""
        else:
            cur += ch
    return out


def _function_declaration(stmt):
    """(name, initialized) pairs when `stmt` declares std::function members, else []."""
    stmt = ACCESS.sub(" ", stmt).strip()
    # Macros that end no statement (Q_OBJECT, Q_DISABLE_COPY(X)) stand before the declaration.
    stmt = re.sub(r"^(?:[A-Z][A-Z0-9_]*(?:\s*\([^()]*\))?\s+)+(?=std\b)", "", stmt)
    m = re.match(r"(?:(?:static|mutable|inline|constexpr)\s+)*std\s*::\s*function\s*<", stmt)
    if not m:
        return []
    depth, i = 1, m.end()
    while i < len(stmt) and depth:
        depth += {"<": 1, ">": -1}.get(stmt[i], 0)
        i += 1
    if "static" in stmt[: m.end()]:
        return []
    return _declarators(stmt[i:])


def members(text):
    """(class name, member name, initialized, line) of every std::function member in `text`."""
    text = strip_source(text, literals=True)
    found = []
    stack = []  # ("class", name) | ("ns",) | ("block",)
    stmt, stmt_line, line = "", 1, 1
    n = len(text)

    def at_scope():  # directly in a namespace or class body, where statements are read
        return not stack or stack[-1][0] in ("class", "ns")

    i = 0
    while i < n:
        ch = text[i]
        if ch == "\n":
            line += 1
        if ch == "{":
            head = stmt
            if at_scope():
                if re.search(r"\benum\b", head):
                    stack.append(("block",))
                elif (cm := CLASS_HEAD.search(head)) and "(" not in head[cm.start():]:
                    stack.append(("class", cm.group(2)))
                    stmt = ""
                elif re.search(r"\bnamespace\b[^;{}()]*$", head) or re.search(r'\bextern\s+"[^"]*"\s*$', head):
                    stack.append(("ns",))
                    stmt = ""
                else:
                    stack.append(("block",))
                    stmt += ch
            else:
                stack.append(("block",))
            i += 1
            continue
        if ch == "}":
            top = stack.pop() if stack else ("ns",)
            if top[0] == "block" and at_scope():
                # A brace initializer goes on to its semicolon or comma; a body ends the statement.
                j = i + 1
                while j < n and text[j].isspace():
                    j += 1
                if j < n and text[j] in ";,":
                    stmt += ch
                else:
                    stmt = ""
            else:
                stmt = ""
            i += 1
            continue
        if ch == ";" and at_scope():
            if stack and stack[-1][0] == "class":
                for name, init in _function_declaration(stmt):
                    found.append((stack[-1][1], name, init, stmt_line))
            stmt = ""
            i += 1
            continue
        if at_scope():
            if not stmt.strip() and not ch.isspace():
                stmt_line = line
            stmt += ch
        i += 1
    return found
