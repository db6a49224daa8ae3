#!/bin/sh
# Measures the shape of the player's code on the current tree and prints a
# small table:
#
#   fields written elsewhere  public, non-const, non-static data members of
#                             the player's classes (declared with `class` in
#                             src/core, device, disc, drives, input, modes,
#                             playback, screen, state) that some file of src/
#                             other than the class's own .h/.cpp writes:
#                             an assignment, an increment, a mutating call
#                             (clear, push_back, ...) through `.field` or
#                             `->field`, or a non-const reference bound to it
#   collaborator references   reference members of the `struct Collaborators`
#                             lists
#   classes referring back    pairs of classes each holding a reference or a
#                             pointer to the other (members or collaborators)
#   disc/ including screen/   #include "screen/..." lines in src/disc
#   Q-report byte offsets     uses of the Q report's byte offsets (Q_TRACK,
#                             Q_DISC_MINUTE, ...) in src outside src/device
#                             and src/platform
#   longest function          lines of the longest function defined at the
#                             left margin in src/, signature to closing brace,
#                             and of main()
#   functions of 60 lines or  how many functions, measured the same way, are
#   more                      60 lines long or longer (listed under -v)
#   platform includes upward  includes of a platform header of a part above
#                             the including file's own, by the order that
#                             tests/platform/platform_order_test.cpp writes
#                             down (its USES table); should be 0
#
# Names match by spelling: a field is taken as written when a member access
# of that name is written outside its class's files. Deterministic; needs
# python3. Usage: scripts/architecture_report.sh [-v] [SOURCE_ROOT]
set -eu

verbose=0
if [ "${1:-}" = "-v" ]; then
    verbose=1
    shift
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

exec python3 - "$root" "$verbose" <<'PYTHON'
import os
import re
import sys

root, verbose = sys.argv[1], sys.argv[2] == "1"
src = os.path.join(root, "src")
PLAYER = ["core", "device", "disc", "drives", "input", "modes", "playback", "screen", "state"]


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def strip(text):
    """Comments and string/char literals blanked, line breaks kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def sources(folders, exts=(".h", ".cpp")):
    found = []
    for folder in folders:
        base = os.path.join(src, folder)
        for d, _, files in os.walk(base):
            for f in files:
                if f.endswith(exts):
                    found.append(os.path.join(d, f))
    return sorted(found)


def drop_templates(s):
    prev = None
    while prev != s:
        prev = s
        s = re.sub(r"<[^<>]*>", "", s)
    return s


def matching(text, i):
    """Index after the brace that closes the one at text[i]."""
    depth = 0
    while i < len(text):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


class Cls:
    def __init__(self, name, keyword, path):
        self.name, self.keyword, self.path = name, keyword, path
        self.public_fields = []  # (name, declaration)
        self.refs = set()  # types held by reference or pointer
        self.collaborator_refs = 0
        self.ref_members = []


HEAD = re.compile(r"\b(class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{")


def parse_body(text, start, end, cls, classes, path):
    access = "public" if cls.keyword == "struct" else "private"
    stmt, i = "", start
    while i < end:
        c = text[i]
        if c == "{":
            head = stmt.strip()
            m = re.match(r".*\b(class|struct|union|enum)\b\s*(class\s+)?(\w*)", head, re.S)
            close = matching(text, i)
            if m and "(" not in drop_templates(head):
                if m.group(1) in ("class", "struct") and m.group(3):
                    inner = Cls(m.group(3), m.group(1), path)
                    parse_body(text, i + 1, close - 1, inner, classes, path)
                    if inner.name == "Collaborators":
                        cls.collaborator_refs += len(inner.ref_members)
                        cls.refs |= inner.refs
                    else:
                        classes.append(inner)
                stmt = ""
                i = close
                # a declarator may follow the nested type; drop it with the ';'
                j = text.find(";", i)
                if j >= 0 and text[i:j].strip() == "":
                    i = j + 1
                continue
            if "(" in drop_templates(head.split("=")[0]):
                stmt, i = "", close  # a function with its body
                continue
            # a brace initialiser: keep it in the statement
            stmt += text[i:close]
            i = close
            continue
        if c == ";":
            declare(stmt.strip(), access, cls)
            stmt = ""
            i += 1
            continue
        stmt += c
        m = re.search(r"\b(public|private|protected)\s*:\s*$", stmt)
        if m and not stmt.rstrip().endswith("::"):
            access = m.group(1)
            stmt = ""
        i += 1


def declare(stmt, access, cls):
    if not stmt:
        return
    if re.match(r"(using|friend|typedef|static|constexpr|template|enum|class|struct|namespace)\b", stmt):
        return
    lhs = stmt.split("=")[0] if "=" in stmt else stmt
    lhs_t = drop_templates(re.sub(r"\{.*\}", "", lhs, flags=re.S))
    if "(" in lhs_t or "operator" in lhs_t:
        return
    decl = " ".join(drop_templates(stmt).split())
    # the type's last word before the first declarator
    m = re.match(r"((?:const\s+)?[\w:]+)\s*([&*]?)\s*(\w+)", decl)
    if not m:
        return
    typename = m.group(1).replace("const ", "").split("::")[-1]
    if m.group(2):
        cls.refs.add(typename)
        if m.group(2) == "&":
            cls.ref_members.append(m.group(3))
        return
    if access != "public" or re.match(r"const\b", decl) or "const " in decl.split(m.group(3))[0]:
        return
    for part in split_top(stmt_without_type(decl)):
        name = re.match(r"\s*[*&]?\s*(\w+)", part)
        if name:
            cls.public_fields.append((name.group(1), typename))


def stmt_without_type(decl):
    m = re.match(r"((?:const\s+)?[\w:]+\s+)", decl)
    return decl[m.end():] if m else decl


def split_top(s):
    parts, depth, cur = [], 0, ""
    for ch in s:
        if ch in "({[<":
            depth += 1
        elif ch in ")}]>":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return parts


def parse_header(path, classes):
    text = strip(read(path))
    pos = 0
    while True:
        m = HEAD.search(text, pos)
        if not m:
            break
        brace = m.end() - 1
        close = matching(text, brace)
        if re.search(r"\benum\s*$", text[:m.start()]):
            pos = close
            continue
        cls = Cls(m.group(2), m.group(1), path)
        parse_body(text, brace + 1, close - 1, cls, classes, path)
        if cls.name != "Collaborators":
            classes.append(cls)
        pos = close


classes = []
for header in sources(PLAYER, (".h",)):
    parse_header(header, classes)
player_classes = [c for c in classes if c.keyword == "class"]
# A member that is itself one of the player's objects is a part, not a field.
class_names = {c.name for c in player_classes}
for c in player_classes:
    c.public_fields = [name for name, typename in c.public_fields if typename not in class_names]

# Files that may write a field: all of src but the platform.
writers = [p for p in sources(PLAYER) if os.path.isfile(p)]
for extra in sorted(os.listdir(src)):
    p = os.path.join(src, extra)
    if os.path.isdir(p) and extra not in PLAYER and extra != "platform":
        writers += sources([extra])
    elif extra.endswith((".cpp", ".h")):
        writers.append(p)
texts = {p: strip(read(p)) for p in writers}

MUTATORS = r"clear|push_back|emplace_back|pop_back|assign|resize|fill|insert|erase|swap|emplace"


def declared_type(text, name):
    """The type a file declares a local object or reference of that name with."""
    m = re.search(r"\b([A-Z]\w*)\s*[&*]?\s+" + name + r"\s*(?:[=;({,)]|$)", text, re.M)
    return m.group(1) if m else None


def writes(text, cls, field):
    """Writes of the field in the text, leaving out those through an object
    the file declares of another type."""
    obj = r"(\w+)\s*(?:\[[^\]]*\]\s*)?"
    access = r"(?:\.|->)" + field + r"\b"
    chain = r"(?:\s*\[[^\]]*\]|\s*\.\s*\w+)*"
    pats = [
        obj + access + chain + r"\s*(?:[-+*/|&^]|<<|>>)?=(?!=)",
        obj + access + chain + r"\s*(?:\+\+|--)",
        r"(?:\+\+|--)\s*(?:[\w.>\[\]-]*?)" + obj + access,
        obj + access + chain + r"\s*\.\s*(?:" + MUTATORS + r")\s*\(",
    ]

    def counts(name):
        t = declared_type(text, name)
        return t is None or t == cls.name

    count = sum(1 for p in pats for m in re.finditer(p, text) if counts(m.group(1)))
    # a non-const reference bound to the field and written through
    alias = r"(?<!const )\b(?:auto|[\w:]+)\s*&\s*(\w+)\s*=\s*[\w.\[\]>-]*?" + obj + access + r"\s*;"
    for m in re.finditer(alias, text):
        if not counts(m.group(2)):
            continue
        target = r"\b" + m.group(1) + chain
        count += len(re.findall(target + r"\s*(?:[-+*/|&^]|<<|>>)?=(?!=)", text))
        count += len(re.findall(target + r"\s*\.\s*(?:" + MUTATORS + r")\s*\(", text))
    return count


def own_files(cls):
    stem = os.path.splitext(cls.path)[0]
    return {stem + ".h", stem + ".cpp"}


written = []
for cls in player_classes:
    for field in sorted(set(cls.public_fields)):
        places = [p for p in writers if p not in own_files(cls) and writes(texts[p], cls, field)]
        if places:
            written.append((cls.name, field, sorted(os.path.relpath(p, src) for p in places)))

public_fields = sum(len(set(c.public_fields)) for c in player_classes)
collaborator_refs = sum(c.collaborator_refs for c in classes)
names = {c.name: c for c in player_classes}
pairs = sorted(
    {tuple(sorted((a.name, b))) for a in player_classes for b in a.refs
     if b in names and b != a.name and a.name in names[b].refs})

disc_screen = 0
for p in sources(["disc"]):
    disc_screen += len(re.findall(r'^\s*#\s*include\s*"screen/', read(p), re.M))

protocol = read(os.path.join(src, "platform", "dos", "request_protocol.h"))
q_names = sorted(set(re.findall(r"constexpr\s+int\s+(Q_[A-Z_]+)\s*=", protocol)))
q_uses = 0
q_where = {}
for p, text in sorted(texts.items()):
    rel = os.path.relpath(p, src)
    if rel.startswith(("device" + os.sep, "platform" + os.sep)):
        continue
    n = sum(len(re.findall(r"\b" + q + r"\b", text)) for q in q_names)
    if n:
        q_uses += n
        q_where[rel] = n

LONG_FUNCTION = 60
longest, longest_name, main_length = 0, "", 0
long_functions = []  # (lines, file, name)
for p in sources(["."], (".cpp",)):
    lines = strip(read(p)).split("\n")
    start = None
    for i, line in enumerate(lines):
        if line.startswith("{") and start is None:
            j = i - 1
            while j > 0 and lines[j - 1].strip() and not lines[j - 1].rstrip().endswith((";", "{", "}")) \
                    and not lines[j - 1].startswith("#"):
                j -= 1
            start = j
        elif line.startswith("}") and start is not None:
            length = i - start + 1
            signature = lines[start].strip()
            if re.match(r"int\s+main\s*\(", signature):
                main_length = length
            if length > longest:
                longest, longest_name = length, os.path.relpath(p, src) + ": " + signature.split("(")[0]
            if length >= LONG_FUNCTION:
                head = drop_templates(" ".join(l.strip() for l in lines[start:i])).split("(")[0].split()
                long_functions.append((length, os.path.relpath(p, src), head[-1] if head else signature))
            start = None

# The platform's order as the test writes it: {"part", {"part", ...}},
order_test = os.path.join(root, "tests", "platform", "platform_order_test.cpp")
uses = {}
if os.path.isfile(order_test):
    table = re.search(r"USES\s*=\s*\{(.*?)\n\};", read(order_test), re.S)
    seam = re.search(r'PLATFORM_SEAM\s*=\s*"(\w+)"', read(order_test))
    if table and seam:
        body = table.group(1).replace("PLATFORM_SEAM", '"%s"' % seam.group(1))
        for part, used in re.findall(r'\{\s*"([\w/]+)"\s*,\s*\{([^{}]*)\}\s*\}', body):
            uses[part] = re.findall(r'"([\w/]+)"', used)


def platform_part(path):
    if path == "platform.h":
        return seam.group(1)
    folder = os.path.dirname(path)
    return folder or "base"


def platform_below(part):
    found, todo = set(), [part]
    while todo:
        for used in uses.get(todo.pop(), []):
            if used not in found:
                found.add(used)
                todo.append(used)
    return found


platform_upward = []
platform_src = os.path.join(src, "platform")
for p in sources(["platform"]):
    rel = os.path.relpath(p, platform_src)
    part = platform_part(rel) if uses else None
    for line in read(p).split("\n"):
        m = re.match(r'\s*#\s*include\s*"platform/([^"]+)"', line)
        if not m or not uses:
            continue
        target = platform_part(m.group(1))
        if target != part and (part not in uses or target not in platform_below(part)):
            platform_upward.append("platform/%s: %s" % (rel, line.strip()))

rows = [
    ("player classes (public mutable fields)", "%d (%d)" % (len(player_classes), public_fields)),
    ("fields written from another file", len(written)),
    ("references in collaborator lists", collaborator_refs),
    ("pairs of classes referring to each other", len(pairs)),
    ("includes of screen/ from disc/", disc_screen),
    ("Q-report byte offsets outside device/", q_uses),
    ("longest function (lines)", "%d  %s" % (longest, longest_name)),
    ("main() (lines)", main_length),
    ("functions of %d lines or more" % LONG_FUNCTION, len(long_functions)),
    ("platform includes pointing upward", len(platform_upward) if uses else "(no order found)"),
]
width = max(len(r[0]) for r in rows)
for label, value in rows:
    print("%-*s  %s" % (width, label, value))

if verbose:
    print("\nfields written from another file:")
    for cls, field, places in written:
        print("  %s::%s  <- %s" % (cls, field, ", ".join(places)))
    print("\npairs of classes referring to each other:")
    for a, b in pairs:
        print("  %s <-> %s" % (a, b))
    print("\nQ-report byte offsets:")
    for rel, n in q_where.items():
        print("  %s  %d" % (rel, n))
    print("\nfunctions of %d lines or more:" % LONG_FUNCTION)
    for length, rel, name in sorted(long_functions, key=lambda f: (-f[0], f[1], f[2])):
        print("  %4d  %s  %s" % (length, rel, name))
    print("\nplatform includes pointing upward:")
    for hit in platform_upward:
        print("  " + hit)
PYTHON
