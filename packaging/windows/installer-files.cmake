# SPDX-License-Identifier: GPL-3.0-or-later
# Lists an install tree for lumora.nsi, run by the target windows_installer:
#   cmake -DSTAGE=<install tree> -DOUTPUT_DIR=<folder> -P installer-files.cmake
# writes into OUTPUT_DIR
#   installed-files.nsh    what the installer puts into $INSTDIR: each file of the tree in
#                          its folder (SetOutPath, File)
#   uninstalled-files.nsh  what the uninstaller takes away: each of those files (Delete),
#                          then each of their folders, deepest first (RMDir without /r,
#                          which leaves a folder that still holds something of the user's)
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${STAGE}" "${STAGE}/*")
if(NOT files)
  message(FATAL_ERROR "nothing installed in ${STAGE}")
endif()
list(SORT files)

# A path inside $INSTDIR as NSIS writes it: backslashes, and $ doubled (its variables' sign).
function(nsis_path out rel)
  string(REPLACE "/" "\\" rel "${rel}")
  string(REPLACE "$" "$$" rel "${rel}")
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

set(install_text "")
set(uninstall_text "")
set(folders)
set(out_dir "<none>")
foreach(rel IN LISTS files)
  if(rel MATCHES "[\"\r\n]")
    message(FATAL_ERROR "a file name NSIS cannot quote: ${rel}")
  endif()
  get_filename_component(dir "${rel}" DIRECTORY)
  if(NOT dir STREQUAL out_dir)
    nsis_path(win_dir "${dir}")
    if(dir STREQUAL "")
      string(APPEND install_text "SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install_text "SetOutPath \"$INSTDIR\\${win_dir}\"\n")
    endif()
    set(out_dir "${dir}")
  endif()
  string(REPLACE "$" "$$" source "${STAGE}/${rel}")
  string(APPEND install_text "File \"${source}\"\n")
  nsis_path(win_rel "${rel}")
  string(APPEND uninstall_text "Delete \"$INSTDIR\\${win_rel}\"\n")
  while(NOT dir STREQUAL "")
    list(APPEND folders "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()

# A folder sorts before the folders inside it, so the reverse order has the deepest first.
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(dir IN LISTS folders)
  nsis_path(win_dir "${dir}")
  string(APPEND uninstall_text "RMDir \"$INSTDIR\\${win_dir}\"\n")
endforeach()

file(WRITE "${OUTPUT_DIR}/installed-files.nsh" "${install_text}")
file(WRITE "${OUTPUT_DIR}/uninstalled-files.nsh" "${uninstall_text}")
