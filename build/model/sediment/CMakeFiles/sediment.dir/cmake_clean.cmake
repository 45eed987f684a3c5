file(REMOVE_RECURSE
  "CMakeFiles/sediment.dir/bedchg.cpp.o"
  "CMakeFiles/sediment.dir/bedchg.cpp.o.d"
  "CMakeFiles/sediment.dir/sedrate.cpp.o"
  "CMakeFiles/sediment.dir/sedrate.cpp.o.d"
  "libsediment.a"
  "libsediment.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/sediment.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
