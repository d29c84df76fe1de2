#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts every Debian package that building, running and testing Lumora needs on this
# machine, or only some of them:
#   install-deps.sh               everything (what the tests need: scripts/test.sh)
#   install-deps.sh --run         what building and running the clock need, nothing of the
#                                 tests (scripts/run.sh, scripts/build.sh)
#   install-deps.sh --build-deps  only the package build's needs (debian/control)
#   install-deps.sh NAME...       the packages named (the side scripts' own needs)
# The build needs are debian/control's Build-Depends, the one list of them; what the
# program needs to run is the Depends and Recommends there. Only the tests' own tools are
# listed here. Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

test_packages=(
  # the formatting and lint checks (C++ with clang-format and clang-tidy, the Python tools
  # with black and flake8) and the unit, widget and player tests; a compiler cache, so that
  # a second run builds in seconds
  clang-format clang-tidy black flake8 libgtest-dev ccache
  # the player test plays every offered kind of music; MIDI goes through fluidsynth
  libfluidsynth3
  # end-to-end tests and the benchmark: a real X server, window manager, tray host
  xvfb xauth openbox trayer picom xdotool xclip x11-utils x11-apps x11-xserver-utils imagemagick
  pulseaudio pulseaudio-utils ffmpeg time procps python3 fonts-dejavu-core
  # the clock's wall-clock time driven from a file (midnight in the counting modes)
  libfaketime
  # two monitors on one X server: Xorg with its dummy video driver (no display hardware)
  xserver-xorg-core xserver-xorg-video-dummy
  # a private D-Bus session bus for the desktops that need one (dbus-send comes with it)
  dbus-daemon
  # the tray icon through StatusNotifierItem: XFCE's panel with its status tray, and its
  # settings daemon, which the tests start themselves
  xfce4-panel xfconf
  # the clock in a Wayland session: weston (its X11 backend, weston-screenshooter) and
  # Xwayland, which weston needs but does not bring; Qt's Wayland platform for the native run
  weston xwayland qt6-wayland
  # tiling window managers: i3 on the tests' X server, sway (headless, as another user)
  i3-wm sway
  # the alarm heard through PipeWire too: its server, session manager (on the bus) and
  # PulseAudio server
  pipewire wireplumber pipewire-pulse
  # the tests' session manager (XSMP on libSM)
  libsm-dev libice-dev
  # the Russian locale (generated below) to test Qt's own texts in; their translations,
  # qt6-translations-l10n, are among the Recommends
  locales
  # the clock started at login: its autostart entry launched as GLib-based sessions do (gio)
  libglib2.0-bin
  # the installed tree: the desktop entry's and AppStream entry's validators, man
  desktop-file-utils appstream man-db
)

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
# Waits for another apt run to finish instead of failing at once.
apt=(apt-get -o DPkg::Lock::Timeout=600)
updated=
apt_update() {
  [ -n "$updated" ] && return 0
  $SUDO "${apt[@]}" update -qq
  updated=1
}

is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

install_missing() {
  local missing=() p
  for p in "$@"; do is_installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  apt_update
  $SUDO "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# debian/control's Build-Depends (with build-essential), through apt's own reader of it.
install_build_deps() {
  if command -v dpkg-checkbuilddeps >/dev/null && dpkg-checkbuilddeps 2>/dev/null; then
    return 0
  fi
  echo "installing the build dependencies of debian/control"
  apt_update
  $SUDO "${apt[@]}" build-dep -y -qq --no-install-recommends ./ >/dev/null
}

# The lumora package's Depends and Recommends from debian/control: of each set of
# alternatives, nothing where one of them is installed already (pipewire-pulse for
# pulseaudio, say), else the first. dpkg-shlibdeps fills in the libraries at build time, and
# the build dependencies bring those.
runtime_packages() {
  local choices alternative
  perl -MDpkg::Control::Info -MDpkg::Deps -e '
    my $pkg = Dpkg::Control::Info->new("debian/control")->get_pkg_by_name("lumora");
    for my $field (qw(Depends Recommends)) {
      (my $text = $pkg->{$field} // "") =~ s/\$\{[^}]*\}//g;
      my $deps = deps_parse($text, reduce_arch => 1) or die "cannot read $field\n";
      for my $dep ($deps->get_deps) {
        my @all = $dep->isa("Dpkg::Deps::OR") ? $dep->get_deps : ($dep);
        print join(" ", map { $_->{package} } @all), "\n";
      }
    }' | while read -r -a choices; do
    for alternative in "${choices[@]}"; do
      is_installed "$alternative" && continue 2
    done
    echo "${choices[0]}"
  done
}

# The tests run the program in Russian: ru_RU.UTF-8 generated, as Debian's locales does.
ensure_russian_locale() {
  locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' && return 0
  echo "generating the locale ru_RU.UTF-8"
  if grep -q '^# *ru_RU.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'ru_RU.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen --keep-existing >/dev/null
}

case "${1:-}" in
  --build-deps)
    install_build_deps
    ;;
  --run)
    install_build_deps
    mapfile -t runtime < <(runtime_packages)
    install_missing "${runtime[@]}"
    ;;
  "")
    install_build_deps
    mapfile -t runtime < <(runtime_packages)
    install_missing "${runtime[@]}" "${test_packages[@]}"
    ensure_russian_locale
    ;;
  *)
    install_missing "$@"
    ;;
esac
