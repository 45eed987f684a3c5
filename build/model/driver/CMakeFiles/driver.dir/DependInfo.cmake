
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/model/driver/time_loop.cpp" "model/driver/CMakeFiles/driver.dir/time_loop.cpp.o" "gcc" "model/driver/CMakeFiles/driver.dir/time_loop.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/model/state/CMakeFiles/state.dir/DependInfo.cmake"
  "/work/main/build/model/input/CMakeFiles/input.dir/DependInfo.cmake"
  "/work/main/build/model/hydro/CMakeFiles/hydro.dir/DependInfo.cmake"
  "/work/main/build/model/wetdry/CMakeFiles/wetdry.dir/DependInfo.cmake"
  "/work/main/build/model/sediment/CMakeFiles/sediment.dir/DependInfo.cmake"
  "/work/main/build/model/report/CMakeFiles/report.dir/DependInfo.cmake"
  "/work/main/build/model/sediment/CMakeFiles/node_array.dir/DependInfo.cmake"
  "/work/main/build/model/format/CMakeFiles/format.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
