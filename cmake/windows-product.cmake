# SPDX-License-Identifier: GPL-3.0-or-later
# How Windows names the program: the product, its publisher and version as the executable's
# file properties, the installer and "Apps & features" show them. The publisher is the
# maintainer's name in debian/control, so both systems name the same one.

set(LUMORA_PRODUCT "Lumora")
set(LUMORA_DESCRIPTION "Lumora v3 desktop clock")
file(STRINGS "${PROJECT_SOURCE_DIR}/debian/control" maintainer REGEX "^Maintainer:" LIMIT_COUNT 1)
string(REGEX REPLACE "^Maintainer:[ \t]*([^<]*[^< \t])[ \t]*<.*$" "\\1" LUMORA_PUBLISHER
                     "${maintainer}")
if(LUMORA_PUBLISHER STREQUAL "" OR LUMORA_PUBLISHER STREQUAL maintainer)
  message(FATAL_ERROR "no maintainer's name in debian/control: '${maintainer}'")
endif()
set(LUMORA_COPYRIGHT "Copyright (C) ${LUMORA_PUBLISHER}. GPL-3.0-or-later")
set(LUMORA_ICON_FILE "${PROJECT_SOURCE_DIR}/assets/lumora.ico")

# Windows' four-part version (3.0 is 3.0.0.0), with dots and as the resource's numbers.
set(parts)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND parts 0)
  else()
    list(APPEND parts ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN parts "." LUMORA_VERSION_QUAD)
list(JOIN parts "," LUMORA_VERSION_COMMAS)

# The executable's resources (assets/lumora.rc.in), filled in and compiled into `target`.
function(lumora_add_windows_resource target)
  configure_file("${PROJECT_SOURCE_DIR}/assets/lumora.rc.in"
                 "${CMAKE_CURRENT_BINARY_DIR}/lumora.rc" @ONLY)
  target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/lumora.rc")
endfunction()
