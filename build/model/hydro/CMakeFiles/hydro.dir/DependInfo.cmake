
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/model/hydro/bottom_stress.cpp" "model/hydro/CMakeFiles/hydro.dir/bottom_stress.cpp.o" "gcc" "model/hydro/CMakeFiles/hydro.dir/bottom_stress.cpp.o.d"
  "/work/main/model/hydro/landward_march.cpp" "model/hydro/CMakeFiles/hydro.dir/landward_march.cpp.o" "gcc" "model/hydro/CMakeFiles/hydro.dir/landward_march.cpp.o.d"
  "/work/main/model/hydro/pond_level.cpp" "model/hydro/CMakeFiles/hydro.dir/pond_level.cpp.o" "gcc" "model/hydro/CMakeFiles/hydro.dir/pond_level.cpp.o.d"
  "/work/main/model/hydro/seepage.cpp" "model/hydro/CMakeFiles/hydro.dir/seepage.cpp.o" "gcc" "model/hydro/CMakeFiles/hydro.dir/seepage.cpp.o.d"
  "/work/main/model/hydro/wave_break.cpp" "model/hydro/CMakeFiles/hydro.dir/wave_break.cpp.o" "gcc" "model/hydro/CMakeFiles/hydro.dir/wave_break.cpp.o.d"
  "/work/main/model/hydro/wave_linear.cpp" "model/hydro/CMakeFiles/hydro.dir/wave_linear.cpp.o" "gcc" "model/hydro/CMakeFiles/hydro.dir/wave_linear.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/model/state/CMakeFiles/state.dir/DependInfo.cmake"
  "/work/main/build/model/sediment/CMakeFiles/node_array.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
