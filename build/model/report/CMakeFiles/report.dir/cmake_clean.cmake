file(REMOVE_RECURSE
  "CMakeFiles/report.dir/profile_files.cpp.o"
  "CMakeFiles/report.dir/profile_files.cpp.o.d"
  "CMakeFiles/report.dir/report.cpp.o"
  "CMakeFiles/report.dir/report.cpp.o.d"
  "libreport.a"
  "libreport.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/report.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
