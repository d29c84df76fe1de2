#!/usr/bin/env bash
# Puts every Debian package that building, running and testing Lumora needs on
# this machine, or the packages named as arguments (the side scripts' own needs).
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

project_packages=(
  # build
  build-essential cmake pkg-config clang-format
  # the Python tools' formatter and linter (scripts/format.sh)
  black flake8
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins
  libxcb1-dev libxcb-shape0-dev libgl-dev libgtest-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  # the tests' session manager (XSMP)
  libsm-dev libice-dev
  # alarm music: Qt's GStreamer backend and the codecs for every offered kind
  libqt6multimedia6 gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  gstreamer1.0-pulseaudio libfluidsynth3 fluid-soundfont-gm
  fonts-dejavu-core
  # end-to-end tests and the benchmark: a real X server, window manager, tray host
  xvfb xauth openbox trayer picom xdotool xclip x11-utils x11-apps x11-xserver-utils imagemagick
  pulseaudio pulseaudio-utils ffmpeg time procps python3
  # installing: the desktop entry's and AppStream entry's validators, the Debian
  # package (dpkg-shlibdeps; file, with which CPack finds the binaries for it), gio to
  # start the desktop entry
  desktop-file-utils appstream dpkg-dev file libglib2.0-bin
)
if [ $# -gt 0 ]; then packages=("$@"); else packages=("${project_packages[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Waits for another apt run to finish instead of failing at once.
apt=(apt-get -o DPkg::Lock::Timeout=600)
$SUDO "${apt[@]}" update -qq
$SUDO "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
