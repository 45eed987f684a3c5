# CMake generated Testfile for 
# Source directory: /work/main/model/format
# Build directory: /work/main/build/model/format
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/main/build/model/format/format_tests[1]_include.cmake")
