# CMake generated Testfile for 
# Source directory: /work/main/model/driver
# Build directory: /work/main/build/model/driver
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
