# CMake generated Testfile for 
# Source directory: /work/main/model/hydro
# Build directory: /work/main/build/model/hydro
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
