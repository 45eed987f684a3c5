file(REMOVE_RECURSE
  "CMakeFiles/state.dir/model_state.cpp.o"
  "CMakeFiles/state.dir/model_state.cpp.o.d"
  "libstate.a"
  "libstate.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/state.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
