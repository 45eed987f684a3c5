# Sourced by .ci/run: the Python package vorlax (pybind11 and the Python
# headers of /usr/bin/python3), its tests (pytest, xarray, netCDF4; dask and
# distributed for the ensemble on a LocalCluster), its example script
# (matplotlib) and `pip install --no-build-isolation .`.
apt_need python3-dev pybind11-dev python3-numpy python3-xarray python3-netcdf4 python3-pytest python3-matplotlib python3-setuptools python3-pip python3-dask python3-distributed
