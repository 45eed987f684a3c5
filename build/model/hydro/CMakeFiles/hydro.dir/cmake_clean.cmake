file(REMOVE_RECURSE
  "CMakeFiles/hydro.dir/bottom_stress.cpp.o"
  "CMakeFiles/hydro.dir/bottom_stress.cpp.o.d"
  "CMakeFiles/hydro.dir/landward_march.cpp.o"
  "CMakeFiles/hydro.dir/landward_march.cpp.o.d"
  "CMakeFiles/hydro.dir/pond_level.cpp.o"
  "CMakeFiles/hydro.dir/pond_level.cpp.o.d"
  "CMakeFiles/hydro.dir/seepage.cpp.o"
  "CMakeFiles/hydro.dir/seepage.cpp.o.d"
  "CMakeFiles/hydro.dir/wave_break.cpp.o"
  "CMakeFiles/hydro.dir/wave_break.cpp.o.d"
  "CMakeFiles/hydro.dir/wave_linear.cpp.o"
  "CMakeFiles/hydro.dir/wave_linear.cpp.o.d"
  "libhydro.a"
  "libhydro.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/hydro.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
