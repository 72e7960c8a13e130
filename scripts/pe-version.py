#!/usr/bin/env python3
"""Prints the version information of a Windows program file (its VERSIONINFO resource).

Usage: pe-version.py FILE [FIELD]
Without FIELD: one line per field, "Name<TAB>value", the fixed numbers as FixedFileVersion and
FixedProductVersion (a.b.c.d). With FIELD: that field's value alone, or exit 1 when it is absent.
"""
import struct
import sys

RT_VERSION = 16


class Error(Exception):
    pass


def resource_bytes(data, type_id):
    """The raw bytes of the first resource of a type, found through the PE resource directory."""
    if data[:2] != b"MZ":
        raise Error("not a Windows program file")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise Error("no PE header")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + {0x10B: 96, 0x20B: 112}.get(magic, -1)
    if directories < optional:
        raise Error("unknown optional header")
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if not rsrc_rva:
        raise Error("no resources")
    table = optional + optional_size
    spans = []
    for i in range(sections):
        vsize, vaddr, raw_size, raw_ptr = struct.unpack_from("<IIII", data, table + i * 40 + 8)
        spans.append((vaddr, max(vsize, raw_size), raw_ptr))

    def offset(rva):
        for vaddr, size, raw_ptr in spans:
            if vaddr <= rva < vaddr + size:
                return raw_ptr + rva - vaddr
        raise Error("address outside every section")

    base = offset(rsrc_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + i * 8)
            yield name, target

    def first_leaf(target):
        while target & 0x80000000:  # a subdirectory: take its first entry
            target = next(entries(target & 0x7FFFFFFF))[1]
        rva, size = struct.unpack_from("<II", data, base + target)
        start = offset(rva)
        return data[start:start + size]

    for name, target in entries(0):
        if name == type_id:
            return first_leaf(target)
    raise Error("no version information")


def parse_block(buf, at):
    """One VS_VERSIONINFO-style block: (key, value bytes, value is text, children, end)."""
    length, value_length, is_text = struct.unpack_from("<HHH", buf, at)
    end = at + length
    key_end = at + 6
    while buf[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = buf[at + 6:key_end].decode("utf-16-le")
    pos = (key_end + 2 + 3) & ~3
    size = value_length * 2 if is_text else value_length
    value = buf[pos:pos + size]
    pos = (pos + size + 3) & ~3
    children = []
    while pos < end:
        child = parse_block(buf, pos)
        children.append(child)
        if child[4] <= pos:
            break
        pos = (child[4] + 3) & ~3
    return key, value, is_text, children, end


def version_fields(path):
    with open(path, "rb") as f:
        data = f.read()
    buf = resource_bytes(data, RT_VERSION)
    key, value, _, children, _ = parse_block(buf, 0)
    if key != "VS_VERSION_INFO":
        raise Error("malformed version information")
    fields = {}
    if len(value) >= 52:
        signature, _, fv_ms, fv_ls, pv_ms, pv_ls = struct.unpack_from("<IIIIII", value, 0)
        if signature == 0xFEEF04BD:
            dotted = lambda ms, ls: "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
            fields["FixedFileVersion"] = dotted(fv_ms, fv_ls)
            fields["FixedProductVersion"] = dotted(pv_ms, pv_ls)
    for child in children:
        if child[0] != "StringFileInfo":
            continue
        # U.S. English first, as Windows shows it; then the others for what it lacks.
        for table in sorted(child[3], key=lambda t: not t[0].lower().startswith("0409")):
            for name, text, _, _, _ in table[3]:
                fields.setdefault(name, text.decode("utf-16-le").rstrip("\0"))
    return fields


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        fields = version_fields(sys.argv[1])
    except (Error, OSError, struct.error, StopIteration, UnicodeDecodeError) as e:
        print("%s: %s" % (sys.argv[1], e), file=sys.stderr)
        return 1
    if len(sys.argv) == 3:
        if sys.argv[2] not in fields:
            print("%s: no %s in its version information" % (sys.argv[1], sys.argv[2]), file=sys.stderr)
            return 1
        print(fields[sys.argv[2]])
        return 0
    for name, value in fields.items():
        print("%s\t%s" % (name, value))
    return 0


if __name__ == "__main__":
    sys.exit(main())
