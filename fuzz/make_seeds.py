#!/usr/bin/env python3
"""Writes the seed corpus of one fuzz target from the demo data.

    make_seeds.py OUT_DIR SOURCE_DIR CUT...

Each CUT names a file or folder below SOURCE_DIR and how to cut it:

    path               the whole file is one seed
    path:lines=N       the header line plus each run of N further lines
    path:fields=K      each distinct value of field K (from 1) of the lines
    folder/            every file in the folder is a seed

Lines starting with "#" are dropped. Large demo files become many small
seeds, so that the fuzzer works on inputs of a few hundred bytes.
"""
import hashlib
import os
import sys

MAX_SEEDS_PER_CUT = 300


def data_lines(path):
    with open(path, "rb") as f:
        lines = f.read().splitlines(keepends=True)
    return [l for l in lines if not l.startswith(b"#")]


def split_fields(line):
    """The ";" fields of a line, with double-quote quoting."""
    fields, field, i, n = [], bytearray(), 0, len(line)
    while True:
        field = bytearray()
        if i < n and line[i:i + 1] == b'"':
            i += 1
            while i < n:
                if line[i:i + 1] == b'"':
                    if line[i + 1:i + 2] == b'"':
                        field += b'"'
                        i += 2
                        continue
                    i += 1
                    break
                field += line[i:i + 1]
                i += 1
        while i < n and line[i:i + 1] != b";":
            field += line[i:i + 1]
            i += 1
        fields.append(bytes(field))
        if i >= n:
            return fields
        i += 1


def seeds_of(source, cut):
    path, _, how = cut.partition(":")
    full = os.path.join(source, path)
    if cut.endswith("/"):
        for name in sorted(os.listdir(full)):
            with open(os.path.join(full, name), "rb") as f:
                yield f.read()
        return
    if not how:
        with open(full, "rb") as f:
            yield f.read()
        return
    kind, _, value = how.partition("=")
    count = int(value)
    lines = data_lines(full)
    if kind == "lines":
        header, rest = lines[:1], lines[1:]
        for i in range(0, len(rest), count):
            yield b"".join(header + rest[i:i + count])
    elif kind == "fields":
        seen = set()
        for line in lines[1:]:
            fields = split_fields(line.rstrip(b"\r\n"))
            if len(fields) >= count and fields[count - 1] not in seen:
                seen.add(fields[count - 1])
                yield fields[count - 1]
    else:
        raise SystemExit(f"make_seeds.py: unknown cut {how!r} in {cut!r}")


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    out, source, cuts = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    for cut in cuts:
        for n, seed in enumerate(seeds_of(source, cut)):
            if n >= MAX_SEEDS_PER_CUT:
                break
            digest = hashlib.sha1(seed).hexdigest()
            with open(os.path.join(out, digest), "wb") as f:
                f.write(seed)


if __name__ == "__main__":
    main()
