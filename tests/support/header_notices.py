"""The permission notices that the C++ standard library's headers carry
(the HP and SGI notices of libstdc++'s container and algorithm templates),
for the headers that a build read, and the notices' words for comparing
them with the text of a copyright or notices file."""

import re


def words(text: str) -> str:
    return " ".join(text.split())


def program_headers(deps: str) -> list[str]:
    """The C++ standard library's headers that the program's objects (those
    built in src/, not the tests' or GoogleTest's) were compiled with, from
    the output of `ninja -t deps`."""
    headers, ours = set(), False
    for line in deps.splitlines():
        if line and not line[0].isspace():
            ours = line.startswith("src/")
        elif ours and re.fullmatch(r"\s+\S*/c\+\+/\S+", line):
            headers.add(line.strip())
    return sorted(headers)


def header_notices(deps: str) -> dict[str, tuple[set[int], str]]:
    """The permission notices of the C++ headers that the program's objects
    were compiled with (`ninja -t deps`): for each holder, the years of its
    notices and the text of its permission."""
    headers = program_headers(deps)
    if not headers:
        raise AssertionError("ninja -t deps names no C++ header of an object in src/")
    notices: dict[str, tuple[set[int], str]] = {}
    block = re.compile(r"^ \* Copyright \(c\) ([0-9][0-9,\- ]*)\n \* (.+?)\n \*\n((?: \* .+\n)+)", re.M)
    for header in headers:
        with open(header, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for years, holder, permission in block.findall(text):
            permission = "\n".join(line[3:] for line in permission.splitlines())
            if not permission.startswith("Permission to use"):
                continue
            spans = [[int(y) for y in span.split("-")] for span in years.replace(" ", "").split(",")]
            found = set(range(spans[0][0], spans[-1][-1] + 1))
            before = notices.get(holder.strip(), (set(), permission))
            notices[holder.strip()] = (before[0] | found, before[1])
    return notices
