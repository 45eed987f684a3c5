# Sourced by .ci/run: the validation run (validation/run.py) with Debian's
# Python: numpy, matplotlib for the figures, netCDF4 for the undertow read
# from the companion's netCDF file, scipy for validation/import_data.py.
apt_need python3 python3-numpy python3-matplotlib python3-netcdf4 python3-scipy
