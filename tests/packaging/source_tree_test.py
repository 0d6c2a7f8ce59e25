# SPDX-License-Identifier: GPL-3.0-or-later
"""What the source tree promises a packager: every source says its licence
in an SPDX line, and the copyright file agrees; the release has one version
and one date in the changelog, the AppStream metadata and the manual; and
the manual names every key of the README's controls table, under the
control it belongs to.

Usage: source_tree_test.py SOURCE_DIR PROJECT_VERSION"""

import email.utils
import os
import re
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE_DIR = None
PROJECT_VERSION = None

SPDX = re.compile(r"SPDX-License-Identifier: (\S+)")

# Files that carry no SPDX line, and why.
UNLABELLED = [
    (re.compile(r"^LICENSE$"), "the licence's own text"),
    (re.compile(r"\.md$"), "documentation"),
    (re.compile(r"^packaging/windows/README\.txt$"), "documentation: the Windows zip's README"),
    (re.compile(r"\.png$"), "images"),
    (re.compile(r"\.json$"), "JSON has no comments"),
    (re.compile(r"^\.(gitignore|clang-format)$"), "the tools' settings"),
    (re.compile(r"/golden/"), "expected output, byte for byte"),
    (re.compile(r"^packaging/(changelog|copyright|description|description-qt)$"),
     "Debian's formats, which have no comments; the copyright file states the licences"),
]

# The copyright file's short names for the SPDX identifiers used here.
DEP5_NAME = {"GPL-3.0-or-later": "GPL-3+", "FSFAP": "FSFAP"}
PROGRAM_LICENCE = "GPL-3.0-or-later"


def source_files():
    """The tree's files as git sees them, untracked ones included (a new
    file is checked before it is added); a tree without git is walked,
    leaving out the build folders."""
    listed = subprocess.run(
        ["git", "-C", SOURCE_DIR, "ls-files", "--cached", "--others", "--exclude-standard"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if listed.returncode == 0 and listed.stdout:
        return sorted(path for path in set(listed.stdout.splitlines())
                      if os.path.isfile(os.path.join(SOURCE_DIR, path)))
    found = []
    for folder, subfolders, files in os.walk(SOURCE_DIR):
        subfolders[:] = [name for name in subfolders if name not in (".git", "build", ".cache")]
        for name in files:
            found.append(os.path.relpath(os.path.join(folder, name), SOURCE_DIR))
    return sorted(found)


def spdx_licence(path):
    """The licence the file's SPDX line names, within its first lines (after
    a #! or an XML declaration), or None."""
    with open(os.path.join(SOURCE_DIR, path), "rb") as source:
        head = source.read(400).decode("utf-8", errors="replace").splitlines()[:3]
    for line in head:
        match = SPDX.search(line)
        if match:
            return match.group(1)
    return None


def copyright_stanzas():
    """(files patterns, licence) for each Files stanza of the DEP-5 file."""
    with open(os.path.join(SOURCE_DIR, "packaging", "copyright")) as copyright:
        paragraphs = copyright.read().split("\n\n")
    stanzas = []
    for paragraph in paragraphs:
        fields = dict(re.findall(r"^([A-Za-z-]+):[ \t]*(.*)$", paragraph, re.MULTILINE))
        if "Files" in fields:
            stanzas.append((fields["Files"].split(), fields["License"].strip()))
    return stanzas


def dep5_licence_of(path, stanzas):
    """The licence the copyright file gives the path: its last matching
    stanza wins, as in the format."""
    licence = None
    for patterns, stanza_licence in stanzas:
        for pattern in patterns:
            regex = "^" + re.escape(pattern).replace(r"\*", ".*").replace(r"\?", ".") + "$"
            if re.match(regex, path):
                licence = stanza_licence
    return licence


class Licences(unittest.TestCase):
    def test_every_source_says_its_licence_in_an_spdx_line(self):
        files = source_files()
        self.assertIn("src/app/main.cpp", files)  # the listing found the tree
        unlabelled = []
        unknown = []
        for path in files:
            if any(pattern.search(path) for pattern, _ in UNLABELLED):
                continue
            licence = spdx_licence(path)
            if licence is None:
                unlabelled.append(path)
            elif licence not in DEP5_NAME:
                unknown.append("%s: %s" % (path, licence))
        self.assertEqual(unlabelled, [], "files without an SPDX-License-Identifier line near the "
                         "top (or add the kind to UNLABELLED, with the reason)")
        self.assertEqual(unknown, [], "licences this project does not use")

    def test_the_copyright_file_gives_each_file_the_licence_its_spdx_line_names(self):
        stanzas = copyright_stanzas()
        self.assertEqual(stanzas[0], (["*"], DEP5_NAME[PROGRAM_LICENCE]))
        disagree = []
        for path in source_files():
            licence = spdx_licence(path)
            if licence is not None and dep5_licence_of(path, stanzas) != DEP5_NAME[licence]:
                disagree.append("%s: SPDX %s, copyright file %s"
                                % (path, licence, dep5_licence_of(path, stanzas)))
        self.assertEqual(disagree, [])

    def test_the_checks_see_a_missing_or_foreign_licence(self):
        stanzas = [(["*"], "GPL-3+"), (["data/*.xml"], "FSFAP")]
        self.assertEqual(dep5_licence_of("src/app/main.cpp", stanzas), "GPL-3+")
        self.assertEqual(dep5_licence_of("data/x.metainfo.xml", stanzas), "FSFAP")
        self.assertIsNone(SPDX.search("// Licence: GPL-3.0-or-later"))
        self.assertEqual(SPDX.search("# SPDX-License-Identifier: MIT").group(1), "MIT")
        self.assertNotIn("MIT", DEP5_NAME)


def changelog_entry():
    """The newest changelog entry's version and date (YYYY-MM-DD)."""
    parsed = subprocess.run(
        ["dpkg-parsechangelog", "-l", os.path.join(SOURCE_DIR, "packaging", "changelog"),
         "-S", "Version"], stdout=subprocess.PIPE, text=True, check=True).stdout.strip()
    date = subprocess.run(
        ["dpkg-parsechangelog", "-l", os.path.join(SOURCE_DIR, "packaging", "changelog"),
         "-S", "Date"], stdout=subprocess.PIPE, text=True, check=True).stdout.strip()
    return parsed, email.utils.parsedate_to_datetime(date).strftime("%Y-%m-%d")


def metainfo_path():
    names = [name for name in os.listdir(os.path.join(SOURCE_DIR, "data"))
             if name.endswith(".metainfo.xml")]
    assert len(names) == 1, names
    return os.path.join(SOURCE_DIR, "data", names[0])


class OneRelease(unittest.TestCase):
    def test_changelog_metainfo_and_manual_name_the_projects_version_and_one_date(self):
        version, date = changelog_entry()
        self.assertEqual(version, PROJECT_VERSION, "the changelog's newest entry")

        component = ElementTree.parse(metainfo_path()).getroot()
        newest = component.find("releases/release")
        self.assertEqual(newest.get("version"), PROJECT_VERSION, "the metainfo's newest release")
        self.assertEqual(newest.get("date"), date, "the metainfo's release date")
        self.assertEqual(os.path.basename(metainfo_path()), component.findtext("id") +
                         ".metainfo.xml")

        with open(os.path.join(SOURCE_DIR, "data", "potential.1")) as manual:
            heading = next(line for line in manual if line.startswith(".TH "))
        fields = re.findall(r'"([^"]*)"|(\S+)', heading)
        fields = [quoted or bare for quoted, bare in fields]
        self.assertEqual(fields[1:5], ["POTENTIAL", "1", date, "potential " + PROJECT_VERSION])


# --- The manual against the README ---------------------------------------

# A key as the README writes it: modifiers, then a named key, F1, or a
# single character.
KEY = re.compile(r"^(?:(?:Ctrl|Shift|Alt)\+)*(?:[A-Z][a-z]*|F[0-9]+|[^\sA-Za-z0-9])$")


def readme_controls():
    """(what, [keys]) for each row of the README's table of the window's
    controls: its first column, and the keys among the code spans of its
    second."""
    with open(os.path.join(SOURCE_DIR, "README.md")) as readme:
        text = readme.read()
    section = text.index("### The graph window")
    table = text.index("\n|", section)
    rows = text[table:text.index("\n\n", table)].strip().splitlines()[2:]
    controls = []
    for row in rows:
        cells = [cell.strip() for cell in row.strip("|").split(" | ")]
        spans = re.findall(r"`([^`]+)`", cells[1])
        controls.append((cells[0], [span for span in spans if KEY.match(span)]))
    return controls


def rendered_manual(path):
    """The manual page as man shows it, 80 columns wide, in plain text."""
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    env.pop("MAN_KEEP_FORMATTING", None)
    shown = subprocess.run(["man", "-l", path], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True, check=True)
    # groff's hyphen and minus, as a person reads them.
    return shown.stdout.replace("\u2010", "-").replace("\u2212", "-")


def manual_entries(rendered, section):
    """The tagged entries of a section of the rendered manual: tag -> its
    text. A tag stands at the section's indent; a short one has its text
    on the same line, after two spaces or more."""
    lines = rendered.splitlines()
    start = lines.index(section) + 1
    entries = {}
    tag = None
    for line in lines[start:]:
        if line and not line.startswith(" "):
            break  # the next section
        if re.match(r"^ {7}\S", line):
            parts = re.split(r" {2,}", line.strip(), maxsplit=1)
            tag = parts[0]
            entries[tag] = parts[1] if len(parts) > 1 else ""
        elif tag is not None and line.startswith(" " * 14):
            entries[tag] += " " + line.strip()
    return entries


def names_key(text, key):
    """Whether the key stands in the text as a word of its own."""
    return re.search(r"(?:^|[\s(])" + re.escape(key) + r"(?=$|[\s),.;:])", text) is not None


def readme_environment():
    """The environment variables the README's account of the program names
    (as `NAME` or `NAME=value`), where it tells how the program runs and
    how it meets failing surroundings."""
    with open(os.path.join(SOURCE_DIR, "README.md")) as readme:
        sections = re.split(r"(?m)^## ", readme.read())
    told = [text for text in sections
            if text.startswith(("Running\n", "When the surroundings fail\n"))]
    assert len(told) == 2, "README sections not found"
    names = set()
    for text in told:
        for span in re.findall(r"`([^`]+)`", text):
            match = re.match(r"^([A-Z][A-Z0-9_]{3,})(=.*)?$", span)
            if match:
                names.add(match.group(1))
    return names


class ManualControls(unittest.TestCase):
    def test_the_manual_names_each_control_of_the_readme_with_its_keys(self):
        controls = readme_controls()
        self.assertGreater(len(controls), 10)  # the table was found
        entries = manual_entries(rendered_manual(os.path.join(SOURCE_DIR, "data", "potential.1")),
                                 "CONTROLS")
        for what, keys in controls:
            with self.subTest(control=what):
                self.assertIn(what, entries, "the manual's CONTROLS has no entry " + repr(what))
                missing = [key for key in keys if not names_key(entries[what], key)]
                self.assertEqual(missing, [], "keys the README names for %r" % what)

    def test_the_manuals_environment_names_every_variable_the_readme_does(self):
        names = readme_environment()
        self.assertIn("DISPLAY", names)  # the sections were found
        rendered = rendered_manual(os.path.join(SOURCE_DIR, "data", "potential.1"))
        lines = rendered.splitlines()
        start = lines.index("ENVIRONMENT") + 1
        end = next(at for at in range(start, len(lines)) if re.match(r"^[A-Z]", lines[at]))
        section = "\n".join(lines[start:end])
        missing = sorted(name for name in names if not re.search(r"\b%s\b" % name, section))
        self.assertEqual(missing, [], "variables the README names that the manual's "
                         "ENVIRONMENT does not")

    def test_a_key_is_found_only_as_a_word_of_its_own(self):
        cases = [
            ("+ (or =) and - about the centre", "+", True),
            ("+ (or =) and - about the centre", "=", True),
            ("+ (or =) and - about the centre", "-", True),
            ("Shift+Left, Shift+Right", "Left", False),
            ("Shift+Left, Shift+Right", "Shift+Left", True),
            ("Copy image, or Ctrl+Shift+C: the plot", "Ctrl+C", False),
            ("Help, F1 or ?.", "?", True),
            ("Right-drag, Ctrl + drag", "Right", False),
        ]
        for text, key, found in cases:
            with self.subTest(text=text, key=key):
                self.assertEqual(names_key(text, key), found)

    def test_keys_are_told_from_other_code_spans(self):
        for span, key in [("Ctrl+Shift+C", True), ("Backspace", True), ("F1", True),
                          ("?", True), ("-", True), ("x<TAB>y", False),
                          ("V tegen x (graph 1).png", False)]:
            with self.subTest(span=span):
                self.assertEqual(KEY.match(span) is not None, key)

    def test_the_manual_renders_without_warnings(self):
        checked = subprocess.run(
            ["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z",
             os.path.join(SOURCE_DIR, "data", "potential.1")],
            env=dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ=""),
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.assertEqual((checked.returncode, checked.stderr), (0, ""))


if __name__ == "__main__":
    SOURCE_DIR, PROJECT_VERSION = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
