# CMake generated Testfile for 
# Source directory: /work/main/batch
# Build directory: /work/main/build/batch
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
