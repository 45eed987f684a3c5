
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/model/wetdry/overtop.cpp" "model/wetdry/CMakeFiles/wetdry.dir/overtop.cpp.o" "gcc" "model/wetdry/CMakeFiles/wetdry.dir/overtop.cpp.o.d"
  "/work/main/model/wetdry/wetdry.cpp" "model/wetdry/CMakeFiles/wetdry.dir/wetdry.cpp.o" "gcc" "model/wetdry/CMakeFiles/wetdry.dir/wetdry.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/model/state/CMakeFiles/state.dir/DependInfo.cmake"
  "/work/main/build/model/format/CMakeFiles/format.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
