# SPDX-License-Identifier: GPL-3.0-or-later
"""The two Debian packages as a user gets them: potential (the program and
its text graphs) and potential-qt (the toolkit module, with what puts the
program on a desktop). Their fields and files, lintian's verdict, and the
hardening Debian's build flags promise, read back from the program and the
module. Then both installed into a clean Debian made with mmdebstrap, from
a repository, potential alone first (clean_debian.py). Where no clean
Debian can be made here (not root, no mmdebstrap, or Debian's mirror out of
reach), the packages are unpacked with dpkg -x instead, potential alone and
then both, and the program run from there, and a line says so.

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

from source_tree_test import manual_entries, rendered_manual

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_DIR = None
REFERENCE = None

LINTIAN_SECONDS = 300
MIRROR_SECONDS = 20
MMDEBSTRAP_SECONDS = 900

PROGRAM, TOOLKIT = "potential", "potential-qt"
MAINTAINER = "The potential developers <potential@example.org>"
# What only a window or an image needs: the toolkit, the plot library and
# libsixel.
TOOLKIT_PACKAGE = re.compile(r"^(libqt6|qt6-|libsixel)")


def say(line):
    print("package_test: " + line, flush=True)


def project_version():
    with open(os.path.join(BUILD_DIR, "CMakeCache.txt")) as cache:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache.read(), re.M).group(1)


def host_output(*command):
    return subprocess.run(command, stdout=subprocess.PIPE, text=True, check=True).stdout.strip()


def module_folder():
    """The module's folder: private to the program, in Debian's multiarch
    library folder."""
    return "usr/lib/%s/potential" % host_output("dpkg-architecture", "-qDEB_HOST_MULTIARCH")


def packaged_files():
    """Each file of each package, with its mode; everything belongs to root."""
    return {
        PROGRAM: {
            "usr/bin/potential": 0o755,
            "usr/share/man/man1/potential.1.gz": 0o644,
            "usr/share/doc/potential/changelog.gz": 0o644,
            "usr/share/doc/potential/copyright": 0o644,
        },
        TOOLKIT: {
            module_folder() + "/libpotential-toolkit.so": 0o644,
            "usr/share/applications/potential.desktop": 0o644,
            "usr/share/metainfo/org.example.potential.metainfo.xml": 0o644,
            "usr/share/icons/hicolor/scalable/apps/potential.svg": 0o644,
            "usr/share/icons/hicolor/48x48/apps/potential.png": 0o644,
            "usr/share/doc/potential-qt/changelog.gz": 0o644,
            "usr/share/doc/potential-qt/copyright": 0o644,
            "usr/share/lintian/overrides/potential-qt": 0o644,
        },
    }


def the_packages():
    """The two packages' files, by package name. Any other package there
    (a file installed with no component makes one) is an error."""
    arch = host_output("dpkg", "--print-architecture")
    paths = {name: os.path.join(BUILD_DIR, "%s_%s_%s.deb" % (name, project_version(), arch))
             for name in (PROGRAM, TOOLKIT)}
    found = sorted(glob.glob(os.path.join(BUILD_DIR, "*.deb")))
    if sorted(paths.values()) != found:
        raise RuntimeError("expected the packages %s (run make package first), found %s"
                           % (sorted(paths.values()), found))
    return paths


def field(package, name):
    return subprocess.run(["dpkg-deb", "-f", package, name], stdout=subprocess.PIPE, text=True,
                          check=True).stdout.strip()


def relations(package, name):
    """A relation field as (package, version constraint or None) pairs."""
    pairs = []
    for relation in filter(None, (part.strip() for part in field(package, name).split(","))):
        match = re.match(r"^(\S+)(?:\s*\((.*)\))?$", relation)
        pairs.append((match.group(1), match.group(2)))
    return pairs


def file_modes(package):
    listing = subprocess.run(["dpkg-deb", "--contents", package],
                             stdout=subprocess.PIPE, text=True, check=True).stdout
    files, owners = {}, set()
    for line in listing.splitlines():
        mode, owner, _, _, _, path = line.split(None, 5)
        owners.add(owner)
        if not mode.startswith("d"):
            files[path[len("./"):]] = mode
    return files, owners


def mode_string(mode):
    return "-" + "".join(letter if mode & (1 << (8 - i)) else "-"
                         for i, letter in enumerate("rwxrwxrwx"))


def hardening(path):
    """What readelf shows of the hardening flags and of stripping, as
    (what, holds) pairs; a program must also be position-independent."""
    def readelf(*options):
        return subprocess.run(["readelf", "-W", *options, path], stdout=subprocess.PIPE,
                              text=True, check=True).stdout
    dynamic = readelf("--dynamic")
    imported = set(re.findall(r"\b(__\w+_chk|__stack_chk_fail)\b", readelf("--dyn-syms")))
    segments = readelf("--program-headers")
    sections = readelf("--sections")
    stack = re.search(r"^\s*GNU_STACK\s.*\s(R?W?E?)\s+0x\w+$", segments, re.M)
    return [
        ("read-only relocations (-z relro)", "GNU_RELRO" in segments),
        ("bound at load (-z now)", re.search(r"\(FLAGS\)\s+BIND_NOW", dynamic) is not None),
        ("stack protector (-fstack-protector-strong)", "__stack_chk_fail" in imported),
        ("fortified calls (-D_FORTIFY_SOURCE=2, from CPPFLAGS)",
         any(name.endswith("_chk") and name != "__stack_chk_fail" for name in imported)),
        ("no executable stack", stack is not None and "E" not in stack.group(1)),
        ("no text relocations", "TEXTREL" not in dynamic),
        ("no run path", "RPATH" not in dynamic and "RUNPATH" not in dynamic),
        ("stripped: no symbol table", ".symtab" not in sections),
        ("stripped: no debug information", ".debug_info" not in sections),
    ], readelf("--file-header")


class ThePackages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.packages = the_packages()
        cls.unpacked = tempfile.mkdtemp(prefix="potential-deb-")
        for package in cls.packages.values():
            subprocess.run(["dpkg-deb", "-x", package, cls.unpacked], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.unpacked, ignore_errors=True)

    def test_their_fields_name_each_package_its_section_and_what_it_needs(self):
        version = subprocess.run(["dpkg-parsechangelog", "-l",
                                  os.path.join(HERE, "..", "..", "packaging", "changelog"),
                                  "-S", "Version"], stdout=subprocess.PIPE, text=True,
                                 check=True).stdout.strip()
        summaries = {
            PROGRAM: "electrostatic potential in a square, drawn as two graphs",
            TOOLKIT: "graph window for potential",
        }
        for name, package in self.packages.items():
            with self.subTest(package=name):
                expected = {"Package": name, "Version": version, "Section": "science",
                            "Priority": "optional", "Maintainer": MAINTAINER,
                            "Architecture": host_output("dpkg", "--print-architecture")}
                self.assertEqual({key: field(package, key) for key in expected}, expected)
                summary, *body = field(package, "Description").splitlines()
                self.assertEqual(summary, summaries[name])
                # Each says where the other half is.
                other = TOOLKIT if name == PROGRAM else PROGRAM
                self.assertIn("package " + other if name == TOOLKIT else other + ",",
                              " ".join(body))

        # The program: what dpkg-shlibdeps finds it links, the C and C++
        # libraries, and zlib, which it loads by name for kitty's images;
        # no toolkit nor any display library (it loads those only to show a
        # window); the module recommended, of the same version (it must be
        # of the same build), so that apt brings it on a desktop.
        program = self.packages[PROGRAM]
        depends = dict(relations(program, "Depends"))
        for library in ("libc6", "libstdc++6", "zlib1g"):
            self.assertIn(library, depends)
        for library in ("libxau6", "libwayland-client0", "libx11-6"):
            self.assertNotIn(library, depends)
        self.assertEqual([name for name in depends if TOOLKIT_PACKAGE.match(name)], [])
        self.assertEqual(relations(program, "Recommends"), [(TOOLKIT, "= " + version)])

        # The module: the program of the same version, what dpkg-shlibdeps
        # finds the module links, and what the program loads by name to ask
        # an X display (libXau); Qt's Wayland plugin and libwayland-client
        # recommended for native windows on Wayland.
        toolkit = self.packages[TOOLKIT]
        depends = relations(toolkit, "Depends")
        self.assertIn((PROGRAM, "= " + version), depends)
        for library in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                        "libx11-6", "libxau6"):
            self.assertIn(library, dict(depends))
        for library in ("libqt6svg6", "libqt6printsupport6"):
            self.assertNotIn(library, dict(depends))
        self.assertEqual(relations(toolkit, "Recommends"),
                         [("qt6-wayland", None), ("libwayland-client0", None)])

    def test_each_holds_its_own_files_owned_by_root_and_nothing_else(self):
        for name, expected in packaged_files().items():
            with self.subTest(package=name):
                files, owners = file_modes(self.packages[name])
                self.assertEqual(owners, {"root/root"})
                self.assertEqual(files, {path: mode_string(mode)
                                         for path, mode in expected.items()})

    def test_the_manual_says_where_the_module_is_and_which_package_holds_it(self):
        rendered = rendered_manual(os.path.join(self.unpacked, "usr/share/man/man1/potential.1.gz"))
        entries = manual_entries(rendered, "FILES")
        modules = [tag for tag in entries if tag.endswith("/libpotential-toolkit.so")]
        self.assertEqual(len(modules), 1, list(entries))
        self.assertEqual(modules[0].replace("/arch/", "/%s/" % module_folder().split("/")[2]),
                         "/" + module_folder() + "/libpotential-toolkit.so")
        self.assertIn("potential-qt", entries[modules[0]])
        # Its example of the line for a missing module names the places the
        # installed program looks in, each once, as the program says them
        # (installed_program_test.py checks the program's side).
        plain = " ".join(rendered.split())
        places = ('"/usr/bin/libpotential-toolkit.so" and "/%s/libpotential-toolkit.so"'
                  % module_folder())
        self.assertIn("the graph module is missing (looked for %s); showing the graphs in the "
                      "terminal" % places, plain.replace("/ ", "/"))

    def test_lintian_finds_no_error_and_no_warning_in_either(self):
        def lintian(*options):
            checked = subprocess.run(["lintian", *options, *self.packages.values()],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     text=True, timeout=LINTIAN_SECONDS)
            return checked, [line for line in checked.stdout.splitlines()
                             if re.match(r"^[EWIPXO]: ", line)]
        checked, tags = lintian("--fail-on", "error,warning", "--display-info")
        for line in tags:
            say("lintian: " + line)
        self.assertEqual(checked.returncode, 0, checked.stdout)
        # The one tag told not to apply, with the reason in the override
        # file: the desktop entry's command is in the package potential.
        _, tags = lintian("--show-overrides")
        self.assertEqual([line for line in tags if line.startswith("O: ")],
                         ["O: potential-qt: desktop-command-not-in-package potential "
                          "[usr/share/applications/potential.desktop]"])

    def test_the_program_and_the_module_are_hardened_and_stripped(self):
        for path, kind in (("usr/bin/potential", "DYN (Position-Independent"),
                           (module_folder() + "/libpotential-toolkit.so",
                            "DYN (Shared object")):
            checks, header = hardening(os.path.join(self.unpacked, path))
            checks.append(("position-independent (-pie)" if path.endswith("potential")
                           else "a shared object", kind in header))
            for what, holds in checks:
                with self.subTest(path, check=what):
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
    def test_potential_alone_then_with_potential_qt_runs_there(self):
        packages = the_packages()
        reason, stanzas = why_no_clean_root()
        if reason is None:
            with tempfile.TemporaryDirectory(prefix="potential-sources-") as folder:
                sources = os.path.join(folder, "debian.sources")
                with open(sources, "w") as written:
                    written.write("\n".join("".join("%s: %s\n" % item for item in stanza.items())
                                            for stanza in stanzas))
                hook = " ".join(shlex.quote(word) for word in [
                    sys.executable, os.path.join(HERE, "clean_debian.py")]) + ' "$1" ' + \
                    " ".join(shlex.quote(os.path.abspath(path)) for path in
                             (REFERENCE, packages[PROGRAM], packages[TOOLKIT]))
                say("installing %s and then %s into a clean %s made by mmdebstrap"
                    % (PROGRAM, TOOLKIT, host_codename()))
                # Depends alone, as a minimal system installs them: what the
                # program needs must not hide among the recommendations.
                # The packages are installed by the hook, one after the
                # other, each followed by its checks.
                command = ["mmdebstrap", "--variant=apt", "--mode=unshare", "--format=null",
                           "--aptopt=APT::Install-Recommends \"false\"",
                           "--aptopt=Acquire::http::Timeout \"30\"",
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
                                 "a package did not install, or the installed program failed")
        else:
            say("no clean Debian here (%s); unpacking the packages with dpkg -x and running "
                "the program from there, on this machine's libraries: potential alone, "
                "then with potential-qt; what apt would bring is not checked" % reason)
            root = tempfile.mkdtemp(prefix="potential-unpacked-")
            self.addCleanup(shutil.rmtree, root, ignore_errors=True)
            checks = [sys.executable, os.path.join(HERE, "installed_program_test.py"), root,
                      REFERENCE]
            subprocess.run(["dpkg-deb", "-x", packages[PROGRAM], root], check=True)
            status = run_within(checks + ["--without-module"], MMDEBSTRAP_SECONDS)
            self.assertEqual(status, 0, "the unpacked program failed without its module")
            subprocess.run(["dpkg-deb", "-x", packages[TOOLKIT], root], check=True)
            status = run_within(checks, MMDEBSTRAP_SECONDS)
            self.assertEqual(status, 0, "the unpacked program failed with its module")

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
