"""Compares two release folders (dist/ of two builds of one commit) file by
file, byte for byte. Every file must be in both and the same; for each one
that is not, it says where they part: inside a .deb (an ar archive), a
.tar.gz or a zip, down to the member that differs and how (its mode, owner,
time, size, or the first byte that differs).

    python3 compare_releases.py <dist A> <dist B>

Exits 0 when the two are the same, 1 when they are not.
"""

import gzip
import hashlib
import io
import lzma
import os
import sys
import tarfile
import zipfile


def first_difference(a: bytes, b: bytes) -> str:
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"byte {i} differs ({x:#04x} and {y:#04x}) of {len(a)} and {len(b)} bytes"
    return f"{len(a)} and {len(b)} bytes, the same as far as the shorter goes"


def ar_members(data: bytes) -> list[tuple[str, str, bytes]]:
    """(name, header fields, contents) of an ar archive's members."""
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("not an ar archive")
    members, at = [], 8
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name = header[:16].decode("ascii", "replace").strip().rstrip("/")
        size = int(header[48:58].decode("ascii").strip() or "0")
        fields = header[16:58].decode("ascii", "replace")
        members.append((name, " ".join(fields.split()), data[at + 60:at + 60 + size]))
        at += 60 + size + (size & 1)
    return members


def tar_members(data: bytes) -> list[tuple[str, str, bytes]]:
    members = []
    with tarfile.open(fileobj=io.BytesIO(data)) as tar:
        for info in tar.getmembers():
            fields = (f"type {info.type!r} mode {info.mode:o} owner {info.uid}:{info.gid} "
                      f"({info.uname}:{info.gname}) time {info.mtime} size {info.size}")
            contents = tar.extractfile(info).read() if info.isfile() else b""
            members.append((info.name, fields, contents))
    return members


def zip_members(data: bytes) -> list[tuple[str, str, bytes]]:
    members = []
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        for info in z.infolist():
            fields = (f"time {info.date_time} attributes {info.external_attr:#x} system {info.create_system} "
                      f"method {info.compress_type} extra {info.extra.hex()} size {info.file_size}")
            members.append((info.filename, fields, z.read(info)))
    return members


def members_of(name: str, data: bytes):
    """The members of an archive, or None for a file that is not one."""
    if name.endswith(".deb"):
        return ar_members(data)
    if name.endswith((".tar.gz", ".tgz")):
        return tar_members(gzip.decompress(data))
    if name.endswith(".tar.xz"):
        return tar_members(lzma.decompress(data))
    if name.endswith(".tar.zst"):
        return None
    if name.endswith(".tar"):
        return tar_members(data)
    if name.endswith(".zip"):
        return zip_members(data)
    return None


def explain(name: str, a: bytes, b: bytes, depth: int = 0) -> list[str]:
    """Where the two versions of the file `name` part."""
    indent = "  " * (depth + 1)
    try:
        ma, mb = members_of(name, a), members_of(name, b)
    except (ValueError, OSError, EOFError, tarfile.TarError, zipfile.BadZipFile) as e:
        return [f"{indent}{name}: {first_difference(a, b)} (not read as an archive: {e})"]
    if ma is None or mb is None:
        return [f"{indent}{name}: {first_difference(a, b)}"]
    lines = []
    names_a, names_b = [m[0] for m in ma], [m[0] for m in mb]
    if names_a != names_b:
        lines.append(f"{indent}{name}: the members differ or stand in another order:\n"
                     f"{indent}  {names_a}\n{indent}  {names_b}")
    by_name_b = {m[0]: m for m in mb}
    for member, fields, contents in ma:
        if member not in by_name_b:
            continue
        _, fields_b, contents_b = by_name_b[member]
        if fields != fields_b:
            lines.append(f"{indent}{name}: {member}:\n{indent}  {fields}\n{indent}  {fields_b}")
        if contents != contents_b:
            lines.append(f"{indent}{name}: {member}: the contents differ")
            lines += explain(member, contents, contents_b, depth + 1)
    if not lines:
        lines.append(f"{indent}{name}: the same members, the archive's own bytes differ: {first_difference(a, b)}")
    return lines


def compare(dist_a: str, dist_b: str) -> list[str]:
    names_a, names_b = sorted(os.listdir(dist_a)), sorted(os.listdir(dist_b))
    report = []
    for name in sorted(set(names_a) ^ set(names_b)):
        report.append(f"{name}: only in {dist_a if name in names_a else dist_b}")
    for name in sorted(set(names_a) & set(names_b)):
        with open(os.path.join(dist_a, name), "rb") as f:
            a = f.read()
        with open(os.path.join(dist_b, name), "rb") as f:
            b = f.read()
        if a == b:
            print(f"same  {hashlib.sha256(a).hexdigest()}  {name}")
        else:
            report.append(f"{name}: differs")
            report += explain(name, a, b)
    return report


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    if not os.listdir(sys.argv[1]):
        sys.exit(f"{sys.argv[1]} is empty")
    report = compare(sys.argv[1], sys.argv[2])
    if report:
        print("\n".join(report))
        sys.exit(1)


if __name__ == "__main__":
    main()
