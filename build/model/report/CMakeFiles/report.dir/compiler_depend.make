# Empty compiler generated dependencies file for report.
# This may be replaced when dependencies are built.
