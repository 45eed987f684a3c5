# Empty compiler generated dependencies file for node_array.
# This may be replaced when dependencies are built.
