# SPDX-License-Identifier: GPL-3.0-or-later
"""`cmake --install` into a fresh prefix: each file where GNUInstallDirs
puts it and nothing else, the desktop entry and the AppStream metadata
valid where they are installed, the icons of the sizes their folders
name, the manual readable with man, and the installed program drawing its
graphs.

Usage: install_test.py BUILD_DIR"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

BUILD_DIR = None

# What an install puts under its prefix, with the mode of each file.
INSTALLED = {
    "bin/potential": 0o755,
    "lib/potential/libpotential-toolkit.so": 0o644,
    "share/man/man1/potential.1.gz": 0o644,
    "share/doc/potential/changelog.gz": 0o644,
    "share/doc/potential/copyright": 0o644,
    "share/applications/potential.desktop": 0o644,
    "share/metainfo/org.example.potential.metainfo.xml": 0o644,
    "share/icons/hicolor/scalable/apps/potential.svg": 0o644,
    "share/icons/hicolor/48x48/apps/potential.png": 0o644,
}


def installed_files(root):
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = os.stat(path).st_mode & 0o777
    return found


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n" and header[12:16] == b"IHDR", path
    return struct.unpack(">II", header[16:24])


def desktop_entry(path):
    entry = {}
    with open(path) as desktop:
        for line in desktop:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    return entry


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="potential-install-")
        cls.prefix = os.path.join(cls.root, "usr")
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix],
                       stdout=subprocess.PIPE, check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def test_each_file_is_where_gnuinstalldirs_puts_it_and_nothing_else(self):
        self.assertEqual(installed_files(self.prefix), INSTALLED)

    def test_the_desktop_entry_starts_the_installed_program_with_its_icon(self):
        desktop = self.path("share/applications/potential.desktop")
        checked = subprocess.run(["desktop-file-validate", desktop], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
        self.assertEqual((checked.returncode, checked.stdout), (0, ""))
        entry = desktop_entry(desktop)
        self.assertEqual(entry["Exec"], "potential")
        self.assertTrue(os.access(self.path("bin/" + entry["Exec"]), os.X_OK))
        self.assertEqual(entry["Categories"], "Science;Physics;")
        self.assertEqual(entry["StartupWMClass"], "potential")  # the window's WM_CLASS
        for icon in ("scalable/apps/%s.svg", "48x48/apps/%s.png"):
            self.assertTrue(os.path.isfile(self.path("share/icons/hicolor/" +
                                                     icon % entry["Icon"])), icon)

    def test_the_appstream_metadata_validates_with_the_installed_entry_and_icon(self):
        checked = subprocess.run(["appstreamcli", "validate-tree", "--no-net", "--pedantic",
                                  self.root], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, timeout=60)
        self.assertEqual(checked.returncode, 0, checked.stdout)
        self.assertNotIn("W:", checked.stdout)

    def test_the_icons_are_the_sizes_their_folders_name(self):
        self.assertEqual(png_size(self.path("share/icons/hicolor/48x48/apps/potential.png")),
                         (48, 48))
        svg = ElementTree.parse(self.path("share/icons/hicolor/scalable/apps/potential.svg"))
        self.assertEqual(svg.getroot().tag, "{http://www.w3.org/2000/svg}svg")

    def test_man_shows_the_installed_manual(self):
        shown = subprocess.run(["man", "-l", self.path("share/man/man1/potential.1.gz")],
                               env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "CONTROLS", "EXIT STATUS",
                        "ENVIRONMENT", "FILES", "DIAGNOSTICS"):
            self.assertIn("\n" + heading + "\n", shown.stdout)

    def test_the_installed_program_draws_both_graphs_as_text(self):
        env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": self.root}
        shown = subprocess.run([self.path("bin/potential")], env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        self.assertEqual((shown.returncode, shown.stderr), (0, b""))
        self.assertEqual(shown.stdout.decode().count("V tegen x"), 2)


if __name__ == "__main__":
    BUILD_DIR = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
