file(REMOVE_RECURSE
  "CMakeFiles/wetdry.dir/overtop.cpp.o"
  "CMakeFiles/wetdry.dir/overtop.cpp.o.d"
  "CMakeFiles/wetdry.dir/wetdry.cpp.o"
  "CMakeFiles/wetdry.dir/wetdry.cpp.o.d"
  "libwetdry.a"
  "libwetdry.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/wetdry.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
