# Empty dependencies file for sediment.
# This may be replaced when dependencies are built.
