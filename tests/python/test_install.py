"""`cmake --install` of the module's component: the module lands in a folder that the python3
it is built for searches, and imports and fits from there."""

import glob
import os
import subprocess
import sys
import tempfile
import unittest


class Install(unittest.TestCase):
    def test_module_installs_where_python3_finds_it(self):
        build = os.environ["DYDX_BUILD_DIR"]
        with tempfile.TemporaryDirectory(prefix="dydx-install-") as root:
            subprocess.run([os.environ["DYDX_CMAKE"], "--install", build, "--component", "python"],
                           env={**os.environ, "DESTDIR": root}, check=True,
                           stdout=subprocess.DEVNULL)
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


if __name__ == "__main__":
    unittest.main()
