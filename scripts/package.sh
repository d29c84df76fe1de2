#!/usr/bin/env bash
# Builds the Debian package lumora_<version>-1_<arch>.deb in build-package/ and prints its
# path on the last line. Arguments go to CMake's configure step, e.g. for a release:
#   bash scripts/package.sh -DLUMORA_HOMEPAGE_URL=https://... -DLUMORA_APP_ID=... \
#     -DLUMORA_PACKAGE_MAINTAINER="Name <address>"
# The build is RelWithDebInfo (-O2, the flags every test runs against) with Debian's
# hardening flags from dpkg-buildflags; CPack strips the binary, and no test is built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

cmake -S . -B build-package -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@" >&2
cmake --build build-package -j"$(nproc)" >&2
rm -f build-package/lumora_*.deb
(cd build-package && cpack -G DEB >&2)
deb=$(ls build-package/lumora_*.deb)
echo "$PWD/$deb"
