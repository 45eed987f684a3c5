file(REMOVE_RECURSE
  "CMakeFiles/node_array_tests.dir/tests/node_array_test.cpp.o"
  "CMakeFiles/node_array_tests.dir/tests/node_array_test.cpp.o.d"
  "node_array_tests"
  "node_array_tests.pdb"
  "node_array_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/node_array_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
