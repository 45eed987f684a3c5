# CMake generated Testfile for 
# Source directory: /work/main/model/sediment
# Build directory: /work/main/build/model/sediment
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/main/build/model/sediment/node_array_tests[1]_include.cmake")
