#!/usr/bin/env python3
"""Writes, for a private apt configuration, one source-package entry (deb-src) for each mirror and
suite that the machine's apt fetches binary packages from, in the deb822 format.

    source_entries.py SOURCELIST SOURCEPARTS

SOURCELIST is the one-line list (/etc/apt/sources.list), SOURCEPARTS the folder of further lists
(/etc/apt/sources.list.d), as `apt-config shell` names them; either may be missing. Both formats
are read: the one-line *.list files and the deb822 *.sources files. A mirror and suite named in
several places (a system upgraded over the years keeps both formats) gives one entry, with the
components of every place and the options of the first place that sets each, so that apt never
sees two entries for one source that disagree (apt then refuses every source). Nothing is
written to the machine's own files.
"""

import os
import sys

# Options of a binary entry that say which binary indexes to fetch; they mean nothing for
# source packages.
BINARY_ONLY_OPTIONS = {"arch", "lang", "target"}


class Entry:
    def __init__(self, uri, suite):
        self.uri = uri
        self.suite = suite
        self.components = []
        # Option names in lower case, each with its deb822 name and its value.
        self.options = {}

    def add(self, components, options):
        for component in components:
            if component not in self.components:
                self.components.append(component)
        for key, (name, value) in options.items():
            if key not in self.options or not self.options[key][1].strip():
                self.options[key] = (name, value)


def deb822_name(option):
    """The deb822 field of a one-line option: signed-by is Signed-By."""
    return "-".join(part[:1].upper() + part[1:] for part in option.split("-"))


def strip_comment(line):
    return line.split("#", 1)[0].strip()


def one_line_entries(text, where):
    """(uri, suite, components, options) of every binary line of a one-line list."""
    for number, raw in enumerate(text.splitlines(), 1):
        line = strip_comment(raw)
        if not line:
            continue
        kind, _, rest = line.replace("\t", " ").partition(" ")
        rest = rest.strip()
        if kind != "deb":
            continue
        options = {}
        if rest.startswith("["):
            inside, bracket, rest = rest[1:].partition("]")
            if not bracket:
                raise ValueError(f"{where}:{number}: the options' bracket is not closed")
            for option in inside.split():
                key, equals, value = option.partition("=")
                if not equals:
                    raise ValueError(f"{where}:{number}: the option {option!r} has no value")
                key = key.lower()
                if key.rstrip("+-") in BINARY_ONLY_OPTIONS:
                    continue
                # A list of values is separated by commas here and by blanks in deb822.
                options[key] = (deb822_name(key), " ".join(value.split(",")))
        fields = rest.split()
        if len(fields) < 2:
            raise ValueError(f"{where}:{number}: a line needs a mirror and a suite")
        yield fields[0], fields[1], fields[2:], options


def deb822_paragraphs(text):
    """The fields of each paragraph, as (lower-case name, name, value) with continuation lines
    kept as they stand (an inline Signed-By key spans many)."""
    paragraph = []
    for raw in text.splitlines() + [""]:
        if raw.startswith("#"):
            continue
        if not raw.strip():
            if paragraph:
                yield paragraph
            paragraph = []
        elif raw[0] in " \t":
            if not paragraph:
                continue
            key, name, value = paragraph[-1]
            paragraph[-1] = (key, name, value + "\n" + raw)
        else:
            name, colon, value = raw.partition(":")
            if colon:
                paragraph.append((name.strip().lower(), name.strip(), value.strip()))


def deb822_entries(text):
    """(uri, suite, components, options) for every mirror and suite of each enabled paragraph
    that fetches binary packages."""
    for paragraph in deb822_paragraphs(text):
        fields = {key: (name, value) for key, name, value in paragraph}
        if "deb" not in fields.get("types", ("", ""))[1].split():
            continue
        if fields.get("enabled", ("", "yes"))[1].strip().lower() in ("no", "false", "0"):
            continue
        options = {
            key: (name, value)
            for key, (name, value) in fields.items()
            if key not in ("types", "uris", "suites", "components", "enabled")
            and key.rstrip("+-") not in {"architectures", "languages", "targets"}
        }
        components = fields.get("components", ("", ""))[1].split()
        for uri in fields.get("uris", ("", ""))[1].split():
            for suite in fields.get("suites", ("", ""))[1].split():
                yield uri, suite, components, options


def list_files(sourcelist, sourceparts):
    """The lists apt reads, in apt's order: the main list, then the folder's in name order."""
    files = []
    if sourcelist and os.path.isfile(sourcelist):
        files.append(sourcelist)
    if sourceparts and os.path.isdir(sourceparts):
        for name in sorted(os.listdir(sourceparts)):
            if name.endswith(".list") or name.endswith(".sources"):
                files.append(os.path.join(sourceparts, name))
    return files


def source_entries(sourcelist, sourceparts):
    entries = {}
    for path in list_files(sourcelist, sourceparts):
        with open(path, encoding="utf-8", errors="replace") as handle:
            text = handle.read()
        found = deb822_entries(text) if path.endswith(".sources") else one_line_entries(text, path)
        for uri, suite, components, options in found:
            if uri.startswith("cdrom:"):
                continue  # a disc has no source packages to fetch over the network
            key = (uri.rstrip("/"), suite)
            if key not in entries:
                entries[key] = Entry(uri, suite)
            entries[key].add(components, options)
    return list(entries.values())


def format_entries(entries):
    paragraphs = []
    for entry in entries:
        lines = ["Types: deb-src", f"URIs: {entry.uri}", f"Suites: {entry.suite}"]
        # A suite that is a path ("./") names a flat repository, which has no components.
        if entry.components and not entry.suite.endswith("/"):
            lines.append("Components: " + " ".join(entry.components))
        for name, value in entry.options.values():
            lines.append(f"{name}: {value}")
        paragraphs.append("\n".join(lines) + "\n")
    return "\n".join(paragraphs)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: source_entries.py SOURCELIST SOURCEPARTS\n")
        return 2
    try:
        entries = source_entries(sys.argv[1], sys.argv[2])
    except (OSError, ValueError) as error:
        sys.stderr.write(f"source_entries: {error}\n")
        return 1
    sys.stdout.write(format_entries(entries))
    return 0


if __name__ == "__main__":
    sys.exit(main())
