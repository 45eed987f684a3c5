# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/build
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("model/state")
subdirs("model/format")
subdirs("model/sediment")
subdirs("model/input")
subdirs("model/hydro")
subdirs("model/wetdry")
subdirs("model/report")
subdirs("model/driver")
subdirs("batch")
subdirs("tests")
