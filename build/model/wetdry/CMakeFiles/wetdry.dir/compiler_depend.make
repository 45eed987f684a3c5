# Empty compiler generated dependencies file for wetdry.
# This may be replaced when dependencies are built.
