"""Builds the compiled module with the project's CMake (the repository is the
folder above this one) and puts it into the package.

    pip install --no-build-isolation python/
"""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent.parent


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        build_dir.mkdir(parents=True, exist_ok=True)
        subprocess.check_call([
            "cmake", "-S", str(ROOT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DEEGSCAN_BUILD_TESTS=OFF", "-DEEGSCAN_BUILD_BENCH=OFF",
            "-DEEGSCAN_ASAN_MEX=OFF", "-DEEGSCAN_BUILD_PYTHON=ON",
            "-DPython3_EXECUTABLE=" + sys.executable,
        ])
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.check_call(["cmake", "--build", str(build_dir), "--target", "_eegscan",
                               "-j", jobs])
        built = next((build_dir / "python" / "eegscan").glob("_eegscan*.so"))
        target = pathlib.Path(self.get_ext_fullpath(extension.name)).resolve()
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        # The shipped cap, which template_head reads, goes into the package.
        (target.parent / "data").mkdir(exist_ok=True)
        for name in ("cap64_10-10_electrodes.tsv", "cap64_10-10_coordsystem.json"):
            shutil.copyfile(ROOT / "data" / name, target.parent / "data" / name)


setup(ext_modules=[CMakeExtension("eegscan._eegscan")], cmdclass={"build_ext": CMakeBuild})
