
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/model/report/profile_files.cpp" "model/report/CMakeFiles/report.dir/profile_files.cpp.o" "gcc" "model/report/CMakeFiles/report.dir/profile_files.cpp.o.d"
  "/work/main/model/report/report.cpp" "model/report/CMakeFiles/report.dir/report.cpp.o" "gcc" "model/report/CMakeFiles/report.dir/report.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/model/state/CMakeFiles/state.dir/DependInfo.cmake"
  "/work/main/build/model/format/CMakeFiles/format.dir/DependInfo.cmake"
  "/work/main/build/model/sediment/CMakeFiles/node_array.dir/DependInfo.cmake"
  "/work/main/build/model/wetdry/CMakeFiles/wetdry.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
