file(REMOVE_RECURSE
  "CMakeFiles/driver.dir/time_loop.cpp.o"
  "CMakeFiles/driver.dir/time_loop.cpp.o.d"
  "libdriver.a"
  "libdriver.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/driver.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
