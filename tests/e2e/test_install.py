"""Installing dydx: `cmake --install` into a prefix and the Debian package unpacked with
`dpkg -x` into a scratch root each give bin/dydx, its manual page compressed, the copyright
file and the changelog, and the installed binary runs the bundled example to the same bytes as
the independent reference; lintian finds no error in the package."""

import glob
import gzip
import os
import subprocess
import tempfile
import unittest

import harness
import reference

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
EXAMPLE = os.path.join(SOURCE_DIR, "examples", "sine.dat")


def cache_value(name):
    """A value from the build folder's CMake cache: the version, the cmake and cpack used."""
    with open(os.path.join(harness.BUILD_DIR, "CMakeCache.txt")) as cache:
        for line in cache:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    raise KeyError(name)


def example_points():
    with open(EXAMPLE) as f:
        return [tuple(float(v) for v in line.split()) for line in f if line.strip()]


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="dydx-install-")
        self.addCleanup(self.tmp.cleanup)

    def check_installed(self, prefix):
        """The two files are in place and the binary runs the example as dydx must."""
        binary = os.path.join(prefix, "bin", "dydx")
        self.assertTrue(os.access(binary, os.X_OK), binary)
        page = os.path.join(prefix, "share", "man", "man1", "dydx.1.gz")
        with gzip.open(page, "rb") as installed, open(os.path.join(SOURCE_DIR, "man", "dydx.1"),
                                                  "rb") as source:
            self.assertEqual(installed.read(), source.read())
        docs = os.path.join(prefix, "share", "doc", "dydx")
        with open(os.path.join(docs, "copyright")) as copyright:
            self.assertIn("License: Expat", copyright.read())
        with gzip.open(os.path.join(docs, "changelog.gz"), "rt") as changelog:
            self.assertIn(f"dydx ({cache_value('CMAKE_PROJECT_VERSION')})",
                          changelog.readline())
        work = os.path.join(self.tmp.name, "run")
        os.makedirs(work)
        r = subprocess.run([binary], input=harness.answers(4, EXAMPLE, "slopes.dat"),
                           cwd=work, capture_output=True, timeout=60)
        self.assertEqual(r.stderr, b"")
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout, harness.PROMPTS + harness.count_line(400))
        with open(os.path.join(work, "slopes.dat"), "rb") as f:
            self.assertEqual(f.read(), reference.slope_lines(example_points(), 4))

    def test_cmake_install(self):
        prefix = os.path.join(self.tmp.name, "prefix")
        subprocess.run([cache_value("CMAKE_COMMAND"), "--install", harness.BUILD_DIR,
                        "--prefix", prefix], check=True, capture_output=True)
        self.check_installed(prefix)

    def test_debian_package(self):
        out = os.path.join(self.tmp.name, "package")
        config = os.path.join(harness.BUILD_DIR, "CPackConfig.cmake")
        r = subprocess.run([cache_value("CMAKE_CPACK_COMMAND"), "--config", config, "-B", out],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        debs = [os.path.basename(p) for p in glob.glob(os.path.join(out, "*.deb"))]
        version = cache_value("CMAKE_PROJECT_VERSION")
        # With the Python module built its package comes beside (tests/python checks it).
        module = ([f"python3-dydx_{version}_amd64.deb"]
                  if cache_value("DYDX_PYTHON") == "ON" else [])
        self.assertEqual(sorted(debs), sorted([f"dydx_{version}_amd64.deb"] + module))
        deb = os.path.join(out, f"dydx_{version}_amd64.deb")

        def field(name):
            return subprocess.run(["dpkg-deb", "-f", deb, name], check=True,
                                  capture_output=True, text=True).stdout.strip()
        self.assertEqual(field("Package"), "dydx")
        self.assertEqual(field("Version"), version)
        depends = [d.strip() for d in field("Depends").split(",")]
        libc = [d for d in depends if d.startswith("libc6 ")]
        self.assertEqual(len(libc), 1, depends)
        self.assertRegex(libc[0], r"^libc6 \(>= [0-9.]+\)$")
        if not harness.sanitized_build():  # a sanitized build needs the sanitizers' runtimes
            self.assertEqual(depends, libc, "libstdc++ is linked in")

        root = os.path.join(self.tmp.name, "root")
        subprocess.run(["dpkg", "-x", deb, root], check=True)
        self.assertEqual(sorted(os.path.relpath(p, root) for p in
                                glob.glob(os.path.join(root, "**"), recursive=True)
                                if os.path.isfile(p)),
                         ["usr/bin/dydx", "usr/share/doc/dydx/changelog.gz",
                          "usr/share/doc/dydx/copyright", "usr/share/lintian/overrides/dydx",
                          "usr/share/man/man1/dydx.1.gz"])
        self.check_installed(os.path.join(root, "usr"))
        if harness.sanitized_build():
            return  # a sanitized build's binary is no package to ship
        lintian = subprocess.run(["lintian", "--tag-display-limit", "0", deb],
                                 capture_output=True, text=True)
        self.assertEqual([line for line in lintian.stdout.splitlines()
                          if line.startswith("E:")], [], lintian.stdout)


if __name__ == "__main__":
    unittest.main()
