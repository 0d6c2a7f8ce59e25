# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package as a user gets it: its fields and files, lintian's
verdict, the hardening Debian's build flags promise; then the package
installed into a clean Debian made with mmdebstrap, where the installed
program is run (installed_program_test.py). Where no clean Debian can be
made here (not root, no mmdebstrap, or Debian's mirror out of reach), the
package is unpacked with dpkg -x instead and the program run from there,
and a line says so.

Usage: package_test.py PACKAGE_BUILD_DIR REFERENCE_PROGRAM
(REFERENCE_PROGRAM: a build of the program whose output the installed one
must match, byte for byte.)"""

import glob
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_DIR = None
REFERENCE = None

LINTIAN_SECONDS = 300
MIRROR_SECONDS = 20
MMDEBSTRAP_SECONDS = 600

# Each file of the package, with its mode; everything belongs to root.
PACKAGED = {
    "usr/bin/potential": 0o755,
    "usr/share/man/man1/potential.1.gz": 0o644,
    "usr/share/doc/potential/changelog.gz": 0o644,
    "usr/share/doc/potential/copyright": 0o644,
    "usr/share/applications/potential.desktop": 0o644,
    "usr/share/metainfo/org.example.potential.metainfo.xml": 0o644,
    "usr/share/icons/hicolor/scalable/apps/potential.svg": 0o644,
    "usr/share/icons/hicolor/48x48/apps/potential.png": 0o644,
}

# Libraries the program links, whose packages dpkg-shlibdeps must name.
LINKED_PACKAGES = ["libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                   "libqt6svg6", "libqcustomplot2.1-qt6", "zlib1g", "libx11-6", "libxau6",
                   "libwayland-client0"]


def say(line):
    print("package_test: " + line, flush=True)


def project_version():
    with open(os.path.join(BUILD_DIR, "CMakeCache.txt")) as cache:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache.read(), re.M).group(1)


def the_package():
    arch = subprocess.run(["dpkg", "--print-architecture"], stdout=subprocess.PIPE, text=True,
                          check=True).stdout.strip()
    path = os.path.join(BUILD_DIR, "potential_%s_%s.deb" % (project_version(), arch))
    if not os.path.isfile(path):
        raise RuntimeError("no package %s: run make package first (found %s)"
                           % (path, glob.glob(os.path.join(BUILD_DIR, "*.deb"))))
    return path


def field(package, name):
    return subprocess.run(["dpkg-deb", "-f", package, name], stdout=subprocess.PIPE, text=True,
                          check=True).stdout.strip()


class ThePackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.package = the_package()
        cls.unpacked = tempfile.mkdtemp(prefix="potential-deb-")
        subprocess.run(["dpkg-deb", "-x", cls.package, cls.unpacked], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.unpacked, ignore_errors=True)

    def test_its_fields_name_the_program_its_section_and_what_it_needs(self):
        version = subprocess.run(["dpkg-parsechangelog", "-l",
                                  os.path.join(HERE, "..", "..", "packaging", "changelog"),
                                  "-S", "Version"], stdout=subprocess.PIPE, text=True,
                                 check=True).stdout.strip()
        expected = {"Package": "potential", "Version": version, "Section": "science",
                    "Priority": "optional",
                    "Maintainer": "The potential developers <potential@example.org>"}
        for name, value in expected.items():
            with self.subTest(field=name):
                self.assertEqual(field(self.package, name), value)
        summary, *body = field(self.package, "Description").splitlines()
        self.assertEqual(summary, "electrostatic potential in a square, drawn as two graphs")
        self.assertIn("Laplace's equation", " ".join(body))
        depends = [relation.split()[0] for relation in field(self.package, "Depends").split(", ")]
        for package in LINKED_PACKAGES:
            self.assertIn(package, depends)
        # Native Wayland windows need the toolkit's plugin; without it the
        # windows go to XWayland.
        self.assertEqual(field(self.package, "Recommends"), "qt6-wayland")

    def test_it_holds_each_file_once_owned_by_root_and_nothing_else(self):
        listing = subprocess.run(["dpkg-deb", "--contents", self.package],
                                 stdout=subprocess.PIPE, text=True, check=True).stdout
        files = {}
        for line in listing.splitlines():
            mode, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", path)
            if not mode.startswith("d"):
                files[path[len("./"):]] = mode
        permissions = {path: "-" + "".join(
            letter if mode & (1 << (8 - i)) else "-" for i, letter in enumerate("rwxrwxrwx"))
            for path, mode in PACKAGED.items()}
        self.assertEqual(files, permissions)

    def test_lintian_finds_no_error_and_no_warning(self):
        checked = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-info",
                                  self.package], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True, timeout=LINTIAN_SECONDS)
        tags = [line for line in checked.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
        for line in tags:
            say("lintian: " + line)
        self.assertEqual(checked.returncode, 0, checked.stdout)

    def test_the_program_is_hardened_as_debians_build_flags_ask_and_stripped(self):
        program = os.path.join(self.unpacked, "usr/bin/potential")

        def readelf(*options):
            return subprocess.run(["readelf", "-W", *options, program], stdout=subprocess.PIPE,
                                  text=True, check=True).stdout
        dynamic = readelf("--dynamic")
        imported = set(re.findall(r"\b(__\w+_chk|__stack_chk_fail)\b", readelf("--dyn-syms")))
        sections = readelf("--sections")
        header = readelf("--file-header")
        checks = [
            ("position-independent (-pie)", "DYN (Position-Independent" in header),
            ("read-only relocations (-z relro)", "GNU_RELRO" in readelf("--program-headers")),
            ("bound at load (-z now)", re.search(r"\(FLAGS\)\s+BIND_NOW", dynamic) is not None),
            ("stack protector (-fstack-protector-strong)", "__stack_chk_fail" in imported),
            ("fortified calls (-D_FORTIFY_SOURCE=2, from CPPFLAGS)",
             any(name.endswith("_chk") and name != "__stack_chk_fail" for name in imported)),
            ("stripped: no symbol table", ".symtab" not in sections),
            ("stripped: no debug information", ".debug_info" not in sections),
        ]
        for what, holds in checks:
            with self.subTest(what):
                self.assertTrue(holds, what)


# --- A clean Debian -------------------------------------------------------

def host_codename():
    with open("/etc/os-release") as release:
        return re.search(r"^VERSION_CODENAME=(\S+)", release.read(), re.M).group(1)


def host_debian_sources(codename, paths=None):
    """The host's apt sources of its own release (codename, codename-updates,
    codename-security), as deb822 stanzas: a clean root of the same release
    from the same mirrors. Sources of other suites (third parties) are left
    out."""
    stanzas = []

    def keep(uris, suites, components, signed_by):
        suites = [s for s in suites if s == codename or s.startswith(codename + "-")]
        if suites and uris:
            stanza = {"Types": "deb", "URIs": " ".join(uris), "Suites": " ".join(suites),
                      "Components": " ".join(components)}
            if signed_by:
                stanza["Signed-By"] = signed_by
            stanzas.append(stanza)

    if paths is None:
        paths = ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*"))
    for path in paths:
        if not os.path.isfile(path):
            continue
        with open(path) as source:
            text = source.read()
        if path.endswith(".sources"):
            for paragraph in re.split(r"\n\s*\n", text):
                fields = {}
                for line in paragraph.splitlines():
                    match = re.match(r"^([A-Za-z-]+):\s*(.*)$", line)
                    if match and not line.startswith("#"):
                        fields[match.group(1).lower()] = match.group(2)
                if "deb" in fields.get("types", "").split() and \
                        fields.get("enabled", "yes").lower() != "no":
                    keep(fields.get("uris", "").split(), fields.get("suites", "").split(),
                         fields.get("components", "").split(), fields.get("signed-by"))
        elif path.endswith(".list"):
            for line in text.splitlines():
                match = re.match(r"^\s*deb\s+(?:\[([^\]]*)\]\s+)?(\S+)\s+(\S+)\s*(.*)$", line)
                if match:
                    options = dict(option.split("=", 1) for option in
                                   (match.group(1) or "").split() if "=" in option)
                    keep([match.group(2)], [match.group(3)], match.group(4).split(),
                         options.get("signed-by"))
    return stanzas


def unreachable_mirror(stanzas):
    """The first index that cannot be fetched within the time limit, or
    None: the check that tells a machine without Debian's mirror from a
    package that does not install."""
    for stanza in stanzas:
        for uri in stanza["URIs"].split():
            for suite in stanza["Suites"].split():
                index = uri.rstrip("/") + "/dists/" + suite + "/InRelease"
                with tempfile.TemporaryDirectory() as folder:
                    try:
                        fetched = subprocess.run(
                            ["/usr/lib/apt/apt-helper", "download-file", index,
                             os.path.join(folder, "InRelease")],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            timeout=MIRROR_SECONDS)
                    except subprocess.TimeoutExpired:
                        return index + " (no answer within %d s)" % MIRROR_SECONDS
                    if fetched.returncode != 0:
                        return index
    return None


def why_no_clean_root():
    """None where mmdebstrap can make a clean Debian here, else why not;
    also the sources to make it from."""
    if os.geteuid() != 0:
        return "not root: mmdebstrap's chroot needs root here", None
    if shutil.which("mmdebstrap") is None:
        return "mmdebstrap is not installed (scripts/install-deps.sh installs it)", None
    stanzas = host_debian_sources(host_codename())
    if not stanzas:
        return "apt has no Debian sources for %s" % host_codename(), None
    unreachable = unreachable_mirror(stanzas)
    if unreachable:
        return "Debian's mirror cannot be reached: " + unreachable, None
    return None, stanzas


def run_within(command, seconds, env=None):
    """The command's status, or None when it did not finish in time; then it
    and all it started are asked to stop, and killed 30 seconds later."""
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, env=env,
                               start_new_session=True)
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        return None


class InstalledInACleanDebian(unittest.TestCase):
    def test_the_installed_program_runs_there(self):
        package = the_package()
        checks = [sys.executable, os.path.join(HERE, "installed_program_test.py")]
        reason, stanzas = why_no_clean_root()
        if reason is None:
            with tempfile.TemporaryDirectory(prefix="potential-sources-") as folder:
                sources = os.path.join(folder, "debian.sources")
                with open(sources, "w") as written:
                    written.write("\n".join("".join("%s: %s\n" % item for item in stanza.items())
                                            for stanza in stanzas))
                hook = " ".join(shlex.quote(word) for word in checks) + ' "$1" ' + \
                    shlex.quote(os.path.abspath(REFERENCE)) + " --chroot"
                say("installing %s into a clean %s made by mmdebstrap"
                    % (os.path.basename(package), host_codename()))
                # Depends alone, as a minimal system installs them: what the
                # program needs must not hide among the recommendations.
                command = ["mmdebstrap", "--variant=apt", "--mode=unshare", "--format=null",
                           "--aptopt=APT::Install-Recommends \"false\"",
                           "--aptopt=Acquire::http::Timeout \"30\"",
                           "--include=" + os.path.abspath(package),
                           "--hook-dir=/usr/share/mmdebstrap/hooks/file-mirror-automount",
                           "--customize-hook=" + hook,
                           host_codename(), "/dev/null", sources]
                # Its temporary root goes into the folder removed here; its
                # mounts live in a mount namespace of its own (unshare mode,
                # as root), so that nothing is left behind, even on a kill.
                status = run_within(command, MMDEBSTRAP_SECONDS,
                                    env=dict(os.environ, TMPDIR=folder))
                self.assertIsNotNone(status, "mmdebstrap did not finish within %d s"
                                     % MMDEBSTRAP_SECONDS)
                self.assertEqual(status, 0,
                                 "the package did not install, or the installed program failed")
        else:
            say("no clean Debian here (%s); unpacking the package with dpkg -x and running "
                "the program from there, on this machine's libraries" % reason)
            root = tempfile.mkdtemp(prefix="potential-unpacked-")
            self.addCleanup(shutil.rmtree, root, ignore_errors=True)
            subprocess.run(["dpkg-deb", "-x", package, root], check=True)
            status = run_within(checks + [root, REFERENCE], MMDEBSTRAP_SECONDS)
            self.assertEqual(status, 0, "the unpacked program failed")

    def test_only_the_hosts_own_release_is_taken_from_its_sources(self):
        with tempfile.TemporaryDirectory() as etc:
            files = {
                "debian.sources": (
                    "Types: deb\n# a comment\nURIs: http://deb.debian.org/debian\n"
                    "Suites: bookworm bookworm-updates\nComponents: main\n"
                    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n"
                    "Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\n"
                    "Components: main\n\n"
                    "Types: deb\nURIs: http://deb.debian.org/debian\nSuites: trixie\n"
                    "Components: main\n\n"
                    "Enabled: no\nTypes: deb\nURIs: http://mirror.invalid/debian\n"
                    "Suites: bookworm\nComponents: main\n"),
                "third-party.sources": ("Types: deb\nURIs: https://vendor.invalid/apt\n"
                                        "Suites: nodistro\nComponents: main\n"),
                "security.list": ("# deb http://old.invalid bookworm main\n"
                                  "deb [arch=amd64 signed-by=/k.gpg] "
                                  "http://security.debian.org/debian-security "
                                  "bookworm-security main contrib\n"
                                  "deb https://vendor.invalid/sdk cloud-sdk-bookworm main\n"),
                "left-over.list.disabled": "deb http://old.invalid/debian bookworm main\n",
            }
            for name, text in files.items():
                with open(os.path.join(etc, name), "w") as written:
                    written.write(text)
            stanzas = host_debian_sources("bookworm", sorted(
                os.path.join(etc, name) for name in files))
        self.assertEqual(stanzas, [
            {"Types": "deb", "URIs": "http://deb.debian.org/debian",
             "Suites": "bookworm bookworm-updates", "Components": "main",
             "Signed-By": "/usr/share/keyrings/debian-archive-keyring.gpg"},
            {"Types": "deb", "URIs": "http://security.debian.org/debian-security",
             "Suites": "bookworm-security", "Components": "main contrib", "Signed-By": "/k.gpg"},
        ])

if __name__ == "__main__":
    BUILD_DIR, REFERENCE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
