# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program's run-time files, installed beside it by `cmake --install`: the Qt
# plugins of the kinds it loads, taken from Qt's own list of each module's plugins, and
# every DLL the program, the modules it loads (the sound's) and those plugins link, found
# by reading their import tables (from Qt's bin folder and the compiler's run-time folders;
# Windows' own DLLs are left out). What windeployqt does on Windows, done by CMake so that
# a cross build can do it too.

# The plugin kinds the clock loads: the window system, the widgets' style, the player.
set(LUMORA_WINDOWS_PLUGIN_TYPES platforms styles multimedia)

# lumora_install_windows_runtime(<program> [<module>...]): the modules are the program's
# own DLLs that it loads itself, installed on their own.
function(lumora_install_windows_runtime target)
  set(plugin_files)
  foreach(module IN LISTS ARGN)
    list(APPEND plugin_files "$<TARGET_FILE:${module}>")
  endforeach()
  foreach(module Gui Widgets Multimedia)
    get_target_property(plugins Qt6::${module} QT_PLUGINS)
    foreach(plugin IN LISTS plugins)
      if(NOT TARGET Qt6::${plugin})
        continue()
      endif()
      get_target_property(type Qt6::${plugin} QT_PLUGIN_TYPE)
      if(type IN_LIST LUMORA_WINDOWS_PLUGIN_TYPES)
        install(IMPORTED_RUNTIME_ARTIFACTS Qt6::${plugin}
                RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}/${type}
                LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR}/${type})
        list(APPEND plugin_files "$<TARGET_FILE:Qt6::${plugin}>")
      endif()
    endforeach()
  endforeach()

  # Where the DLLs are: Qt's bin folder, and the compiler's run-time libraries.
  get_target_property(core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
  if(NOT core_dll)
    get_target_property(core_dll Qt6::Core IMPORTED_LOCATION)
  endif()
  get_filename_component(qt_bin "${core_dll}" DIRECTORY)
  set(dll_dirs "${qt_bin}")
  foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${found}")
      get_filename_component(found_dir "${found}" DIRECTORY)
      list(APPEND dll_dirs "${found_dir}")
    endif()
  endforeach()
  if(CMAKE_FIND_ROOT_PATH)
    foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
      list(APPEND dll_dirs "${root}/bin" "${root}/lib")
    endforeach()
  endif()
  list(REMOVE_DUPLICATES dll_dirs)
  find_program(LUMORA_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump objdump REQUIRED)

  install(CODE "
    set(LUMORA_RUNTIME_EXECUTABLE \"$<TARGET_FILE:${target}>\")
    set(LUMORA_RUNTIME_LIBRARIES \"${plugin_files}\")
    set(LUMORA_RUNTIME_DIRECTORIES \"${dll_dirs}\")
    set(LUMORA_RUNTIME_OBJDUMP \"${LUMORA_OBJDUMP}\")
    set(LUMORA_RUNTIME_DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  ")
  install(SCRIPT "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows-runtime-install.cmake")
endfunction()
