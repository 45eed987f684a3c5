"""The xarray.Dataset of a run from the arrays the engine recorded: the same
variables, coordinates, attributes and values as xarray.open_dataset gives
for the netCDF file of `vorlax run`, built without a netCDF file in between.

The recorded arrays are what the file holds; this applies the CF decoding
that xarray applies to such a file: fill values become NaN (integer
variables with a fill value become float64), times with units "<unit> since
<date>" become dates and those in plain time units become time spans, and
the variables named in a `coordinates` attribute become coordinates. The
attributes xarray moves into `encoding` (_FillValue, the time units and
calendar, coordinates) go there, so that Dataset.to_netcdf writes the file
of `vorlax run` again."""
from __future__ import annotations

import numpy as np
import xarray as xr
from xarray.coding.times import decode_cf_datetime, decode_cf_timedelta

# Units xarray decodes as time spans (numbers of these units without a date).
_TIME_SPAN_UNITS = {"days", "hours", "minutes", "seconds", "milliseconds", "microseconds", "nanoseconds"}


def _decoded(dims, values, attrs, fill):
    attrs = dict(attrs)
    encoding = {"dtype": values.dtype}
    if fill is not None:
        encoding["_FillValue"] = fill
        # the engine's arrays are this run's own: masked in place
        values = values.astype(np.float64) if values.dtype.kind != "f" else values
        values[values == fill] = np.nan
    units = attrs.get("units")
    if isinstance(units, str):
        if " since " in units:
            calendar = attrs.pop("calendar", None)
            values = decode_cf_datetime(values, units, calendar)
            encoding["units"] = attrs.pop("units")
            if calendar is not None:
                encoding["calendar"] = calendar
        elif units in _TIME_SPAN_UNITS:
            values = decode_cf_timedelta(values, units)
            encoding["units"] = attrs.pop("units")
    coordinates = attrs.pop("coordinates", None)
    if coordinates is not None:
        encoding["coordinates"] = coordinates
    return xr.Variable(dims, values, attrs, encoding, fastpath=True), coordinates


def group_dataset(group) -> xr.Dataset:
    """One group of an arrays record ({"name", "attrs", "vars"}) as a Dataset."""
    variables = {}
    coords = set()
    for name, dims, values, attrs, fill in group["vars"]:
        var, coordinates = _decoded(dims, values, attrs, fill)
        variables[name] = var
        if coordinates:
            coords.update(coordinates.split())
        if dims == (name,):
            coords.add(name)
    data_vars = {k: v for k, v in variables.items() if k not in coords}
    coord_vars = {k: v for k, v in variables.items() if k in coords}
    return xr.Dataset(data_vars, coords=coord_vars, attrs=dict(group["attrs"]))


def arrays_dataset(groups) -> xr.Dataset:
    """The root group as a Dataset with the group `parameters` as a Dataset
    in its encoding["parameters"], as vorlax.run returns them."""
    ds = group_dataset(groups[0])
    for g in groups[1:]:
        if g["name"] == "parameters":
            ds.encoding["parameters"] = group_dataset(g)
    ds.encoding["unlimited_dims"] = {"time"}
    return ds
