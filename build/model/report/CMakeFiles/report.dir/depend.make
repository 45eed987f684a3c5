# Empty dependencies file for report.
# This may be replaced when dependencies are built.
