# Empty compiler generated dependencies file for hydro.
# This may be replaced when dependencies are built.
