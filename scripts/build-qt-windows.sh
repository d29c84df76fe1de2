#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Qt 6.4.2 (qtbase, qtshadertools and qtmultimedia, shared, release) for
# 64-bit Windows with MinGW-w64 from Debian's source packages, using this machine's Qt
# host tools (qt6-base-dev-tools, qt6-shadertools-dev) as QT_HOST_PATH. Only what the
# clock needs is built: no examples, no tests, no SQL, D-Bus or print support.
#
# The result goes into a cache outside the repository, which survives between runs:
#   ${LUMORA_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumora/qt-6.4.2-mingw64}
# with the installed Qt in <cache>/qt. A second run with the cache complete takes seconds;
# a run that was cut off goes on where it stopped (the sources stay unpacked and each
# module's Ninja build tree is kept until that module is installed).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

version=6.4.2
cache=${LUMORA_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumora/qt-$version-mingw64}
prefix=$cache/qt
jobs=${LUMORA_QT_JOBS:-$(nproc)}

done_stamp() { echo "$cache/$1.installed"; }
if [ -f "$(done_stamp qtbase)" ] && [ -f "$(done_stamp qtshadertools)" ] &&
  [ -f "$(done_stamp qtmultimedia)" ]; then
  echo "Qt $version for Windows is ready in $prefix"
  exit 0
fi

# qt6-base-dev brings the host's Qt6HostInfo package, which the cross build of qtbase reads.
bash "$repo/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools \
  qt6-shadertools-dev cmake ninja-build perl python3 dpkg-dev xz-utils patch

mkdir -p "$cache/src"
# Debian's source packages of the host tools' very version.
fetch_source() {
  local package=$1 dir=$2
  [ -f "$cache/src/$dir.unpacked" ] && return 0
  if ! ls "$cache/src/${package}_$version"*.orig.tar.xz >/dev/null 2>&1; then
    local list=/etc/apt/sources.list.d/lumora-deb-src.sources
    if ! apt-get source --print-uris -qq "$package" >/dev/null 2>&1; then
      [ "$(id -u)" -eq 0 ] && SUDO= || SUDO=sudo
      printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
        'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
        $SUDO tee "$list" >/dev/null
      $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
    fi
    (cd "$cache/src" && apt-get source --download-only -qq "$package")
  fi
  rm -rf "${cache:?}/src/$dir" "$cache/src/$dir".*.applied
  mkdir -p "$cache/src/$dir"
  # The upstream tree as released (Debian's own patches are for its Linux build).
  tar -xJf "$cache/src/${package}_$version"*.orig.tar.xz -C "$cache/src/$dir" --strip-components=1
  touch "$cache/src/$dir.unpacked"
}

# Configures, builds and installs one module; Ninja resumes a build cut off (configuring an
# existing build tree again only takes in what changed).
build_module() {
  local module=$1
  shift
  [ -f "$(done_stamp "$module")" ] && return 0
  local build=$cache/build-$module
  [ -f "$build/build.ninja" ] || rm -rf "$build"
  cmake -S "$cache/src/$module" -B "$build" -G Ninja "$@" >"$cache/configure-$module.log" ||
    { cat "$cache/configure-$module.log" >&2; return 1; }
  nice -n 10 cmake --build "$build" --parallel "$jobs"
  cmake --install "$build"
  touch "$(done_stamp "$module")"
  rm -rf "$build"
}

# Our changes to Qt's sources, each applied once (packaging/windows/qt-patches/<dir>-*.patch).
apply_patches() {
  local dir=$1 patch
  for patch in "$repo/packaging/windows/qt-patches/$dir"-*.patch; do
    [ -f "$patch" ] || continue
    local stamp=$cache/src/$dir.$(basename "$patch").applied
    [ -f "$stamp" ] && continue
    patch -d "$cache/src/$dir" -p1 --forward --quiet <"$patch"
    touch "$stamp"
  done
}

started=$(date +%s)
fetch_source qt6-base qtbase
fetch_source qt6-shadertools qtshadertools
fetch_source qt6-multimedia qtmultimedia
apply_patches qtmultimedia

build_module qtbase \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_openssl=OFF \
  `# Debian's source leaves out Wacom's wintab.h, which pen tablets need on Windows.` \
  -DFEATURE_tabletevent=OFF

# Qt Multimedia compiles its video shaders with the host's qsb, which it finds through the
# target's own Qt Shader Tools package.
build_module qtshadertools \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF

mingw_lib=/usr/x86_64-w64-mingw32/lib
# Its Windows sources name some headers as Windows spells them (Mferror.h, QUrl.h...), where
# MinGW-w64 and Qt have them in lower case: a folder of headers under those names includes
# them.
mingw_case=$cache/mingw-case-headers
mkdir -p "$mingw_case"
grep -rhoE '#[[:space:]]*include[[:space:]]*[<"][^>"]*[A-Z][^>"]*[>"]' "$cache/src/qtmultimedia/src" |
  sed -E 's/.*[<"](.*)[>"]/\1/' | sort -u | while read -r header; do
    lower=$(printf '%s' "$header" | tr '[:upper:]' '[:lower:]')
    [ "$lower" != "$header" ] || continue
    for dir in /usr/x86_64-w64-mingw32/include "$prefix"/include/Qt*; do
      [ -e "$dir/$header" ] && break
      if [ -e "$dir/$lower" ]; then
        printf '#include <%s>\n' "$lower" >"$mingw_case/$header"
        break
      fi
    done
  done
build_module qtmultimedia \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_ffmpeg=OFF -DFEATURE_gstreamer=OFF \
  `# Its Media Foundation backend. Qt looks for the libraries by their names on Windows,` \
  `# where case does not count (Mf, Mfplat...); MinGW-w64 has them in lower case.` \
  -DWMF_MF_LIBRARY="$mingw_lib/libmf.a" -DWMF_MFUUID_LIBRARY="$mingw_lib/libmfuuid.a" \
  -DWMF_MFPLAT_LIBRARY="$mingw_lib/libmfplat.a" -DWMF_MFCORE_LIBRARY="$mingw_lib/libmfcore.a" \
  -DWMF_PROPSYS_LIBRARY="$mingw_lib/libpropsys.a" -DFEATURE_wmf=ON \
  -DCMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES="$mingw_case"

echo "Qt $version for Windows built into $prefix in $(($(date +%s) - started)) s"
du -sh "$cache"
