file(REMOVE_RECURSE
  "CMakeFiles/VORLAX_Runup.dir/main.cpp.o"
  "CMakeFiles/VORLAX_Runup.dir/main.cpp.o.d"
  "VORLAX_Runup"
  "VORLAX_Runup.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/VORLAX_Runup.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
