# Empty compiler generated dependencies file for node_array_tests.
# This may be replaced when dependencies are built.
