# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install` for the Windows program (see windows-runtime.cmake): installs
# every DLL that the program and its plugins link, and the DLLs those link in turn, from
# the folders given; Windows' own DLLs, found in none of them, are left out.
#
# Windows names its DLLs without regard to case, so CMake reports the ones it did not find
# in lower case (qt6core.dll); on a case-sensitive file system they are then looked up
# here by that name, among the folders' DLLs, and read in turn.

cmake_policy(VERSION 3.16)

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${LUMORA_RUNTIME_OBJDUMP}")

# Every DLL in the folders, by its name in lower case (the first folder wins).
set(by_lower_name)
foreach(dir IN LISTS LUMORA_RUNTIME_DIRECTORIES)
  file(GLOB dlls LIST_DIRECTORIES false "${dir}/*.dll" "${dir}/*.DLL")
  foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" lower)
    if(NOT DEFINED "dll_${lower}")
      set("dll_${lower}" "${dll}")
    endif()
  endforeach()
endforeach()

set(bundled)
set(executables "${LUMORA_RUNTIME_EXECUTABLE}")
set(libraries ${LUMORA_RUNTIME_LIBRARIES})
while(executables OR libraries)
  file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${executables}
    LIBRARIES ${libraries}
    DIRECTORIES ${LUMORA_RUNTIME_DIRECTORIES}
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
    RESOLVED_DEPENDENCIES_VAR found
    UNRESOLVED_DEPENDENCIES_VAR unfound)
  set(executables)
  set(libraries)
  foreach(name IN LISTS unfound)
    string(TOLOWER "${name}" lower)
    if(DEFINED "dll_${lower}")
      list(APPEND found "${dll_${lower}}")
    endif()
  endforeach()
  foreach(dll IN LISTS found)
    if(NOT dll IN_LIST bundled)
      list(APPEND bundled "${dll}")
      list(APPEND libraries "${dll}")  # what it links is read in the next round
    endif()
  endforeach()
endwhile()

file(INSTALL ${bundled} DESTINATION "${LUMORA_RUNTIME_DESTINATION}")
