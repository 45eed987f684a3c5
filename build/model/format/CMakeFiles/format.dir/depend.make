# Empty dependencies file for format.
# This may be replaced when dependencies are built.
