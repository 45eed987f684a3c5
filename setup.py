"""Builds the Python package vorlax with the project's CMake build (the
extension module vorlax._engine and the package's files) for
`pip install --no-build-isolation .`."""
import os
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
os.makedirs(os.path.join(HERE, "build-pip"), exist_ok=True)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        jobs = os.environ.get("VORLAX_BUILD_JOBS", str(min(6, os.cpu_count() or 1)))
        subprocess.check_call(["cmake", "-S", HERE, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF",
                               f"-DPython3_EXECUTABLE={sys.executable}", "-DVORLAX_REQUIRE_COMPANION=ON"])
        subprocess.check_call(["cmake", "--build", build, "--target", "vorlax_python", "-j", jobs])
        package = os.path.join(build, "python", "vorlax")
        if not os.path.exists(package):
            sys.exit("the Python package was not built: see CMake's messages above for what to install")
        target = os.path.join(os.path.abspath(self.build_lib), "vorlax")
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(package, target)


setup(
    name="vorlax",
    version="0.1.0",
    description="VORLAX cross-shore profile model in-process: cases, runs as xarray, ensembles",
    packages=[],
    ext_modules=[Extension("vorlax._engine", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.9",
    install_requires=[],
    zip_safe=False,
    # setuptools' own folders stay clear of the README's build folder `build`
    options={"build": {"build_base": os.path.join(HERE, "build-pip")}, "egg_info": {"egg_base": os.path.join(HERE, "build-pip")}},
)
