#!/usr/bin/env python3
"""Writes a synthetic C++ source tree of N headers for code schema pictures.

Each header include/mod<k>.hpp includes the two headers before it and holds
two classes of eight members (fields and methods); the first class of each
file derives from the second class of the file before it. Deterministic for
a given N.

    gen_code_tree.py N OUT_DIR
"""
import os
import sys

MEMBERS = 8


def header(k):
    lines = ["#pragma once", ""]
    lines += ['#include "mod%d.hpp"' % j for j in (k - 2, k - 1) if j >= 0]
    lines.append("")
    for c in range(2):
        name = "Module%dPart%d" % (k, c)
        base = " : public Module%dPart1" % (k - 1) if c == 0 and k > 0 else ""
        lines.append("class %s%s {" % (name, base))
        lines.append("public:")
        for m in range(MEMBERS):
            if m % 2:
                lines.append("    int computeValue%d(int input, double weight);" % m)
            else:
                lines.append("    double storedAmount%d = 0;" % m)
        lines.append("};")
        lines.append("")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    n, out = int(sys.argv[1]), sys.argv[2]
    os.makedirs(os.path.join(out, "include"), exist_ok=True)
    for k in range(n):
        with open(os.path.join(out, "include", "mod%d.hpp" % k), "w", encoding="utf-8") as f:
            f.write(header(k))


if __name__ == "__main__":
    main()
