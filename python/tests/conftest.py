"""Options of the package's tests: the programs they compare with and where
the sources and the scratch folders are (ctest passes them)."""
import os

import pytest


def pytest_addoption(parser):
    parser.addoption("--vorlax-runup", help="the model program VORLAX_Runup")
    parser.addoption("--vorlax", help="the companion program vorlax")
    parser.addoption("--source", help="the source tree")


def _option(config, name):
    value = config.getoption(name)
    if not value:
        pytest.skip(f"needs --{name}")
    return os.path.abspath(value)


@pytest.fixture(scope="session")
def source(pytestconfig):
    return os.path.abspath(_option(pytestconfig, "source"))


@pytest.fixture(scope="session")
def vorlax_exe(pytestconfig):
    return _option(pytestconfig, "vorlax")


@pytest.fixture(scope="session")
def runup_exe(pytestconfig):
    return _option(pytestconfig, "vorlax_runup")


@pytest.fixture(scope="session")
def golden_cases(source):
    """(name, infile) of every stored golden case."""
    golden = os.path.join(source, "tests", "golden")
    out = []
    for name in sorted(os.listdir(golden)):
        if not os.path.isdir(os.path.join(golden, name)):
            continue
        own = os.path.join(golden, name, "infile")
        out.append((name, own if os.path.exists(own) else os.path.join(source, "examples", name, "infile")))
    return out


@pytest.fixture
def work(tmp_path):
    """A scratch folder of the test (pytest --basetemp says where)."""
    return tmp_path
