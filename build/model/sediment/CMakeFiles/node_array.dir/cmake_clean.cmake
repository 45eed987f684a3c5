file(REMOVE_RECURSE
  "CMakeFiles/node_array.dir/node_array.cpp.o"
  "CMakeFiles/node_array.dir/node_array.cpp.o.d"
  "libnode_array.a"
  "libnode_array.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/node_array.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
