#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it for real on this machine:
# its control data and contents, an install with apt-get, the installed desktop entry and
# AppStream entry through their validators, the clock started from its desktop entry on a
# private Xvfb (its window "Lumora v3" must appear), and the package removed again, so
# the machine's packages are as they were. It installs and removes system packages, so it
# is not part of scripts/test.sh. Arguments go to scripts/package.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive

step() { echo "== $*"; }
fail() {
  echo "check-package: FAIL: $*" >&2
  exit 1
}
is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
installed_packages() {
  dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 == "ii" { print $2 }' | sort
}

is_installed lumora && fail "lumora is installed already; remove it first (this check removes it at the end)"

deb=$(bash scripts/package.sh "$@" | tail -n 1)
[ -f "$deb" ] || fail "scripts/package.sh made no package"

tmp=$(mktemp -d /tmp/lumora-check-package.XXXXXX)
before="$tmp/packages-before"
installed_packages >"$before"
app_pid=
xvfb_pid=

stop_child() {  # stop a child of this script by its id and reap it
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

stop_pid() {  # stop another process by its id: SIGTERM, then SIGKILL after 5 s
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

# Removes lumora and whatever apt-get pulled in for it alone (marked as installed
# automatically; on a machine set up by scripts/install-deps.sh that is nothing).
remove_package() {
  if is_installed lumora; then
    $SUDO apt-get remove -y -qq lumora >/dev/null
  fi
  local pulled
  pulled=$(comm -13 "$before" <(installed_packages) | grep -Fxf <(apt-mark showauto) || true)
  if [ -n "$pulled" ]; then
    echo "removing what the package pulled in: $pulled"
    # shellcheck disable=SC2086
    $SUDO apt-get purge -y -qq $pulled >/dev/null
  fi
}

cleanup() {
  local status=$?
  [ -n "$app_pid" ] && stop_pid "$app_pid"
  [ -n "$xvfb_pid" ] && stop_child "$xvfb_pid"
  remove_package || status=1
  rm -rf "$tmp"
  exit "$status"
}
trap cleanup EXIT

# ---- the package file
step "dpkg-deb -I $deb"
dpkg-deb -I "$deb"
step "dpkg-deb -c $deb"
dpkg-deb -c "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lumora ] || fail "package name is $(field Package)"
[ "$(field Section)" = utils ] || fail "section is $(field Section)"
upstream=$(field Version)
upstream=${upstream%-*}
depends=$(field Depends)
for p in libqt6widgets6 libqt6multimedia6 gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav \
  gstreamer1.0-pulseaudio fluid-soundfont-gm; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends does not name $p: $depends"
done

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort)
metainfo=$(grep -E '^/usr/share/metainfo/[^/]+\.metainfo\.xml$' <<<"$files") ||
  fail "no AppStream entry in the package"
app_id=$(basename "$metainfo" .metainfo.xml)
expected=$({
  echo /usr/bin/lumora
  echo "/usr/share/applications/$app_id.desktop"
  echo "$metainfo"
  for n in 16 32 48 64 128 256; do echo "/usr/share/icons/hicolor/${n}x$n/apps/lumora.png"; done
} | sort)
[ "$files" = "$expected" ] ||
  fail "the package's files are not the expected ones:$(diff <(echo "$expected") <(echo "$files"))"

mkdir "$tmp/deb"
dpkg-deb -x "$deb" "$tmp/deb"
file -b "$tmp/deb/usr/bin/lumora" | grep -q ', stripped' || fail "/usr/bin/lumora is not stripped"

# ---- installed
step "apt-get install -y $deb"
$SUDO apt-get install -y -qq "$deb"
is_installed lumora || fail "lumora is not installed after apt-get install"
pulled=$(comm -13 "$before" <(installed_packages) | grep -vxE 'lumora(:[a-z0-9]+)?' || true)
[ -z "$pulled" ] || echo "NOTE: apt-get installed for it too: $pulled"

step "dpkg -L lumora"
dpkg -L lumora
for f in $expected; do
  dpkg -L lumora | grep -qx "$f" || fail "dpkg -L lumora does not list $f"
  [ -f "$f" ] || fail "$f is missing"
done

desktop="/usr/share/applications/$app_id.desktop"
step "desktop-file-validate $desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
echo "(no remarks)"
step "appstreamcli validate --no-net --strict $metainfo"
appstreamcli validate --no-net --strict "$metainfo"

# The program in a home of its own, so no settings file of this machine's user is touched.
mkdir -m 700 "$tmp/home" "$tmp/run"
run_env=(env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" LANG=C.UTF-8)

step "/usr/bin/lumora --version, --help"
# A lumora without these options starts its window instead (here off screen) until timeout.
set +e
version_out=$("${run_env[@]}" QT_QPA_PLATFORM=offscreen timeout 15 /usr/bin/lumora --version 2>&1)
rc=$?
set -e
if [ "$rc" -eq 124 ]; then
  echo "NOTE: this lumora has no --version option yet (it started its window); --version and --help not checked"
elif [ "$rc" -eq 0 ]; then
  [ "$version_out" = "lumora $upstream" ] || fail "--version printed: $version_out"
  help_out=$("${run_env[@]}" QT_QPA_PLATFORM=offscreen timeout 15 /usr/bin/lumora --help 2>&1) ||
    fail "--help failed: $help_out"
  grep -q -- '--version' <<<"$help_out" || fail "--help printed: $help_out"
  echo "$version_out"
  echo "$help_out"
else
  fail "lumora --version ended with status $rc: $version_out"
fi

# ---- started from its desktop entry, as a desktop's launcher does
step "gio launch $desktop on a private Xvfb"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(cat "$tmp/xvfb.log")"
  sleep 0.1
done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
display=":$(cat "$tmp/display")"
run_env+=(DISPLAY="$display")

"${run_env[@]}" gio launch "$desktop" >"$tmp/launch.log" 2>&1 || fail "gio launch: $(cat "$tmp/launch.log")"
window=
for _ in $(seq 200); do
  window=$("${run_env[@]}" xdotool search --onlyvisible --name '^Lumora v3$' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no window \"Lumora v3\" appeared on $display"
app_pid=$("${run_env[@]}" xdotool getwindowpid "$window")
exe=$(readlink "/proc/$app_pid/exe")
[ "$exe" = /usr/bin/lumora ] || fail "the window belongs to $exe, not /usr/bin/lumora"
"${run_env[@]}" xwininfo -id "$window" | grep -E 'xwininfo:|Map State|Width|Height'
echo "window $window \"Lumora v3\" of $exe (process $app_pid)"
stop_pid "$app_pid"
app_pid=
stop_child "$xvfb_pid"
xvfb_pid=

# ---- removed again
step "apt-get remove -y lumora"
remove_package
is_installed lumora && fail "lumora is still installed"
[ ! -e /usr/bin/lumora ] || fail "/usr/bin/lumora is still there"
changed=$(diff "$before" <(installed_packages)) || true
[ -z "$changed" ] || fail "the installed packages differ from before: $changed"
echo "check-package: OK ($deb)"
