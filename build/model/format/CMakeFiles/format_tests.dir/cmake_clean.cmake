file(REMOVE_RECURSE
  "CMakeFiles/format_tests.dir/tests/fixed_field_test.cpp.o"
  "CMakeFiles/format_tests.dir/tests/fixed_field_test.cpp.o.d"
  "CMakeFiles/format_tests.dir/tests/fixed_format_test.cpp.o"
  "CMakeFiles/format_tests.dir/tests/fixed_format_test.cpp.o.d"
  "format_tests"
  "format_tests.pdb"
  "format_tests[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/format_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
