"""Writes an archive again so that it is the same, byte for byte, whoever
makes it, wherever and whenever: its members in the order of their names
(each folder before what it holds), owned by root (0:0), every time the
time of SOURCE_DATE_EPOCH (seconds since 1970, UTC), no name or time in the
gzip header, no extra fields in a zip. Modes and contents are kept as they
are.

    python3 repack.py tar <in.tar.gz> <out.tar.gz>   a .tar.gz made again
    python3 repack.py zip <in.zip> <out.zip>         a zip made again
    python3 repack.py folder <folder> <top> <out.zip>
        the files of <folder> in a zip, under the folder <top>/
"""

import gzip
import io
import os
import stat
import sys
import tarfile
import time
import zipfile


def source_date_epoch() -> int:
    value = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not value.isdigit() or len(value) > 12:
        sys.exit("SOURCE_DATE_EPOCH must be set to the seconds of the release's commit")
    return int(value)


def sort_key(name: str) -> list[str]:
    # By path components, so that a folder's own entry comes first and
    # "a/b" sorts before "a-b/".
    return name.rstrip("/").split("/")


# A member: (name, mode with its file type bits, contents or None for a folder).
Member = tuple[str, int, bytes | None]


def write_tar_gz(members: list[Member], out: str, epoch: int) -> None:
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for name, mode, data in sorted(members, key=lambda m: sort_key(m[0])):
            info = tarfile.TarInfo(name.rstrip("/"))
            info.mode = stat.S_IMODE(mode)
            info.mtime = epoch
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            if data is None:
                info.type = tarfile.DIRTYPE
                tar.addfile(info)
            else:
                info.size = len(data)
                tar.addfile(info, io.BytesIO(data))
    with open(out, "wb") as f, gzip.GzipFile(filename="", mode="wb", fileobj=f, compresslevel=9, mtime=0) as z:
        z.write(raw.getvalue())


def write_zip(members: list[Member], out: str, epoch: int) -> None:
    # A zip's times have no zone and no time before 1980: the UTC time of
    # the epoch, as the two-second steps of the format have it.
    date_time = max(time.gmtime(epoch)[:6], (1980, 1, 1, 0, 0, 0))
    with zipfile.ZipFile(out, "w") as z:
        for name, mode, data in sorted(members, key=lambda m: sort_key(m[0])):
            info = zipfile.ZipInfo(name.rstrip("/") + ("/" if data is None else ""), date_time)
            info.create_system = 3  # Unix, for the modes
            info.external_attr = (mode & 0xFFFF) << 16
            if data is None:
                info.external_attr |= 0x10  # the folder flag of MS-DOS
                z.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, data, compresslevel=9)


def read_tar(path: str) -> list[Member]:
    members = []
    with tarfile.open(path) as tar:
        for info in tar.getmembers():
            if info.isdir():
                members.append((info.name, stat.S_IFDIR | info.mode, None))
            elif info.isfile():
                members.append((info.name, stat.S_IFREG | info.mode, tar.extractfile(info).read()))
            else:
                sys.exit(f"{path}: {info.name} is neither a file nor a folder")
    return members


def read_zip(path: str) -> list[Member]:
    members = []
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            mode = info.external_attr >> 16
            if info.is_dir():
                members.append((info.filename, mode or (stat.S_IFDIR | 0o755), None))
            else:
                members.append((info.filename, mode or (stat.S_IFREG | 0o644), z.read(info)))
    return members


def read_folder(folder: str, top: str) -> list[Member]:
    members = [(top + "/", stat.S_IFDIR | 0o755, None)]
    for parent, folders, files in os.walk(folder):
        folders.sort()
        relative = os.path.relpath(parent, folder)
        prefix = top if relative == "." else f"{top}/{relative}"
        for name in folders:
            members.append((f"{prefix}/{name}/", stat.S_IFDIR | 0o755, None))
        for name in sorted(files):
            path = os.path.join(parent, name)
            if os.path.islink(path) or not os.path.isfile(path):
                sys.exit(f"{path}: not a plain file")
            with open(path, "rb") as f:
                # Read as a server would serve it: no mode of the build's own.
                members.append((f"{prefix}/{name}", stat.S_IFREG | 0o644, f.read()))
    return members


def main(argv: list[str]) -> None:
    epoch = source_date_epoch()
    if len(argv) == 4 and argv[1] == "tar":
        write_tar_gz(read_tar(argv[2]), argv[3], epoch)
    elif len(argv) == 4 and argv[1] == "zip":
        write_zip(read_zip(argv[2]), argv[3], epoch)
    elif len(argv) == 5 and argv[1] == "folder":
        write_zip(read_folder(argv[2], argv[3]), argv[4], epoch)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
