file(REMOVE_RECURSE
  "CMakeFiles/format.dir/fixed_field.cpp.o"
  "CMakeFiles/format.dir/fixed_field.cpp.o.d"
  "CMakeFiles/format.dir/fixed_format.cpp.o"
  "CMakeFiles/format.dir/fixed_format.cpp.o.d"
  "libformat.a"
  "libformat.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/format.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
