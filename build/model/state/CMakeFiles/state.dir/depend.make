# Empty dependencies file for state.
# This may be replaced when dependencies are built.
