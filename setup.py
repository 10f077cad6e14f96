"""The compiled core dydx._core built by the project's CMake build, the same flags and the same
sources as `make python`, in setuptools' temporary folder; the version is the project's."""

import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = os.path.dirname(os.path.abspath(__file__))


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        return re.search(r"project\(dydx VERSION ([0-9.]+)", f.read()).group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        subprocess.run(["cmake", "-S", SOURCE, "-B", build, "-G", "Ninja",
                        "-DBUILD_TESTING=OFF", "-DDYDX_PYTHON=ON",
                        f"-DDYDX_PYTHON_EXECUTABLE={sys.executable}"], check=True)
        jobs = os.environ.get("JOBS", str(os.cpu_count() or 1))
        subprocess.run(["cmake", "--build", build, "-j", jobs, "--target", "dydx_python"],
                       check=True)
        built = os.path.join(build, "python", "dydx",
                             os.path.basename(self.get_ext_filename(ext.name)))
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(built, target)


os.makedirs(os.path.join(SOURCE, "build", "pip"), exist_ok=True)
setup(version=project_version(), ext_modules=[CMakeExtension("dydx._core")],
      cmdclass={"build_ext": CMakeBuild},
      # Beside CMake's own build folders, inside the ignored build/.
      options={"build": {"build_base": "build/pip"}, "egg_info": {"egg_base": "build/pip"}})
