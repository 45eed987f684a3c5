# Empty compiler generated dependencies file for VORLAX_Runup.
# This may be replaced when dependencies are built.
