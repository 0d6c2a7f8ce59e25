# SPDX-License-Identifier: GPL-3.0-or-later
"""In a clean Debian made by mmdebstrap (this is its customize hook): the
two packages installed as a user installs them, by name from a repository
(a local one, made here of the two files): first `potential` alone, without
recommendations, as on a server, then `potential-qt` beside it. After each,
what apt brought and the installed program's checks
(installed_program_test.py); at the end, what each brought, in packages and
installed size.

Usage: clean_debian.py ROOT REFERENCE_PROGRAM POTENTIAL_DEB POTENTIAL_QT_DEB"""

import os
import re
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = REFERENCE = PROGRAM_DEB = QT_DEB = None

APT_SECONDS = 600
CHECK_SECONDS = 300
REPOSITORY = "/tmp/potential-repository"
SOURCE_LIST = "/etc/apt/sources.list.d/potential-local.list"
# What only a window needs: the toolkit.
TOOLKIT_PACKAGE = re.compile(r"^(libqt6|qt6-)")


def say(line):
    print("clean_debian: " + line, flush=True)


def in_root(*command, seconds=APT_SECONDS):
    """A command run inside the root; its output is kept for a failure."""
    env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8",
           "DEBIAN_FRONTEND": "noninteractive", "HOME": "/root"}
    return subprocess.run(["/usr/sbin/chroot", ROOT, *command], env=env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=seconds)


def installed_packages():
    """Each installed package with its installed size in KiB."""
    listed = in_root("dpkg-query", "-W", "-f", "${db:Status-Status}\t${Package}\t"
                     "${Installed-Size}\n")
    assert listed.returncode == 0, listed.stdout
    sizes = {}
    for line in listed.stdout.splitlines():
        status, name, size = line.split("\t")
        if status == "installed":
            sizes[name] = int(size or 0)
    return sizes


def brought(before, after):
    """The packages in `after` and not in `before`, and their size."""
    new = sorted(set(after) - set(before))
    return new, sum(after[name] for name in new)


def measured(what, packages, kib):
    return "%s: %d packages, %.1f MiB installed" % (what, len(packages), kib / 1024)


def make_repository():
    """The two packages as a repository apt reads by name, like a mirror's."""
    folder = os.path.join(ROOT, REPOSITORY.lstrip("/"))
    os.makedirs(folder, exist_ok=True)
    for package in (PROGRAM_DEB, QT_DEB):
        shutil.copy(package, folder)
    with open(os.path.join(folder, "Packages"), "w") as index:
        subprocess.run(["dpkg-scanpackages", "."], cwd=folder, stdout=index,
                       stderr=subprocess.DEVNULL, check=True)
    with open(os.path.join(ROOT, SOURCE_LIST.lstrip("/")), "w") as source:
        source.write("deb [trusted=yes] file:%s ./\n" % REPOSITORY)
    # Only this source is read again: Debian's indices are there already.
    return in_root("apt-get", "update", "-q", "-o", "Dir::Etc::SourceList=" + SOURCE_LIST,
                   "-o", "Dir::Etc::SourceParts=-", "-o", "APT::Get::List-Cleanup=0")


def to_be_installed(simulated):
    return re.findall(r"^Inst (\S+)", simulated, re.M)


def installed_program_checks(*options):
    return subprocess.run(
        [sys.executable, os.path.join(HERE, "installed_program_test.py"), ROOT, REFERENCE,
         "--chroot", *options], stdin=subprocess.DEVNULL, timeout=CHECK_SECONDS).returncode


class FromARepository(unittest.TestCase):
    def test_potential_alone_then_with_potential_qt(self):
        clean = installed_packages()
        updated = make_repository()
        self.assertEqual(updated.returncode, 0, updated.stdout)

        # On a desktop apt installs what a package recommends: the module.
        desktop = in_root("apt-get", "install", "-s", "-o", "APT::Install-Recommends=true",
                          "potential")
        self.assertEqual(desktop.returncode, 0, desktop.stdout)
        with_recommended = to_be_installed(desktop.stdout)
        say("apt install potential, recommendations included, would bring %d packages"
            % len(with_recommended))
        for package in ("potential", "potential-qt", "qt6-wayland"):
            self.assertIn(package, with_recommended, "apt install potential")

        # On a server, without recommendations: the program and its text
        # graphs, and nothing of the toolkit.
        server = in_root("apt-get", "install", "-y", "-q", "--no-install-recommends",
                         "potential")
        self.assertEqual(server.returncode, 0, server.stdout)
        alone = installed_packages()
        alone_brought, alone_size = brought(clean, alone)
        say(measured("potential alone", alone_brought, alone_size) +
            " (%s)" % " ".join(alone_brought))
        self.assertIn("potential", alone_brought)
        self.assertNotIn("potential-qt", alone_brought)
        self.assertEqual([name for name in alone if TOOLKIT_PACKAGE.match(name)], [],
                         "toolkit packages with potential alone")
        self.assertEqual(installed_program_checks("--without-module"), 0,
                         "the checks of potential alone")

        # The window added later, by its package's name.
        desktop = in_root("apt-get", "install", "-y", "-q", "--no-install-recommends",
                          "potential-qt")
        self.assertEqual(desktop.returncode, 0, desktop.stdout)
        both = installed_packages()
        both_brought, both_size = brought(clean, both)
        say(measured("potential and potential-qt", both_brought, both_size))
        self.assertIn("potential-qt", both_brought)
        self.assertEqual(installed_program_checks(), 0,
                         "the checks of potential with potential-qt")


if __name__ == "__main__":
    ROOT, REFERENCE, PROGRAM_DEB, QT_DEB = sys.argv[1:5]
    result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
