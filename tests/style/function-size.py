#!/usr/bin/env python3
"""Names every function of the given C++ files or folders whose body passes a number of lines.

    function-size.py [--max N] PATH...

A body's lines are counted as clang-tidy's readability-function-size counts them: from the line of
its opening brace to the line of its closing one. A lambda counts towards the function it is
written in. Exit status 1 when one passes the bound, 2 when a file cannot be read as C++.
"""
import os
import re
import sys

SUFFIXES = (".cpp", ".hpp", ".h", ".cc")
QUALIFIERS = re.compile(r"\)\s*(?:const|volatile|noexcept(?:\s*\([^()]*\))?|override|final|mutable|&&?|\s)*"
                        r"(?:->[^{};]*)?$")
SCOPE_WORDS = re.compile(r"^(?:template\s*<.*>\s*)?(?:class|struct|union|namespace|extern)\b")
ACCESS = re.compile(r"\b(?:public|private|protected)\s*:(?!:)")


def blank(text):
    """The text with comments, literals and preprocessor lines turned to spaces; lines kept."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A directive, with its continued lines.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
            continue
        if c in " \t\r\f\v":
            out.append(c)
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\ ]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + raw.group(1) + '"', i + raw.end())
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def name_of(header):
    """The function's name from its header: the words before its parameter list."""
    h = ACCESS.sub(" ", header).strip()
    h = re.split(r"\)\s*(?:noexcept\s*)?:(?!:)", h)[0] + ")" if initialiser_colon(h) else h
    h = re.sub(r"\)[^()]*$", ")", h)
    depth = 0
    for k in range(len(h) - 1, -1, -1):
        depth += {")": 1, "(": -1}.get(h[k], 0)
        if depth == 0:
            before = re.sub(r"\s*(::|<|>|,)\s*", r"\1", h[:k].rstrip())
            if before.endswith("operator()"):
                return re.search(r"[\w:~<>,]*operator\(\)$", before).group(0)
            if before.endswith("]"):
                return "lambda"
            m = re.search(r"(?:[\w~]+(?:<[^()\s]*?>)?::)*(?:operator\s*[^\w\s(]+|~?\w+)$", before)
            return m.group(0) if m else "?"
    return "?"


def is_function(header):
    h = ACCESS.sub(" ", header).strip()
    if not h or SCOPE_WORDS.match(h) or re.match(r"^(?:enum|typedef|using)\b", h):
        return False
    if "=" in re.sub(r"operator\s*[=!<>+\-*/%&|^]*=|\[[^\]]*\]\s*\(", "", h) and not re.search(r"\]\s*\(", h):
        return False
    return bool(QUALIFIERS.search(h)) or bool(re.search(r"\)\s*:(?!:)", h))


def initialiser_colon(header):
    """True when the header is a constructor's with its initialiser list begun."""
    return bool(re.search(r"\)\s*(?:noexcept\s*)?:(?!:)", header)) and not SCOPE_WORDS.match(header.strip())


def functions(text):
    """(name, first line, lines) of every function body at namespace or class scope."""
    code = blank(text)
    found = []
    stack = []  # 'scope' or 'other'
    header = []
    line = 1
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if c == "\n":
            line += 1
        if c in ";":
            header = []
        elif c == "}":
            if stack:
                stack.pop()
            header = []
        elif c == "{":
            h = "".join(header)
            stripped = h.strip()
            if initialiser_colon(stripped) and re.search(r"[\w>]\s*$", stripped):
                # A member's brace initialiser in a constructor's list: part of the header.
                depth, j = 0, i
                while j < n:
                    if code[j] == "{":
                        depth += 1
                    elif code[j] == "}":
                        depth -= 1
                        if depth == 0:
                            break
                    elif code[j] == "\n":
                        line += 1
                    j += 1
                header.append(code[i:j + 1])
                i = j + 1
                continue
            if is_function(stripped):
                start, depth, j = line, 0, i
                while j < n:
                    if code[j] == "{":
                        depth += 1
                    elif code[j] == "}":
                        depth -= 1
                        if depth == 0:
                            break
                    elif code[j] == "\n":
                        line += 1
                    j += 1
                if j >= n:
                    raise ValueError("line %d: a body that never closes" % start)
                found.append((name_of(stripped), start, line - start))
                header = []
                i = j + 1
                continue
            words = ACCESS.sub(" ", stripped)
            stack.append("scope" if SCOPE_WORDS.match(words) or words.startswith("extern") else "other")
            header = []
            if stack[-1] == "other":
                # An initialiser, an enum or a table: nothing inside it is a function of its own.
                depth, j = 0, i
                while j < n:
                    if code[j] == "{":
                        depth += 1
                    elif code[j] == "}":
                        depth -= 1
                        if depth == 0:
                            break
                    elif code[j] == "\n":
                        line += 1
                    j += 1
                stack.pop()
                i = j + 1
                continue
        else:
            header.append(c)
        i += 1
    if stack:
        raise ValueError("a scope that never closes")
    return found


def main(argv):
    bound = 80
    paths = []
    args = iter(argv)
    for a in args:
        if a == "--max":
            bound = int(next(args))
        else:
            paths.append(a)
    files = []
    for p in paths:
        if os.path.isdir(p):
            for root, _, names in os.walk(p):
                files += [os.path.join(root, f) for f in names if f.endswith(SUFFIXES)]
        else:
            files.append(p)
    over, broken = [], False
    for f in sorted(files):
        try:
            with open(f, encoding="utf-8", errors="replace") as handle:
                for name, start, lines in functions(handle.read()):
                    if lines > bound:
                        over.append((f, start, name, lines))
        except ValueError as e:
            print("%s: %s" % (f, e))
            broken = True
    for f, start, name, lines in over:
        print("%s:%d: %s is %d lines (more than %d)" % (f, start, name, lines, bound))
    return 2 if broken else 1 if over else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
