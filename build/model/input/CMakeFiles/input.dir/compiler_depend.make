# Empty compiler generated dependencies file for input.
# This may be replaced when dependencies are built.
