"""Installing the module: `cmake --install` of its component and the python3-dydx package
each put it in a folder that the python3 it is built for searches, and it imports and fits
from there."""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

VERSION = os.environ["DYDX_VERSION"]
BUILD = os.environ["DYDX_BUILD_DIR"]
PYTHON_VERSION = f"{sys.version_info[0]}.{sys.version_info[1]}"


class Install(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="dydx-install-")
        self.addCleanup(self.tmp.cleanup)

    def check_module_in(self, root):
        """The one module file below root lies where python3 looks once root is /, and
        imports and fits from there."""
        installed = glob.glob(os.path.join(root, "**", "dydx.*.so"), recursive=True)
        self.assertEqual(len(installed), 1, installed)
        folder = os.path.dirname(installed[0])
        self.assertIn("/" + os.path.relpath(folder, root), sys.path)
        run = subprocess.run(
            [sys.executable, "-c",
             "import dydx; print(dydx.__file__); print(dydx.slopes([0, 1, 2], [0, 1, 4]))"],
            env={"PYTHONPATH": folder, "PATH": os.environ.get("PATH", "")},
            capture_output=True, text=True, check=True)
        self.assertEqual(run.stdout.splitlines(), [installed[0], "[2.]"])
        return installed[0]

    def test_cmake_install_of_the_component(self):
        root = os.path.join(self.tmp.name, "root")
        subprocess.run([os.environ["DYDX_CMAKE"], "--install", BUILD, "--component", "python"],
                       env={**os.environ, "DESTDIR": root}, check=True,
                       stdout=subprocess.DEVNULL)
        self.check_module_in(root)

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
        files = [p for p in glob.glob(os.path.join(root, "**"), recursive=True)
                 if os.path.isfile(p)]
        self.assertEqual(files, [self.check_module_in(root)])


if __name__ == "__main__":
    unittest.main()
