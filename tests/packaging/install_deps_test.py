#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/install-deps.sh in a clean Debian made by mmdebstrap, as a user
with their own tools installed would run it: it never removes a package.
With gnuplot-qt installed first (which provides gnuplot-nox and conflicts
with it), a gnuplot the project can use is there and nothing is installed;
asked for a package that would need another removed (chrony, with openntpd
installed: both are the time daemon), it installs nothing and says in one
line which package conflicts. Where no clean Debian can be made here (not
root, no mmdebstrap, no mirror), the test says why and is skipped.

Usage: install_deps_test.py SOURCE_DIR"""

import os
import shlex
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from package_test import (MMDEBSTRAP_SECONDS, host_codename, run_within,  # noqa: E402
                          say, why_no_clean_root)

SOURCE_DIR = None


class InstallDepsRemovesNothing(unittest.TestCase):
    def test_in_a_clean_debian_with_the_users_own_packages(self):
        reason, stanzas = why_no_clean_root()
        if reason is not None:
            self.skipTest("no clean Debian here: " + reason)
        with tempfile.TemporaryDirectory(prefix="potential-deps-") as folder:
            sources = os.path.join(folder, "debian.sources")
            with open(sources, "w") as written:
                written.write("\n".join("".join("%s: %s\n" % item for item in stanza.items())
                                        for stanza in stanzas))
            report = os.path.join(folder, "report")
            hook = " ".join(shlex.quote(word) for word in [
                sys.executable, os.path.abspath(__file__), "--inside",
                os.path.join(SOURCE_DIR, "scripts", "install-deps.sh"), report]) + ' "$1"'
            say("running install-deps.sh in a clean %s with gnuplot-qt and openntpd installed"
                % host_codename())
            command = ["mmdebstrap", "--variant=apt", "--mode=unshare", "--format=null",
                       "--aptopt=APT::Install-Recommends \"false\"",
                       "--aptopt=Acquire::http::Timeout \"30\"",
                       "--include=gnuplot-qt,openntpd",
                       "--customize-hook=" + hook,
                       host_codename(), "/dev/null", sources]
            status = run_within(command, MMDEBSTRAP_SECONDS, env=dict(os.environ, TMPDIR=folder))
            with open(report) as lines:
                said = lines.read()
            self.assertEqual(status, 0, said)
            self.assertIn("checked", said)


def inside(script, report, root):
    """The checks, run by mmdebstrap's customize hook with the new root."""
    env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8", "HOME": "/root"}
    copy = os.path.join(root, "tmp", "install-deps.sh")
    with open(script) as source, open(copy, "w") as target:
        target.write(source.read())

    def run(*wanted):
        return subprocess.run(["/usr/sbin/chroot", root, "bash", "/tmp/install-deps.sh",
                               *wanted], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=600)

    def installed(package):
        query = subprocess.run(["/usr/sbin/chroot", root, "dpkg-query", "-W",
                                "-f=${db:Status-Status}", package], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        return query.stdout == "installed"

    problems = []
    # A gnuplot the benchmark can use is there, whichever: nothing to do,
    # and gnuplot-qt stays.
    for wanted in ("gnuplot-nox|gnuplot-qt|gnuplot-x11", "gnuplot-nox"):
        done = run(wanted)
        if done.returncode != 0 or done.stdout or done.stderr:
            problems.append("asked for %s: status %d, %r %r"
                            % (wanted, done.returncode, done.stdout, done.stderr))
    if not installed("gnuplot-qt"):
        problems.append("gnuplot-qt was removed")
    # A package that conflicts with one installed: nothing installed, nothing
    # removed, and one line that names both.
    refused = run("chrony")
    lines = refused.stderr.splitlines()
    if refused.returncode == 0 or len(lines) != 1 or "chrony" not in lines[0] \
            or "openntpd" not in lines[0] or not lines[0].startswith("install-deps: "):
        problems.append("asked for chrony: status %d, %r" % (refused.returncode, refused.stderr))
    if not installed("openntpd") or installed("chrony"):
        problems.append("openntpd was removed, or chrony installed")
    with open(report, "w") as written:
        written.write("\n".join(problems) if problems else "checked")
    return 1 if problems else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--inside"]:
        sys.exit(inside(*sys.argv[2:5]))
    SOURCE_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
