"""Installing the package: `cmake --install` of its component and the python3-dydx package
each put it in a folder that the python3 it is built for searches, and it imports and fits
from there; the package is one Debian accepts (lintian finds no error)."""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

VERSION = os.environ["DYDX_VERSION"]
BUILD = os.environ["DYDX_BUILD_DIR"]
PYTHON_VERSION = f"{sys.version_info[0]}.{sys.version_info[1]}"
MODULES = sorted(os.path.basename(p) for p in glob.glob(os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "python", "dydx", "*.py")))


def lintian_errors(deb):
    """lintian's error lines for a package file (its warnings and notes are not asked)."""
    r = subprocess.run(["lintian", "--tag-display-limit", "0", deb], capture_output=True,
                       text=True)
    return [line for line in r.stdout.splitlines() if line.startswith("E:")]


class Install(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="dydx-install-")
        self.addCleanup(self.tmp.cleanup)

    def check_package_in(self, root):
        """The one package folder below root lies where python3 looks once root is /, holds
        the modules and the compiled core, and imports and fits from there. Its files."""
        cores = glob.glob(os.path.join(root, "**", "dydx", "_core.*.so"), recursive=True)
        self.assertEqual(len(cores), 1, cores)
        package = os.path.dirname(cores[0])
        folder = os.path.dirname(package)
        self.assertIn("/" + os.path.relpath(folder, root), sys.path)
        files = sorted(os.listdir(package))
        self.assertEqual(files, sorted(MODULES + [os.path.basename(cores[0])]))
        run = subprocess.run(
            [sys.executable, "-c",
             "import dydx; print(dydx.__file__); print(dydx.slopes([0, 1, 2], [0, 1, 4]))"],
            env={"PYTHONPATH": folder, "PATH": os.environ.get("PATH", "")},
            capture_output=True, text=True, check=True, cwd=self.tmp.name)
        self.assertEqual(run.stdout.splitlines(),
                         [os.path.join(package, "__init__.py"), "[2.]"])
        return [os.path.join(package, name) for name in files]

    def test_cmake_install_of_the_component(self):
        root = os.path.join(self.tmp.name, "root")
        subprocess.run([os.environ["DYDX_CMAKE"], "--install", BUILD, "--component", "python"],
                       env={**os.environ, "DESTDIR": root}, check=True,
                       stdout=subprocess.DEVNULL)
        self.check_package_in(root)

    def test_debian_package(self):
        out = os.path.join(self.tmp.name, "package")
        r = subprocess.run([os.environ["DYDX_CPACK"], "--config",
                            os.path.join(BUILD, "CPackConfig.cmake"), "-B", out],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        deb = os.path.join(out, f"python3-dydx_{VERSION}_amd64.deb")

        def field(name):
            return subprocess.run(["dpkg-deb", "-f", deb, name], check=True,
                                  capture_output=True, text=True).stdout.strip()
        self.assertEqual(field("Package"), "python3-dydx")
        depends = [d.strip() for d in field("Depends").split(",")]
        minor = sys.version_info[1]
        for needed in (f"python3 (>= {PYTHON_VERSION})", f"python3 (<< 3.{minor + 1})",
                       "python3-numpy"):
            self.assertIn(needed, depends)
        root = os.path.join(self.tmp.name, "root")
        subprocess.run(["dpkg", "-x", deb, root], check=True)
        files = sorted(p for p in glob.glob(os.path.join(root, "**"), recursive=True)
                       if os.path.isfile(p))
        docs = [os.path.join(root, "usr/share/doc/python3-dydx", name)
                for name in ("changelog.gz", "copyright")]
        self.assertEqual(files, sorted(self.check_package_in(root) + docs))
        self.assertEqual(lintian_errors(deb), [])


class PipInstall(unittest.TestCase):
    """`pip install --no-build-isolation .` from the sources into a new virtual environment
    that sees the system's packages: no network, the build tools being the machine's."""

    def test_fresh_virtual_environment(self):
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
        with tempfile.TemporaryDirectory(prefix="dydx-venv-") as tmp:
            venv = os.path.join(tmp, "venv")
            subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv],
                           check=True)
            python = os.path.join(venv, "bin", "python")
            r = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation",
                                "--no-index", "--no-cache-dir", os.path.abspath(source)],
                               capture_output=True, text=True, cwd=tmp,
                               env={**os.environ, "PIP_NO_INPUT": "1", "JOBS": "4"})
            self.assertEqual(r.returncode, 0, r.stdout[-3000:] + r.stderr[-3000:])
            run = subprocess.run(
                [python, "-c", "import dydx; print(dydx.__file__, dydx.__version__);"
                 "print(dydx.slopes([0, 1, 2], [0, 1, 4]))"],
                capture_output=True, text=True, check=True, cwd=tmp,
                env={"PATH": os.environ.get("PATH", "")})
            where, version = run.stdout.splitlines()[0].split()
            self.assertTrue(where.startswith(os.path.join(venv, "lib")), where)
            self.assertEqual(version, VERSION)
            self.assertEqual(run.stdout.splitlines()[1], "[2.]")


if __name__ == "__main__":
    unittest.main()
