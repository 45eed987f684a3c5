file(REMOVE_RECURSE
  "CMakeFiles/input.dir/bottom.cpp.o"
  "CMakeFiles/input.dir/bottom.cpp.o.d"
  "CMakeFiles/input.dir/interval.cpp.o"
  "CMakeFiles/input.dir/interval.cpp.o.d"
  "CMakeFiles/input.dir/opener.cpp.o"
  "CMakeFiles/input.dir/opener.cpp.o.d"
  "CMakeFiles/input.dir/param.cpp.o"
  "CMakeFiles/input.dir/param.cpp.o.d"
  "CMakeFiles/input.dir/readin.cpp.o"
  "CMakeFiles/input.dir/readin.cpp.o.d"
  "libinput.a"
  "libinput.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/input.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
