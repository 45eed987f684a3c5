
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/model/input/bottom.cpp" "model/input/CMakeFiles/input.dir/bottom.cpp.o" "gcc" "model/input/CMakeFiles/input.dir/bottom.cpp.o.d"
  "/work/main/model/input/interval.cpp" "model/input/CMakeFiles/input.dir/interval.cpp.o" "gcc" "model/input/CMakeFiles/input.dir/interval.cpp.o.d"
  "/work/main/model/input/opener.cpp" "model/input/CMakeFiles/input.dir/opener.cpp.o" "gcc" "model/input/CMakeFiles/input.dir/opener.cpp.o.d"
  "/work/main/model/input/param.cpp" "model/input/CMakeFiles/input.dir/param.cpp.o" "gcc" "model/input/CMakeFiles/input.dir/param.cpp.o.d"
  "/work/main/model/input/readin.cpp" "model/input/CMakeFiles/input.dir/readin.cpp.o" "gcc" "model/input/CMakeFiles/input.dir/readin.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/model/state/CMakeFiles/state.dir/DependInfo.cmake"
  "/work/main/build/model/format/CMakeFiles/format.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
